#pragma once
// How a simulated device plugs into the kernel layer: it registers the window
// its registers occupy, and every 8/16/32-bit access inside goes to its model.
// The trace writes one line per such access.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

namespace nStandIn {

class iRegisterWindowDevice {
public:
    virtual ~iRegisterWindowDevice() = default;
    virtual uint32_t readRegister(uint64_t offset, unsigned widthBits) = 0;
    virtual void writeRegister(uint64_t offset, unsigned widthBits, uint32_t value) = 0;
};

void registerWindow(void* base, uint64_t size, iRegisterWindowDevice* device);
void unregisterWindow(void* base);

// Trace of window accesses: "W32 0x00020534 0x000000ff", and comment lines
// that start with "# ". A null file stops it.
void setTraceFile(FILE* file);
// Keeps the lines in memory as well (tests read them back).
void startTraceCapture();
std::vector<std::string> stopTraceCapture();
// Lines captured so far (0 while no capture runs).
std::size_t capturedTraceLines();
// A line "# text" between the access lines, marking where a step begins.
void traceComment(const std::string& text);
// Used by 64-bit paths that reach a window's memory directly, so the trace
// can still show them.
void traceAccess(const volatile void* address, char direction, unsigned widthBits, uint64_t value);

// Simulated interruption of interruptible waits: every interruptible wait in
// progress, or begun before clearInterrupts, returns a negative value.
void interruptWaits();
void clearInterrupts();
// Runs on the waiting thread as each single-use-event wait begins (the waiter
// has let go of its locks by then), so that a test can act at exactly that
// moment; an empty function removes it.
void onEventWait(std::function<void()> hook);
// How many threads are inside a single-use-event wait right now.
unsigned eventWaitsInProgress();
// How many threads are waiting for a spin lock another thread holds.
unsigned spinLockWaitsInProgress();
// Makes the stand-in report memory above 4 GB.
void setAddressableOver4G(bool over);

} // namespace nStandIn

// Kernel-layer stand-in: register access. An access inside a window a
// simulated device registered reaches the device's model and, while tracing
// is on, writes one trace line; any other address is plain memory.

#include "nQVRSK/nQVRSK.h"
#include "nQVRSK/registerWindow.h"
#include "standIn/callLog.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One slot: accesses in [base, base + size) go to device. A base of 0 marks the slot free. Writers
// store device and size before base, and readers check base first.
struct tWindow {
    std::atomic<uintptr_t> base{0};
    std::atomic<uint64_t> size{0};
    std::atomic<nStandIn::iRegisterWindowDevice*> device{nullptr};
};

// Fixed table; registerWindow aborts once all 16 slots are in use with none freed.
constexpr unsigned kMaxWindows = 16;
constinit std::array<tWindow, kMaxWindows> gWindows{};
// Number of slots ever used. It only grows; freed slots are reused by registerWindow.
constinit std::atomic<unsigned> gWindowCount{0};
// Serialises registerWindow and unregisterWindow. findWindow takes no lock and relies on the
// atomics instead.
std::mutex gWindowMutex;

// The trace can go to a file, to an in-memory capture, or to both; mutex guards the three fields.
struct tTrace {
    std::mutex mutex;
    FILE* file = nullptr;
    bool capturing = false;
    std::vector<std::string> lines;
};
tTrace& trace()
{
    static tTrace* instance = [] {
        nStandIn::tInternalScope internal;
        return new tTrace;
    }();
    return *instance;
}
// Read on every access without the trace mutex. It is true while a file is set or a capture runs,
// and setTraceFile, startTraceCapture and stopTraceCapture keep it in step.
constinit std::atomic<bool> gTracing{false};

// Scans the used slots and takes the first whose range holds the address. Testing where - base <
// size avoids computing base + size, which could overflow. The acquire load pairs with
// registerWindow's release store of the count.
tWindow* findWindow(const volatile void* address, uint64_t& offset)
{
    const auto where = reinterpret_cast<uintptr_t>(address);
    const unsigned count = gWindowCount.load(std::memory_order_acquire);
    for (unsigned i = 0; i < count; ++i) {
        const uintptr_t base = gWindows[i].base.load(std::memory_order_relaxed);
        if (base != 0 && where >= base && where - base < gWindows[i].size.load(std::memory_order_relaxed)) {
            offset = where - base;
            return &gWindows[i];
        }
    }
    return nullptr;
}

void writeLine(const char* line)
{
    nStandIn::tInternalScope internal;
    tTrace& t = trace();
    std::lock_guard<std::mutex> guard(t.mutex);
    // With both destinations active, the line goes to each.
    if (t.file != nullptr) std::fprintf(t.file, "%s\n", line);
    if (t.capturing) t.lines.emplace_back(line);
}

void writeTraceLine(uint64_t offset, char direction, unsigned widthBits, uint64_t value)
{
    // Example: 'W', 32 bits, offset 0x20534, value 0xff gives "W32 0x00020534 0x000000ff". The
    // value is padded to widthBits / 4 hex digits, the offset to at least 8.
    char line[64];
    std::snprintf(line, sizeof line, "%c%u 0x%08llx 0x%0*llx", direction, widthBits,
                  static_cast<unsigned long long>(offset), static_cast<int>(widthBits / 4),
                  static_cast<unsigned long long>(value));
    writeLine(line);
}

// An access that starts inside a window but runs past its end would reach
// memory the board does not own.
void checkFits(const tWindow* window, uint64_t offset, unsigned widthBits)
{
    // Example: a 32-bit access at offset size - 2 needs 4 bytes, but only 2 remain, so the process
    // aborts.
    if (offset + widthBits / 8 <= window->size.load(std::memory_order_relaxed)) return;
    std::fprintf(stderr, "kernel layer: %u-bit access at offset 0x%llx crosses the end of a register window\n",
                 widthBits, static_cast<unsigned long long>(offset));
    std::abort();
}

// What the device does with an access is the hardware's business: its own
// memory is neither the module's to account for nor the platform's to fail.
uint32_t deviceRead(nStandIn::iRegisterWindowDevice* device, uint64_t offset, unsigned widthBits)
{
    nStandIn::tInternalScope internal;
    return device->readRegister(offset, widthBits);
}

void deviceWrite(nStandIn::iRegisterWindowDevice* device, uint64_t offset, unsigned widthBits, uint32_t value)
{
    nStandIn::tInternalScope internal;
    device->writeRegister(offset, widthBits, value);
}

// Inside a window the device model answers, and the line is traced after the value is known.
// Outside every window the address is read as plain memory of type T.
template <typename T>
T readRegister(const volatile void* address)
{
    uint64_t offset = 0;
    if (tWindow* window = findWindow(address, offset)) {
        checkFits(window, offset, sizeof(T) * 8);
        nStandIn::iRegisterWindowDevice* device = window->device.load(std::memory_order_acquire);
        const T value = static_cast<T>(deviceRead(device, offset, sizeof(T) * 8));
        if (gTracing.load(std::memory_order_relaxed)) writeTraceLine(offset, 'R', sizeof(T) * 8, value);
        return value;
    }
    return *static_cast<const volatile T*>(address);
}

template <typename T>
void writeRegister(volatile void* address, T value)
{
    uint64_t offset = 0;
    if (tWindow* window = findWindow(address, offset)) {
        checkFits(window, offset, sizeof(T) * 8);
        // Traced before the device is called, whereas a read is traced after the device returns
        // its value.
        if (gTracing.load(std::memory_order_relaxed)) writeTraceLine(offset, 'W', sizeof(T) * 8, value);
        nStandIn::iRegisterWindowDevice* device = window->device.load(std::memory_order_acquire);
        deviceWrite(device, offset, sizeof(T) * 8, value);
        return;
    }
    *static_cast<volatile T*>(address) = value;
}

} // namespace

namespace nStandIn {

// Reuses the first freed slot and otherwise appends. On reuse, base is stored last with release,
// so findWindow never pairs the new base with the old device or size. On append, the count is
// published with release only after the slot is filled.
void registerWindow(void* base, uint64_t size, iRegisterWindowDevice* device)
{
    std::lock_guard<std::mutex> guard(gWindowMutex);
    const unsigned count = gWindowCount.load();
    for (unsigned i = 0; i < count; ++i) {
        if (gWindows[i].base.load() == 0) {
            gWindows[i].device.store(device);
            gWindows[i].size.store(size);
            gWindows[i].base.store(reinterpret_cast<uintptr_t>(base), std::memory_order_release);
            return;
        }
    }
    if (count == kMaxWindows) {
        std::fprintf(stderr, "kernel layer: too many register windows\n");
        std::abort();
    }
    gWindows[count].device.store(device);
    gWindows[count].size.store(size);
    gWindows[count].base.store(reinterpret_cast<uintptr_t>(base));
    gWindowCount.store(count + 1, std::memory_order_release);
}

void unregisterWindow(void* base)
{
    std::lock_guard<std::mutex> guard(gWindowMutex);
    for (unsigned i = 0; i < gWindowCount.load(); ++i) {
        // Clears the base of every slot with that base. The slot stays counted, is skipped by
        // findWindow, and is reused by the next registerWindow.
        if (gWindows[i].base.load() == reinterpret_cast<uintptr_t>(base)) gWindows[i].base.store(0);
    }
}

void setTraceFile(FILE* file)
{
    tTrace& t = trace();
    std::lock_guard<std::mutex> guard(t.mutex);
    t.file = file;
    // Tracing stays on while a capture still runs.
    gTracing.store(t.file != nullptr || t.capturing);
}

void startTraceCapture()
{
    tInternalScope internal;
    tTrace& t = trace();
    std::lock_guard<std::mutex> guard(t.mutex);
    // Each capture starts empty; lines left from an earlier capture are dropped.
    t.lines.clear();
    t.capturing = true;
    gTracing.store(true);
}

// Hands over the captured lines and leaves the buffer empty. Tracing stays on only while a file is
// set.
std::vector<std::string> stopTraceCapture()
{
    tInternalScope internal;
    tTrace& t = trace();
    std::lock_guard<std::mutex> guard(t.mutex);
    t.capturing = false;
    gTracing.store(t.file != nullptr);
    std::vector<std::string> lines;
    lines.swap(t.lines);
    return lines;
}

std::size_t capturedTraceLines()
{
    tTrace& t = trace();
    std::lock_guard<std::mutex> guard(t.mutex);
    return t.capturing ? t.lines.size() : 0;
}

// Writes a trace line only, without calling the device. Addresses outside every window write
// nothing.
void traceAccess(const volatile void* address, char direction, unsigned widthBits, uint64_t value)
{
    if (!gTracing.load(std::memory_order_relaxed)) return;
    uint64_t offset = 0;
    if (findWindow(address, offset) != nullptr) writeTraceLine(offset, direction, widthBits, value);
}

void traceComment(const std::string& text)
{
    if (!gTracing.load(std::memory_order_relaxed)) return;
    tInternalScope internal;
    // Example: "reset" becomes the line "# reset".
    writeLine(("# " + text).c_str());
}

} // namespace nStandIn

extern "C" {

// 8- to 32-bit reads and writes go through the window routing above.
uint8_t nQVRSK100_memoryRead8(const volatile void* address) { return readRegister<uint8_t>(address); }
uint16_t nQVRSK100_memoryRead16(const volatile void* address) { return readRegister<uint16_t>(address); }
uint32_t nQVRSK100_memoryRead32(const volatile void* address) { return readRegister<uint32_t>(address); }
void nQVRSK100_memoryWrite8(volatile void* address, uint8_t value) { writeRegister(address, value); }
void nQVRSK100_memoryWrite16(volatile void* address, uint16_t value) { writeRegister(address, value); }
void nQVRSK100_memoryWrite32(volatile void* address, uint32_t value) { writeRegister(address, value); }

} // extern "C"

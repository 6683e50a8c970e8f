#pragma once
// A bus accessor for register-map tests: it records every access in order
// (direction, width, offset, value) and answers reads from values the test
// sets per offset. Reads and writes are kept apart, as on hardware where a
// read register and a write register share an offset: a write never changes
// what a read returns.

#include "qvvor3/iVOR3BusAccessor.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <vector>

namespace nTestSupport {

struct tBusAccess {
    // 'R' read, 'W' write, 'P' posting read, 'L' lock, 'U' unlock, 'A' atomic operation.
    char kind = 'W';
    uint32_t width = 32;
    uint64_t offset = 0;
    uint64_t value = 0;

    bool operator==(const tBusAccess&) const = default;
};

// One expected access, as a test types it: W32(0x04, 0xFF).
inline tBusAccess W8(uint64_t offset, uint64_t value) { return {'W', 8, offset, value}; }
inline tBusAccess W16(uint64_t offset, uint64_t value) { return {'W', 16, offset, value}; }
inline tBusAccess W32(uint64_t offset, uint64_t value) { return {'W', 32, offset, value}; }
inline tBusAccess W64(uint64_t offset, uint64_t value) { return {'W', 64, offset, value}; }
inline tBusAccess R8(uint64_t offset, uint64_t value) { return {'R', 8, offset, value}; }
inline tBusAccess R16(uint64_t offset, uint64_t value) { return {'R', 16, offset, value}; }
inline tBusAccess R32(uint64_t offset, uint64_t value) { return {'R', 32, offset, value}; }
inline tBusAccess R64(uint64_t offset, uint64_t value) { return {'R', 64, offset, value}; }
inline tBusAccess W(uint32_t width, uint64_t offset, uint64_t value) { return {'W', width, offset, value}; }
inline tBusAccess R(uint32_t width, uint64_t offset, uint64_t value) { return {'R', width, offset, value}; }
tBusAccess postingRead(uint64_t flushOffset, uint64_t value = 0);

// "W32 0x00000004 0x000000ff", the form of the register trace.
std::ostream& operator<<(std::ostream& out, const tBusAccess& access);
void PrintTo(const tBusAccess& access, std::ostream* out);

class tRecordingBusAccessor final : public nQVVOR3100::iVOR3BusAccessor {
public:
    explicit tRecordingBusAccessor(uint32_t flushOffset = 0) : flushOffset_(flushOffset) {}

    const std::vector<tBusAccess>& accesses() const { return accesses_; }
    void clear() { accesses_.clear(); }

    // What a read at the offset returns from now on (cut to the read's width).
    void setReadValue(uint64_t offset, uint64_t value) { readValues_[offset] = value; }
    // The next access stores this code into the status it is given, as a
    // failing bus would; the accessors of this system never do, so this only
    // drives the paths that keep state after such a failure.
    void failNextAccessWith(int32_t code) { pendingFailure_ = code; }

    uint8_t read8(uint64_t offset, nQVTRAW100::tStatus2* status) override;
    uint16_t read16(uint64_t offset, nQVTRAW100::tStatus2* status) override;
    uint32_t read32(uint64_t offset, nQVTRAW100::tStatus2* status) override;
    uint64_t read64(uint64_t offset, nQVTRAW100::tStatus2* status) override;
    void write8(uint64_t offset, uint8_t value, nQVTRAW100::tStatus2* status) override;
    void write16(uint64_t offset, uint16_t value, nQVTRAW100::tStatus2* status) override;
    void write32(uint64_t offset, uint32_t value, nQVTRAW100::tStatus2* status) override;
    void write64(uint64_t offset, uint64_t value, nQVTRAW100::tStatus2* status) override;
    void runAtomically(nQVVOR3100::iAccessorAtomicOperation& operation, nQVTRAW100::tStatus2* status) override;
    bool lock(nQVTRAW100::tStatus2& status) override;
    void unlock(nQVTRAW100::tStatus2& status) override;
    uint32_t flush(nQVTRAW100::tStatus2* status) override;

private:
    uint64_t recordRead(uint32_t width, uint64_t offset, nQVTRAW100::tStatus2* status);
    void recordWrite(uint32_t width, uint64_t offset, uint64_t value, nQVTRAW100::tStatus2* status);
    void applyPendingFailure(nQVTRAW100::tStatus2* status);

    uint32_t flushOffset_;
    std::vector<tBusAccess> accesses_;
    std::map<uint64_t, uint64_t> readValues_;
    int32_t pendingFailure_ = 0;
};

} // namespace nTestSupport

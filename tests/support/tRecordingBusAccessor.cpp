/*
 * Implements the recording accessor. Each read, write, flush, lock, unlock and atomic operation
 * appends one tBusAccess to the trace in call order. Reads and flushes answer from the per-offset
 * values the test set, or zero where none was set. A failure armed by failNextAccessWith goes into
 * the status of the next read, write or flush, and is then cleared.
 */
#include "support/tRecordingBusAccessor.h"

#include <cstdio>

namespace nTestSupport {

tBusAccess postingRead(uint64_t flushOffset, uint64_t value) { return {'P', 32, flushOffset, value}; }

std::ostream& operator<<(std::ostream& out, const tBusAccess& access)
{
    char line[64];
    // Prints one hex digit per four bits of width: a 16-bit access of 0xff prints as 0x00ff. Lock,
    // unlock and atomic entries have width 0 and print the value with no padding.
    const int digits = static_cast<int>(access.width / 4);
    std::snprintf(line, sizeof line, "%c%u 0x%08llx 0x%0*llx", access.kind, access.width,
                  static_cast<unsigned long long>(access.offset), digits,
                  static_cast<unsigned long long>(access.value));
    return out << line;
}

void PrintTo(const tBusAccess& access, std::ostream* out) { *out << access; }

namespace {
uint64_t cutToWidth(uint64_t value, uint32_t width)
{
    // The guard is needed because shifting a 64-bit value by 64 is undefined. For width 8 the mask
    // is 0xff, so 0x1234 is recorded as 0x34.
    return width >= 64 ? value : value & ((uint64_t{1} << width) - 1);
}
} // namespace

void tRecordingBusAccessor::applyPendingFailure(nQVTRAW100::tStatus2* status)
{
    // A code of 0 means no failure is armed.
    if (pendingFailure_ == 0) return;
    if (status != nullptr) status->setCode(pendingFailure_, "test", "tRecordingBusAccessor", 0);
    // The failure is used up even when the status is null, so it never carries over to a later
    // access.
    pendingFailure_ = 0;
}

uint64_t tRecordingBusAccessor::recordRead(uint32_t width, uint64_t offset, nQVTRAW100::tStatus2* status)
{
    const auto found = readValues_.find(offset);
    const uint64_t value = cutToWidth(found == readValues_.end() ? 0 : found->second, width);
    // The access is recorded before the failure is applied, so a failing access still shows in the
    // trace.
    accesses_.push_back({'R', width, offset, value});
    applyPendingFailure(status);
    return value;
}

void tRecordingBusAccessor::recordWrite(uint32_t width, uint64_t offset, uint64_t value,
                                        nQVTRAW100::tStatus2* status)
{
    accesses_.push_back({'W', width, offset, cutToWidth(value, width)});
    applyPendingFailure(status);
}

uint8_t tRecordingBusAccessor::read8(uint64_t offset, nQVTRAW100::tStatus2* status)
{
    return static_cast<uint8_t>(recordRead(8, offset, status));
}
uint16_t tRecordingBusAccessor::read16(uint64_t offset, nQVTRAW100::tStatus2* status)
{
    return static_cast<uint16_t>(recordRead(16, offset, status));
}
uint32_t tRecordingBusAccessor::read32(uint64_t offset, nQVTRAW100::tStatus2* status)
{
    return static_cast<uint32_t>(recordRead(32, offset, status));
}
uint64_t tRecordingBusAccessor::read64(uint64_t offset, nQVTRAW100::tStatus2* status)
{
    return recordRead(64, offset, status);
}
void tRecordingBusAccessor::write8(uint64_t offset, uint8_t value, nQVTRAW100::tStatus2* status)
{
    recordWrite(8, offset, value, status);
}
void tRecordingBusAccessor::write16(uint64_t offset, uint16_t value, nQVTRAW100::tStatus2* status)
{
    recordWrite(16, offset, value, status);
}
void tRecordingBusAccessor::write32(uint64_t offset, uint32_t value, nQVTRAW100::tStatus2* status)
{
    recordWrite(32, offset, value, status);
}
void tRecordingBusAccessor::write64(uint64_t offset, uint64_t value, nQVTRAW100::tStatus2* status)
{
    recordWrite(64, offset, value, status);
}

void tRecordingBusAccessor::runAtomically(nQVVOR3100::iAccessorAtomicOperation& operation,
                                          nQVTRAW100::tStatus2* status)
{
    // The marker goes in before the operation runs. Any accesses the operation makes through this
    // accessor therefore follow it. No armed failure is applied here.
    accesses_.push_back({'A', 0, 0, 0});
    operation.execute(status);
}

bool tRecordingBusAccessor::lock(nQVTRAW100::tStatus2& status)
{
    accesses_.push_back({'L', 0, 0, 0});
    // Lock succeeds unless the status passed in already holds a fatal code.
    return !status.isFatal();
}

void tRecordingBusAccessor::unlock(nQVTRAW100::tStatus2&) { accesses_.push_back({'U', 0, 0, 0}); }

uint32_t tRecordingBusAccessor::flush(nQVTRAW100::tStatus2* status)
{
    const auto found = readValues_.find(flushOffset_);
    // The stored value is truncated to 32 bits to match flush's return type. It is recorded as a
    // 32-bit posting read.
    const uint32_t value = static_cast<uint32_t>(found == readValues_.end() ? 0 : found->second);
    accesses_.push_back(postingRead(flushOffset_, value));
    applyPendingFailure(status);
    return value;
}

} // namespace nTestSupport

/*
 * Keeps length data bytes and length state bytes in one allocation, data first. A read serves the
 * range from data_ when every byte is valid; otherwise it loads the whole range from the backing
 * EEPROM and keeps each dirty byte's pending value. write marks bytes valid and dirty, fill marks
 * them valid and clean, and commit writes each contiguous dirty run to the backing EEPROM. A read
 * of invalid bytes or a commit with no backing EEPROM set reports kMissingObject.
 */
#include "qvrufp/eeprom/tEEPROMCache.h"

#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

#include <cstring>

namespace nQVMERLP100 {

using nQVTRAW100::reportAt;
using nQVTRAW100::tStatus2;

namespace {
constexpr const char* kSource = "qvrufp/eeprom/tEEPROMCache";
constexpr struct {
    nQVTRAW100::tReportSite noStorage{kSource, 51};
    nQVTRAW100::tReportSite readRange{kSource, 100};
    nQVTRAW100::tReportSite fillRange{kSource, 124};
    nQVTRAW100::tReportSite writeRange{kSource, 154};
    nQVTRAW100::tReportSite nullBuffer{kSource, 100};
} kSites;
} // namespace

// With length 3 the block is 6 bytes: data at 0..2 and states at 3..5, all zero, so every byte
// starts invalid and clean. Length 0 still allocates one byte. On allocation failure length_ stays
// 0, so every nonzero access fails inRange.
tEEPROMCache::tEEPROMCache(uint32_t length, tStatus2& status)
{
    if (status.isFatal()) return;
    const std::size_t bytes = std::size_t{length} * 2;
    storage_ = new (nQVMIRLS100::kAllocDefault) uint8_t[bytes == 0 ? 1 : bytes];
    if (storage_ == nullptr) {
        reportAt(status, nQVTRAW100::kOutOfMemory, kSites.noStorage);
        return;
    }
    std::memset(storage_, 0, bytes);
    length_ = length;
    data_ = storage_;
    state_ = storage_ + length;
}

tEEPROMCache::~tEEPROMCache() { delete[] storage_; }

void tEEPROMCache::read(uint32_t offset, uint32_t count, uint8_t* destination, tStatus2& status)
{
    if (status.isFatal()) return;
    if (!inRange(offset, count)) {
        reportAt(status, nQVTRAW100::kOutOfRange, kSites.readRange);
        return;
    }
    if (count == 0) return;
    if (destination == nullptr) {
        reportAt(status, nQVTRAW100::kMissingObject, kSites.nullBuffer);
        return;
    }
    bool allValid = true;
    // One invalid byte anywhere in the range triggers a reload of the whole range.
    for (uint32_t i = 0; i < count; ++i) allValid = allValid && (state_[offset + i] & kValid) != 0;
    if (!allValid) {
        if (backing_ == nullptr) {
            reportAt(status, nQVTRAW100::kMissingObject, kSites.nullBuffer);
            return;
        }
        uint8_t* loaded = new (nQVMIRLS100::kAllocDefault) uint8_t[count];
        if (loaded == nullptr) {
            reportAt(status, nQVTRAW100::kOutOfMemory, kSites.readRange);
            return;
        }
        backing_->read(offset, count, loaded, status, 0);
        if (status.isNotFatal()) {
            // A written byte that is not committed yet keeps its value: the
            // chip's older byte must not replace it.
            for (uint32_t i = 0; i < count; ++i) {
                if ((state_[offset + i] & kDirty) != 0) continue;
                data_[offset + i] = loaded[i];
                // For range 4..7 with byte 5 dirty, bytes 4, 6 and 7 take the loaded value and
                // become valid and clean, while byte 5 keeps its pending value.
                state_[offset + i] = kValid;
            }
        }
        // loaded is freed before the status check, so a failed backing read does not keep it.
        delete[] loaded;
        if (status.isFatal()) return;
    }
    std::memcpy(destination, data_ + offset, count);
}

void tEEPROMCache::write(uint32_t offset, uint32_t count, const uint8_t* source, tStatus2& status)
{
    if (status.isFatal()) return;
    if (!inRange(offset, count)) {
        reportAt(status, nQVTRAW100::kOutOfRange, kSites.writeRange);
        return;
    }
    if (count == 0) return;
    if (source == nullptr) {
        reportAt(status, nQVTRAW100::kMissingObject, kSites.nullBuffer);
        return;
    }
    std::memcpy(data_ + offset, source, count);
    std::memset(state_ + offset, kValid | kDirty, count);
}

void tEEPROMCache::fill(uint32_t offset, uint32_t count, const uint8_t* source, tStatus2& status)
{
    if (status.isFatal()) return;
    if (!inRange(offset, count)) {
        reportAt(status, nQVTRAW100::kOutOfRange, kSites.fillRange);
        return;
    }
    write(offset, count, source, status);
    if (status.isFatal()) return;
    // This clears every dirty bit in the range, including one set by an earlier write, so that
    // byte's value will no longer be committed.
    for (uint32_t i = 0; i < count; ++i) state_[offset + i] &= static_cast<uint8_t>(~kDirty);
}

void tEEPROMCache::invalidate(tStatus2& status)
{
    if (status.isFatal() || storage_ == nullptr) return;
    // Zeroes data and state together: every byte becomes invalid and clean, uncommitted writes are
    // dropped, and the next read reloads from the backing EEPROM.
    std::memset(storage_, 0, std::size_t{length_} * 2);
}

void tEEPROMCache::commit(tStatus2& status)
{
    // An empty cache has nothing to write and needs no backing EEPROM.
    if (status.isFatal() || length_ == 0) return;
    if (backing_ == nullptr) {
        reportAt(status, nQVTRAW100::kMissingObject, kSites.nullBuffer);
        return;
    }
    uint32_t i = 0;
    // Dirty bytes at 2, 3, 4 and 9 give two writes: 3 bytes at 2, then 1 byte at 9.
    while (i < length_) {
        if ((state_[i] & kDirty) == 0) {
            ++i;
            continue;
        }
        const uint32_t start = i;
        while (i < length_ && (state_[i] & kDirty) != 0) ++i;
        // The dirty bits stay: every commit writes them again.
        backing_->write(start, i - start, data_ + start, status, 0);
        if (status.isFatal()) return;
    }
}

} // namespace nQVMERLP100

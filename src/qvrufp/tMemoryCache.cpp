/*
 * Keeps a byte image in data_ and one changed bit per byte in changed_, thirty-two to a word, a
 * bit being set only when setByte stores a value different from the one held. Each public call
 * returns with no effect under a fatal status, then checks its position or inclusive range against
 * size_. write and writeRange go through setByte and so mark bytes, while read and appendRange
 * only copy out. commitRange hands marked bytes to a strategy and clears their marks only after
 * success, while saveTo hands over the whole image in one call.
 */
#include "qvrufp/tMemoryCache.h"

#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVMERLP100 {

using nQVTRAW100::reportAt;
using nQVTRAW100::tStatus2;

namespace {
constexpr const char* kSource = "qvrufp/tMemoryCache";
constexpr struct {
    nQVTRAW100::tReportSite emptyCache{kSource, 50};
    nQVTRAW100::tReportSite nullDestination{kSource, 99};
    nQVTRAW100::tReportSite nullSource{kSource, 181};
    nQVTRAW100::tReportSite vectorLength{kSource, 232};
    nQVTRAW100::tReportSite badPosition{kSource, 421};
    nQVTRAW100::tReportSite reversedRange{kSource, 443};
} kSites;
} // namespace

// A zero size is refused before anything is reserved, and size_ stays 0 then, as it does when
// either reservation fails, so every later position check fails.
tMemoryCache::tMemoryCache(uint32_t size, uint8_t fill, tStatus2& status)
{
    if (status.isFatal()) return;
    if (size == 0) {
        reportAt(status, nQVTRAW100::kValueTooWide, kSites.emptyCache);
        return;
    }
    // The bitmap word count is rounded up: 33 bytes give 33 / 32 = 1 plus 1 for the remainder, so
    // 2 words, while 64 bytes give exactly 2.
    const uint32_t words = size / 32 + (size % 32 != 0 ? 1 : 0);
    if (!data_.reserve(size, status) || !changed_.reserve(words, status)) return;
    // All marks start clear, so the fill value counts as the chip's content and commitRange hands
    // none of it over until setByte stores something else.
    for (uint32_t i = 0; i < size; ++i) data_.push_back(fill);
    for (uint32_t i = 0; i < words; ++i) changed_.push_back(0);
    size_ = size;
}

uint32_t tMemoryCache::size(tStatus2& status) const { return status.isFatal() ? 0 : size_; }

bool tMemoryCache::checkPosition(uint32_t position, tStatus2& status) const
{
    if (position < size_) return true;
    reportAt(status, nQVTRAW100::kOutOfRange, kSites.badPosition);
    return false;
}

bool tMemoryCache::checkRange(uint32_t first, uint32_t last, tStatus2& status) const
{
    // Both ends are checked before their order, so a reversed range with an end outside the image
    // reports the bad position; first equal to last is one byte.
    if (!checkPosition(first, status) || !checkPosition(last, status)) return false;
    if (last < first) {
        reportAt(status, nQVTRAW100::kOutOfRange, kSites.reversedRange);
        return false;
    }
    return true;
}

bool tMemoryCache::rangeOf(uint32_t offset, uint32_t count, uint32_t& first, uint32_t& last, tStatus2& status) const
{
    if (status.isFatal()) return false;
    // Tested without any sum that could wrap: with size_ 100, offset 90 and count 20 fail on 90 >
    // 80, while offset 10 and count 4 give first 10 and last 13. A count of 0 is refused because
    // an inclusive range cannot be empty.
    if (count == 0 || count > size_ || offset > size_ - count) {
        reportAt(status, nQVTRAW100::kOutOfRange, kSites.badPosition);
        return false;
    }
    first = offset;
    last = offset + count - 1;
    return true;
}

uint8_t tMemoryCache::getByte(uint32_t position, tStatus2& status) const
{
    if (status.isFatal() || !checkPosition(position, status)) return 0;
    return data_[position];
}

void tMemoryCache::setByte(uint32_t position, uint8_t value, tStatus2& status)
{
    if (status.isFatal() || !checkPosition(position, status)) return;
    // An equal value leaves the mark as it was, so rewriting what the image already holds adds
    // nothing to the next commit.
    if (data_[position] != value) {
        data_[position] = value;
        markChanged(position);
    }
}

void tMemoryCache::read(uint32_t first, uint32_t last, uint8_t* destination, tStatus2& status) const
{
    if (status.isFatal() || !checkRange(first, last, status)) return;
    if (destination == nullptr) {
        reportAt(status, nQVTRAW100::kMissingObject, kSites.nullDestination);
        return;
    }
    // Breaking on last instead of testing i <= last keeps a range that ends at the largest
    // uint32_t from wrapping i to 0; the same loop shape recurs below.
    for (uint32_t i = first;; ++i) {
        destination[i - first] = data_[i];
        if (i == last) break;
    }
}

void tMemoryCache::write(uint32_t first, uint32_t last, const uint8_t* source, tStatus2& status)
{
    if (status.isFatal() || !checkRange(first, last, status)) return;
    if (source == nullptr) {
        reportAt(status, nQVTRAW100::kMissingObject, kSites.nullSource);
        return;
    }
    for (uint32_t i = first;; ++i) {
        setByte(i, source[i - first], status);
        if (i == last) break;
    }
}

void tMemoryCache::writeRange(uint32_t first, uint32_t last, const nQVMIRLS100::tVector<uint8_t>& bytes,
                              tStatus2& status)
{
    if (status.isFatal() || !checkRange(first, last, status)) return;
    // The vector must hold exactly last - first + 1 bytes, widened to size_t after the
    // subtraction, which checkRange keeps from going negative: first 4 and last 7 need 4 bytes.
    if (bytes.size() != std::size_t{last - first} + 1) {
        reportAt(status, nQVTRAW100::kValueTooWide, kSites.vectorLength);
        return;
    }
    for (uint32_t i = first;; ++i) {
        setByte(i, bytes[i - first], status);
        if (i == last) break;
    }
}

void tMemoryCache::appendRange(uint32_t first, uint32_t last, nQVMIRLS100::tVector<uint8_t>& bytes,
                               tStatus2& status) const
{
    if (status.isFatal() || !checkRange(first, last, status)) return;
    for (uint32_t i = first;; ++i) {
        // Stops at the first failed append, and the bytes appended before it stay in the vector.
        if (!bytes.append(data_[i], status)) return;
        if (i == last) break;
    }
}

bool tMemoryCache::isAnyChanged(uint32_t first, uint32_t last, tStatus2& status) const
{
    if (status.isFatal() || !checkRange(first, last, status)) return false;
    for (uint32_t i = first;; ++i) {
        if (changed(i)) return true;
        if (i == last) return false;
    }
}

bool tMemoryCache::isAnyChanged(tStatus2& status) const
{
    // With size_ 0 the expression size_ - 1 would wrap to the largest value, so the empty image is
    // answered first; the whole-image calls below keep the same guard.
    if (status.isFatal() || size_ == 0) return false;
    return isAnyChanged(0, size_ - 1, status);
}

bool tMemoryCache::isAllChanged(uint32_t first, uint32_t last, tStatus2& status) const
{
    if (status.isFatal() || !checkRange(first, last, status)) return false;
    for (uint32_t i = first;; ++i) {
        if (!changed(i)) return false;
        if (i == last) return true;
    }
}

void tMemoryCache::clearChanged(uint32_t first, uint32_t last, tStatus2& status)
{
    if (status.isFatal() || !checkRange(first, last, status)) return;
    for (uint32_t i = first;; ++i) {
        unmarkChanged(i);
        if (i == last) break;
    }
}

void tMemoryCache::clearChanged(tStatus2& status)
{
    if (status.isFatal() || size_ == 0) return;
    clearChanged(0, size_ - 1, status);
}

void tMemoryCache::commitRange(iMemoryCommitStrategy& strategy, uint32_t first, uint32_t last, tStatus2& status)
{
    if (status.isFatal() || !checkRange(first, last, status)) return;
    // firstHanded and lastHanded span the bytes handed over; clearing that whole span afterwards
    // also touches unmarked bytes between them, which were clear already.
    bool handedOver = false;
    uint32_t firstHanded = 0;
    uint32_t lastHanded = 0;
    for (uint32_t i = first;; ++i) {
        if (changed(i)) {
            const uint8_t* byte = &data_[i];
            // Each marked byte goes out as its own one-byte span at its own address, so a run of
            // changed bytes takes one strategy call per byte.
            strategy.commitBytes(byte, byte + 1, i, 1, status);
            // A failed write keeps every mark, so that a later commit hands
            // the same bytes over again.
            if (status.isFatal()) return;
            if (!handedOver) firstHanded = i;
            handedOver = true;
            lastHanded = i;
        }
        if (i == last) break;
    }
    if (handedOver) clearChanged(firstHanded, lastHanded, status);
}

void tMemoryCache::commitAll(iMemoryCommitStrategy& strategy, tStatus2& status)
{
    if (status.isFatal() || size_ == 0) return;
    commitRange(strategy, 0, size_ - 1, status);
}

void tMemoryCache::saveTo(iMemoryCommitStrategy& strategy, tStatus2& status)
{
    if (status.isFatal() || size_ == 0) return;
    const uint8_t* start = &data_[0];
    // The whole image goes out from address 0 whatever the marks, so unchanged bytes are written
    // too.
    strategy.commitBytes(start, start + size_, 0, size_, status);
    // Marks of bytes a failed write never reached must stay.
    if (status.isFatal()) return;
    clearChanged(status);
}

} // namespace nQVMERLP100

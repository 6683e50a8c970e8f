/*
 * Tests a byte image with change marks that is committed through a strategy. A byte written with
 * the value it already holds gets no mark. Commit hands each changed byte to the strategy on its
 * own and clears the marks. A failed commit or save keeps every mark, so the next one hands the
 * same bytes again. Ranges are inclusive and are refused at their edges.
 */
#include "qvrufp/tMemoryCache.h"

#include "support/statusReport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using nQVMERLP100::iMemoryCommitStrategy;
using nQVMERLP100::tMemoryCache;
using nQVTRAW100::tStatus2;

const char* const kSource = "qvrufp/tMemoryCache";

// Records every hand-over; refuses from the given call on.
class tRecordingStrategy : public iMemoryCommitStrategy {
public:
    // With failFromCall n, a call is refused once n calls are recorded; refused calls are not
    // recorded, so every later call is refused too, and -1 refuses none.
    void commitBytes(const uint8_t* first, const uint8_t* end, uint32_t offset, uint32_t count,
                     tStatus2& status) override
    {
        if (failFromCall >= 0 && static_cast<int>(calls.size()) >= failFromCall) {
            status.setCode(-50400, QV_COMPONENT, "test", 1);
            return;
        }
        // span is end - first, so a single byte handed on its own gives 1.
        calls.push_back({offset, count, static_cast<uint32_t>(end - first), *first});
    }
    struct tCall {
        uint32_t offset;
        uint32_t count;
        uint32_t span;
        uint8_t value;
    };
    std::vector<tCall> calls;
    int failFromCall = -1;
};

TEST(MemoryCache, EmptyCacheIsRefused)
{
    tStatus2 status;
    // Size 0 is refused.
    tMemoryCache cache(0, 0, status);
    EXPECT_REPORTED(status, -50005, kSource, 50);
}

TEST(MemoryCache, EqualByteLeavesNoMarkAndCommitHandsNothing)
{
    tStatus2 status;
    tMemoryCache cache(64, 0x5A, status);
    // 0x5A is already the byte's value, so no mark is set.
    cache.setByte(3, 0x5A, status);
    EXPECT_FALSE(cache.isAnyChanged(status));
    tRecordingStrategy strategy;
    cache.commitAll(strategy, status);
    EXPECT_TRUE(strategy.calls.empty());
    EXPECT_EQ(status.code, 0);
}

TEST(MemoryCache, CommitHandsChangedBytesOneAtATimeThenClearsThem)
{
    tStatus2 status;
    tMemoryCache cache(64, 0, status);
    const uint8_t bytes[3] = {1, 0, 3};   // the middle one equals the image
    // Offsets 10..12 inclusive; offset 11 keeps 0 and gets no mark, so only two bytes are handed
    // on.
    cache.write(10, 12, bytes, status);
    tRecordingStrategy strategy;
    cache.commitRange(strategy, 0, 63, status);
    ASSERT_EQ(strategy.calls.size(), 2u);
    EXPECT_EQ(strategy.calls[0].offset, 10u);
    EXPECT_EQ(strategy.calls[0].span, 1u);
    EXPECT_EQ(strategy.calls[0].value, 1);
    EXPECT_EQ(strategy.calls[1].offset, 12u);
    EXPECT_EQ(strategy.calls[1].value, 3);
    EXPECT_FALSE(cache.isAnyChanged(status));
    // The first commit cleared the marks, so this one hands nothing more.
    cache.commitAll(strategy, status);
    EXPECT_EQ(strategy.calls.size(), 2u);
}

TEST(MemoryCache, FailedCommitKeepsEveryMarkForTheNextCommit)
{
    tStatus2 status;
    tMemoryCache cache(64, 0, status);
    cache.setByte(5, 1, status);
    cache.setByte(6, 2, status);
    tRecordingStrategy strategy;
    strategy.failFromCall = 1;   // the second byte fails
    // Byte 5 is accepted and byte 6 refused, yet both keep their marks.
    cache.commitAll(strategy, status);
    EXPECT_EQ(status.code, -50400);
    // A fresh status, since status still holds -50400.
    tStatus2 fresh;
    EXPECT_TRUE(cache.isAllChanged(5, 6, fresh));
    strategy.failFromCall = -1;
    strategy.calls.clear();
    cache.commitAll(strategy, fresh);
    ASSERT_EQ(strategy.calls.size(), 2u);
    EXPECT_EQ(strategy.calls[0].offset, 5u);
    EXPECT_EQ(strategy.calls[1].offset, 6u);
}

TEST(MemoryCache, FailedSaveKeepsTheMarks)
{
    tStatus2 status;
    tMemoryCache cache(32, 0, status);
    cache.setByte(7, 9, status);
    tRecordingStrategy strategy;
    strategy.failFromCall = 0;
    cache.saveTo(strategy, status);
    tStatus2 fresh;
    EXPECT_TRUE(cache.isAnyChanged(7, 7, fresh));
    strategy.failFromCall = -1;
    cache.saveTo(strategy, fresh);
    ASSERT_EQ(strategy.calls.size(), 1u);
    // saveTo hands the whole 32-byte image in a single call, then clears the marks.
    EXPECT_EQ(strategy.calls[0].count, 32u);
    EXPECT_FALSE(cache.isAnyChanged(fresh));
}

TEST(MemoryCache, RangesAreCheckedAtTheirEdges)
{
    tStatus2 status;
    tMemoryCache cache(16, 0, status);
    uint8_t out[16] = {};
    // Last index 15 is inclusive, so 0..15 fits the 16 bytes.
    cache.read(0, 15, out, status);
    EXPECT_EQ(status.code, 0);
    cache.read(0, 16, out, status);
    EXPECT_REPORTED(status, -50007, kSource, 421);
    // A last index before the first is refused at a different place from a range that runs past
    // the end.
    cache.read(5, 4, out, status);
    EXPECT_REPORTED(status, -50007, kSource, 443);
    cache.read(0, 1, nullptr, status);
    EXPECT_REPORTED(status, -50004, kSource, 99);
    cache.write(0, 1, nullptr, status);
    EXPECT_REPORTED(status, -50004, kSource, 181);
    nQVMIRLS100::tVector<uint8_t> three;
    for (int i = 0; i < 3; ++i) three.push_back(1);
    // Range 0..1 holds two bytes but the vector has three.
    cache.writeRange(0, 1, three, status);
    EXPECT_REPORTED(status, -50005, kSource, 232);
    uint32_t first = 0;
    uint32_t last = 0;
    // A range whose end wraps past 2^32 is refused, never folded back.
    EXPECT_FALSE(cache.rangeOf(0xFFFFFFFF, 2, first, last, status));
    EXPECT_REPORTED(status, -50007, kSource, 421);
    // 15 + 2 - 1 = 16 passes the last index 15.
    EXPECT_FALSE(cache.rangeOf(15, 2, first, last, status));
    EXPECT_REPORTED(status, -50007, kSource, 421);
}

TEST(MemoryCache, ClearChangedClearsTheLastByteToo)
{
    tStatus2 status;
    tMemoryCache cache(40, 0, status);
    for (uint32_t i = 30; i < 36; ++i) cache.setByte(i, 1, status);
    // Clears 31 through 34 inclusive; marks on 30 and 35 remain.
    cache.clearChanged(31, 34, status);
    EXPECT_TRUE(cache.isAnyChanged(30, 30, status));
    EXPECT_FALSE(cache.isAnyChanged(31, 34, status));
    EXPECT_TRUE(cache.isAnyChanged(35, 35, status));
}

} // namespace

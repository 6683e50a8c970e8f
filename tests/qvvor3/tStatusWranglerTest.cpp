// Folding a platform status into a tStatus2: the low 32 bits of the code, the
// place only from a long form, the merge rule, and no error ever folding to
// success or a warning.

#include "qvvor3/tStatusWrangler.h"
#include "nQVTRAW100/tStatus2Details.h"
#include "support/testReport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using nQVMIRLS100::tStatus;
using nQVTRAW100::tStatus2;
using nQVVOR3100::tStatusWrangler;

TEST(StatusFolding, CodesFoldToTheirLow32BitsAndAnErrorStaysAnError)
{
    // Each row pairs a platform code with the tStatus2 code it should fold to. A wide code keeps
    // its low 32 bits: -0x100000001 is 0xFFFFFFFEFFFFFFFF, whose low half 0xFFFFFFFF is -1. When
    // an error's low half reads 0 or positive, as for -0x100000000 or INT64_MIN, -52000 is used
    // instead.
    struct {
        int64_t platform;
        int32_t folded;
    } const table[] = {
        {0, 0},
        {-52000, -52000},
        {50202, 50202},
        {INT32_MIN, INT32_MIN},
        {-0x100000001LL, -1},
        // Errors whose low 32 bits read as success or a warning.
        {-0x100000000LL, -52000},
        {-0x100000000LL + 5, -52000},
        {INT64_MIN, -52000},
        {-0x80000000LL - 0x80000000LL + 0x7FFFFFFF, -52000},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.platform);
        tStatus platform = nQVMIRLS100::makeShortStatus();
        platform.code = c.platform;
        tStatus2 status;
        tStatusWrangler::fold(platform, status);
        EXPECT_EQ(status.code, c.folded);
        // The result is fatal exactly when the platform code is negative.
        EXPECT_EQ(status.isFatal(), c.platform < 0);
    }
}

TEST(StatusFolding, AShortFormFoldsWithoutAPlace)
{
    tStatus platform = nQVMIRLS100::makeShortStatus();
    QV_SET_PLATFORM_CODE(platform, -52000);
    tStatus2 status;
    tStatusWrangler::fold(platform, status);
    ASSERT_EQ(status.code, -52000);
    ASSERT_NE(status.details, nullptr);
    EXPECT_EQ(status.details->component, "");
    EXPECT_EQ(status.details->file, "");
    EXPECT_EQ(status.details->line, 0u);
}

TEST(StatusFolding, ALongFormFoldsWithItsPlaceAndTheLowBitsOfItsLine)
{
    tStatus platform = nQVMIRLS100::makeLongStatus();
    tStatus::setCode(&platform, 12, "qvmirl", "dma/map.cpp", 0x500000007ULL);
    tStatus2 status;
    tStatusWrangler::fold(platform, status);
    ASSERT_EQ(status.code, 12);
    ASSERT_NE(status.details, nullptr);
    EXPECT_EQ(status.details->component, "qvmirl");
    EXPECT_EQ(status.details->file, "dma/map.cpp");
    EXPECT_EQ(status.details->line, 7u);
}

TEST(StatusFolding, TheMergeRuleDecides)
{
    // The rows show that an error already held wins over any platform code, that a warning gives
    // way to an error but not to another warning, and that 0 with 0 stays 0.
    struct {
        int32_t current;
        int64_t platform;
        int32_t result;
    } const table[] = {
        {0, 0, 0},
        {-1, -52000, -1},
        {-1, 5, -1},
        {5, -52000, -52000},
        {5, 6, 5},
        {5, -0x100000000LL, -52000},
        {-1, -0x100000000LL, -1},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(std::to_string(c.current) + " <- " + std::to_string(c.platform));
        tStatus2 status;
        // A current code of 0 leaves the status fresh.
        if (c.current != 0) status.setCode(c.current, "mine", "mine.cpp", 1);
        tStatus platform = nQVMIRLS100::makeShortStatus();
        platform.code = c.platform;
        // The wide error first becomes -52000, so it still replaces the warning 5.
        tStatusWrangler::fold(platform, status);
        EXPECT_EQ(status.code, c.result);
        // When the old code stands, its details stand with it.
        if (c.result == c.current && c.current != 0) {
            EXPECT_EQ(status.details->file, "mine.cpp");
        }
    }
}

TEST(StatusWrangler, IsFatalFoldsAndTellsWhetherTheTargetHoldsAnError)
{
    {
        tStatus2 status;
        tStatusWrangler wrangler(&status);
        EXPECT_FALSE(wrangler.isFatal()) << "nothing to fold, nothing held";
        EXPECT_EQ(status.code, 0);
        // With nothing folded, the details stay null.
        EXPECT_EQ(status.details, nullptr);
    }
    {
        tStatus2 status;
        status.setCode(-3, "mine", "mine.cpp", 1);
        tStatusWrangler wrangler(&status);
        EXPECT_TRUE(wrangler.isFatal()) << "the target held an error already";
        EXPECT_EQ(status.code, -3);
    }
    {
        tStatus2 status;
        status.setCode(9, "mine", "mine.cpp", 1);
        tStatusWrangler wrangler(&status);
        // platformStatus is the status the wrangler folds into its target, so an error set there
        // replaces the warning 9 when isFatal folds it.
        tStatus::setCode(&wrangler.platformStatus(), -52000, "", "", 0);
        EXPECT_TRUE(wrangler.isFatal());
        EXPECT_EQ(status.code, -52000);
    }
}

TEST(StatusWrangler, ACodeSetAfterTheLastCheckIsFoldedWhenTheWranglerEnds)
{
    tStatus2 status;
    {
        tStatusWrangler wrangler(&status);
        EXPECT_FALSE(wrangler.isFatal());
        // No isFatal call follows this set, so only the wrangler's destructor can fold it into
        // status.
        tStatus::setCode(&wrangler.platformStatus(), -52000, "", "", 0);
    }
    EXPECT_EQ(status.code, -52000);
}

/*
 * Tests a 0x800-byte cache over an in-memory EEPROM that is opened for writing before use. Ranges
 * that wrap past 2^32 or run past the end are refused before any chip read. Reads load the range
 * from the chip in reversed order but keep bytes written and not yet committed. Commit writes each
 * dirty run back reversed and leaves the dirty bits set, while fill marks bytes valid but not
 * dirty.
 */
#include "qvrufp/eeprom/tEEPROMCache.h"

#include "qvrufr/vor3/boardDescriptorTable.h"
#include "support/statusReport.h"
#include "support/tMemoryEEPROM.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using nQVMERLP100::tEEPROMCache;
using nQVTRAW100::tStatus2;

const char* const kSource = "qvrufp/eeprom/tEEPROMCache";

class EEPROMCache : public testing::Test {
protected:
    EEPROMCache() : chip(0x800, 0)
    {
        // i * 7 kept to a byte gives neighbouring addresses different values, so a reversed or
        // misplaced byte shows.
        for (uint32_t i = 0; i < 0x800; ++i) chip[i] = static_cast<uint8_t>(i * 7);
        eeprom = std::make_unique<nTestSupport::tMemoryEEPROM>(nQVMERLR100::kBoardDescriptorTable[1], nullptr, chip,
                                                              status);
        eeprom->openForWriting(status);
        // The body runs after every member is built, so cache exists before its backing EEPROM is
        // set.
        cache.setBackingEEPROM(eeprom.get());
    }
    std::vector<uint8_t> chip;
    tStatus2 status;
    std::unique_ptr<nTestSupport::tMemoryEEPROM> eeprom;
    tEEPROMCache cache{0x800, status};
};

TEST_F(EEPROMCache, WrappingRangesAreRefused)
{
    uint8_t bytes[2] = {};
    cache.read(0xFFFFFFFF, 2, bytes, status);
    EXPECT_REPORTED(status, -50007, kSource, 100);
    cache.write(0xFFFFFFFF, 2, bytes, status);
    EXPECT_REPORTED(status, -50007, kSource, 154);
    // 0x7FF + 2 runs one byte past the end of the 0x800-byte cache.
    cache.fill(0x7FF, 2, bytes, status);
    EXPECT_REPORTED(status, -50007, kSource, 124);
    // None of the refusals reached the backing chip.
    EXPECT_EQ(eeprom->chipReads, 0u);
}

TEST_F(EEPROMCache, ReadLoadsTheRangeButSparesUncommittedBytes)
{
    const uint8_t written = 0xEE;
    cache.write(0x11, 1, &written, status);
    uint8_t bytes[4] = {};
    cache.read(0x10, 4, bytes, status);
    ASSERT_EQ(status.code, 0);
    // The backing read passes byte order 0: the range arrives reversed.
    EXPECT_EQ(bytes[0], chip[0x13]);
    // Cache 0x11 is dirty, so the load skips it, while 0x12 takes chip 0x11 and 0x13 takes chip
    // 0x10.
    EXPECT_EQ(bytes[1], 0xEE);   // not replaced by the chip's older byte
    EXPECT_EQ(bytes[2], chip[0x11]);
    EXPECT_EQ(cache.stateOf(0x10), tEEPROMCache::kValid);
    EXPECT_EQ(cache.stateOf(0x11), tEEPROMCache::kValid | tEEPROMCache::kDirty);
    EXPECT_EQ(cache.stateOf(0x13), tEEPROMCache::kValid);
}

TEST_F(EEPROMCache, CommitWritesEachDirtyRunAndKeepsTheDirtyBits)
{
    const uint8_t run[3] = {1, 2, 3};
    cache.write(0x20, 3, run, status);
    cache.write(0x30, 1, run, status);
    cache.commit(status);
    ASSERT_EQ(status.code, 0);
    // Written back with byte order 0, as a reversed run.
    EXPECT_EQ(eeprom->chip[0x20], 3);
    EXPECT_EQ(eeprom->chip[0x22], 1);
    EXPECT_EQ(eeprom->chip[0x30], 1);
    EXPECT_EQ(cache.stateOf(0x21), tEEPROMCache::kValid | tEEPROMCache::kDirty);
    const uint8_t clean[2] = {5, 6};
    // Fill marks its bytes valid only, unlike write, which also marks them dirty.
    cache.fill(0x40, 2, clean, status);
    EXPECT_EQ(cache.stateOf(0x40), tEEPROMCache::kValid);
}

} // namespace

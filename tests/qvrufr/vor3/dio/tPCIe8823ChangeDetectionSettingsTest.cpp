// The change-detection settings: what a fresh object writes out, a round
// trip, clones, and a clone that cannot be made.

#include "qvrufr/vor3/dio/tPCIe8823ChangeDetectionSettings.h"

#include "nQVVNT100/tClass.h"
#include "nQVVNT100/tMemoryExternalizer.h"
#include "standIn/callLog.h"
#include "support/loadedModule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using nQVMERLR100::tPCIe8823ChangeDetectionSettings;

class ChangeDetectionSettings : public testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }
};

TEST_F(ChangeDetectionSettings, DefaultsWriteOutInTheirOrder)
{
    tPCIe8823ChangeDetectionSettings settings;
    nQVVNT100::tMemoryExternalizer out;
    int32_t status = 0;
    settings.writeTo(out, &status);
    ASSERT_EQ(status, 0);
    // 19 fields in 68 bytes, completion mode 3 first; the empty identifier
    // (four GUID words, name length, index); three indexes 0xFFFFFFFF; the
    // base part's revision.
    std::vector<uint8_t> expected(68, 0);
    // Byte 0 holds completion mode 3, so the first field is written low byte first; 68 + 24 + 12 +
    // 4 gives 108 bytes in all.
    expected[0] = 3;
    expected.insert(expected.end(), 24, 0);
    // The three connection indexes default to 0xFFFFFFFF.
    expected.insert(expected.end(), 12, 0xFF);
    expected.insert(expected.end(), 4, 0);
    EXPECT_EQ(out.bytes(), expected);
}

TEST_F(ChangeDetectionSettings, ReadAfterWriteGivesEqualRecords)
{
    tPCIe8823ChangeDetectionSettings written;
    auto& c = written.configuration;
    c.completionMode = 2;
    // Every field gets a distinct value, including a negative wait mode and a sample limit above
    // 32 bits, so a swapped, truncated or dropped field shows up in the comparison.
    c.waitMode = -1;
    c.reserved = 0x01020304;
    c.chip0PortEnables = 0x11223344;
    c.chip0FunctionEnables = 0x5566;
    c.chip1FunctionEnables = 0x7788;
    c.chip1PortEnables = 0x99AABBCC;
    c.chip0PortRising = 1;
    c.chip0PortFalling = 2;
    c.chip0FunctionRising = 3;
    c.chip0FunctionFalling = 4;
    c.chip1PortRising = 5;
    c.chip1PortFalling = 6;
    c.chip1FunctionRising = 7;
    c.chip1FunctionFalling = 8;
    c.sampleSize = 12;
    c.finite = 1;
    c.sampleLimit = 0x123456789ULL;
    c.doneNotificationDisabled = 1;
    nQVTRAW100::tStatus2 naming;
    written.connections.identifier.setName("changeDetection", naming);
    written.connections.schedulerIndex = 4;
    written.connections.unusedIndex = 5;
    written.connections.streamIndex = 6;
    written.setRevision(9);
    nQVVNT100::tMemoryExternalizer medium;
    int32_t status = 0;
    written.writeTo(medium, &status);
    tPCIe8823ChangeDetectionSettings read;
    read.readFrom(medium, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(read.configuration == written.configuration);
    EXPECT_TRUE(read.connections == written.connections);
    // unusedIndex is also checked on its own.
    EXPECT_EQ(read.connections.unusedIndex, 5u);
    EXPECT_EQ(read.getRevision(), 9u);
    // Past the end: an error, nothing changed.
    read.readFrom(medium, &status);
    EXPECT_LT(status, 0);
    // The sample limit still holds the value read before, so the failed read left the record as it
    // was.
    EXPECT_EQ(read.configuration.sampleLimit, 0x123456789ULL);
}

TEST_F(ChangeDetectionSettings, CloneCopiesOrFailsWithItsCode)
{
    tLoadedModule module;
    ASSERT_EQ(module.loadResult, 0);
    tPCIe8823ChangeDetectionSettings original;
    original.configuration.sampleSize = 7;
    int32_t status = 0;
    // clone returns an iCloneable; the dynamic_cast checks that it is a whole settings object
    // carrying sampleSize 7.
    nQVVNT100::iCloneable* clone = original.clone(&status);
    ASSERT_NE(clone, nullptr);
    auto* copy = dynamic_cast<tPCIe8823ChangeDetectionSettings*>(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->configuration.sampleSize, 7u);
    // The copy is destroyed through the class's destroyInstance.
    tPCIe8823ChangeDetectionSettings::destroyInstance(copy, status);
    {
        // The next platform allocation fails while the span is in scope, so clone returns null and
        // leaves -89000 in status.
        nStandIn::tFailureSpan fail(nStandIn::tFailKind::platformAllocation, 1);
        EXPECT_EQ(original.clone(&status), nullptr);
    }
    EXPECT_EQ(status, -89000);
}

} // namespace

// The delegator of one 32-line group over a fake accessor that logs what it
// is asked and simulates the lines: refusals with their sources, the output
// shadow, directions, the watchdog's expiry and clear, and the faults mended
// (the initial last direction, a refused mode that changed state).

#include "qvrufp/dio/tStaticDigitalPrimitiveDelegator.h"

#include "platformLayer/iSync.h"
#include "standIn/callLog.h"
#include "support/statusReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nQVMERLP100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

// Source path that reportedAt matches against the place recorded with each refusal from the
// delegator.
const char* const kSource = "qvrufp/dio/tStaticDigitalPrimitiveDelegator";

// Simulates the lines: each read, write, mark and direction write is logged as text, reads answer
// from lines, and pending lets the delegator's pending-direction handling be observed.
class tFakeAccessor final : public iStaticDigitalHardwareAccessor {
public:
    // Only the first record's low eight input bits count; the upper 24 lines always report as
    // inputs. With no records every line is an input and every output is 0. For {1, 0x0F, 0x50}
    // this gives 0x0F | 0xFFFFFF00 = 0xFFFFFF0F and outputs 0x50.
    void getLineCapabilities(const tDigitalPortRecord* records, uint32_t portCount, uint32_t* inputMask,
                             uint32_t* outputValues, tStatus2&) override
    {
        *inputMask = portCount == 0 ? 0xFFFFFFFF : records[0].inputMask | 0xFFFFFF00;
        *outputValues = portCount == 0 ? 0 : records[0].outputValues;
    }
    uint32_t read(tStatus2&) override
    {
        log.push_back("read");
        return lines;
    }
    void write(uint32_t values, tStatus2&) override { log.push_back("write " + hex(values)); }
    bool isDirectionWritePending(tStatus2&) override { return pending; }
    void markDirectionWritePending(tStatus2&) override
    {
        log.push_back("mark");
        pending = true;
    }
    // Clears pending, so an unchanged direction is written again only after
    // markDirectionWritePending.
    void writeDirection(uint32_t inputMask, tStatus2&) override
    {
        log.push_back("direction " + hex(inputMask));
        pending = false;
    }
    // Eight zero-padded lowercase hex digits, so log entries compare as exact strings.
    static std::string hex(uint32_t v)
    {
        char b[16];
        std::snprintf(b, sizeof b, "%08x", v);
        return b;
    }
    std::vector<std::string> log;
    uint32_t lines = 0;
    // Starts true, so the first direction the delegator handles is written even when it matches
    // the current one.
    bool pending = true;
};

class Delegator : public ::testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    tFakeAccessor accessor;
    nQVMERLR100::tDeviceIdentity identity;
    tStatus2 status;
    // Declared after accessor and status because members are built in declaration order and the
    // constructor takes both.
    tStaticDigitalPrimitiveDelegator delegator{&accessor, identity, status};
    using tLog = std::vector<std::string>;
};

TEST_F(Delegator, WriteMergesTheMaskedValueIntoTheShadow)
{
    // The shadow starts at 0: the first write sets only the low byte to 0x78, the second the top
    // byte to 0xAB.
    EXPECT_TRUE(delegator.write(0x000000FF, 0x12345678, status));
    EXPECT_TRUE(delegator.write(0xFF000000, 0xABFFFFFF, status));
    // A mask of 0 hands the unchanged shadow on.
    EXPECT_TRUE(delegator.write(0, 0xFFFFFFFF, status));
    EXPECT_EQ(accessor.log, (tLog{"write 00000078", "write ab000078", "write ab000078"}));
    EXPECT_FALSE(status.isFatal());

    accessor.lines = 0xF0F0F0F0;
    uint32_t value = 0xDEAD;
    // 0xF0F0F0F0 & 0x0000FFFF = 0xF0F0.
    EXPECT_TRUE(delegator.read(0x0000FFFF, &value, status));
    EXPECT_EQ(value, 0xF0F0u);

    // A status already carrying a code makes read and write return false, and read zeroes its
    // output.
    tStatus2 failed;
    failed.code = -7;
    value = 0xDEAD;
    EXPECT_FALSE(delegator.read(0xFFFFFFFF, &value, failed));
    EXPECT_EQ(value, 0u);
    EXPECT_FALSE(delegator.write(1, 1, failed));
}

TEST_F(Delegator, SetDirectionWritesOnlyAChangeUnlessADirectionWriteIsPending)
{
    // Pending since the start: a direction that repeats the initial one is written.
    delegator.setDirection(0x1, 0, status);
    EXPECT_EQ(accessor.log, (tLog{"direction ffffffff"}));
    accessor.log.clear();
    delegator.setDirection(0x1, 0, status);
    EXPECT_TRUE(accessor.log.empty());
    // Mode 1 clears mask bits and mode 0 sets them: 0xFFFFFFFF becomes 0xFFFFFFF0, 0x3 as outputs
    // again changes nothing, and 0x3 as inputs gives 0xFFFFFFF3.
    delegator.setDirection(0xF, 1, status);
    delegator.setDirection(0x3, 1, status);
    delegator.setDirection(0x3, 0, status);
    EXPECT_EQ(accessor.log, (tLog{"direction fffffff0", "direction fffffff3"}));
    EXPECT_EQ(delegator.getInputMask(), 0xFFFFFFF3u);
    EXPECT_FALSE(status.isFatal());
}

TEST_F(Delegator, ConfigureKeepsInputValuesAndTakesThePowerupOutputs)
{
    accessor.lines = 0x000000AA;
    const tDigitalPortRecord records[4] = {{1, 0x0F, 0x50}, {1, 0xFF, 0}, {1, 0xFF, 0}, {1, 0xFF, 0}};
    delegator.configure(records, 4, status);
    // (0xAA & 0xFFFFFF0F) | (0x50 & 0xF0) = 0x0A | 0x50 = 0x5A: inputs keep what was read, outputs
    // take the record's values, written before the direction.
    EXPECT_EQ(accessor.log, (tLog{"read", "write 0000005a", "direction ffffff0f"}));
    EXPECT_EQ(delegator.getInputMask(), 0xFFFFFF0Fu);
}

TEST_F(Delegator, ExpiredWatchdogRefusesWritesToHeldLinesAndInputsOfDrivenLines)
{
    delegator.setWatchdogLines(0x00000F00, 0x00000300, status);
    delegator.watchdogExpired(status);
    EXPECT_TRUE(delegator.write(0x000000FF, 0xFF, status));
    accessor.log.clear();

    EXPECT_FALSE(delegator.write(0x00000100, 0, status));
    EXPECT_TRUE(reportedAt(status, -200678, kSource, 159));
    status.clear();

    // Allowed; pending was still true from the start, so this call writes fffffdff.
    delegator.setDirection(0x00000200, 1, status);
    EXPECT_FALSE(status.isFatal());
    delegator.setDirection(0x00000200, 0, status);
    EXPECT_TRUE(reportedAt(status, -200712, kSource, 209));
    status.clear();
    // Held but not driven may become an input.
    delegator.setDirection(0x00000400, 0, status);
    EXPECT_FALSE(status.isFatal());
    EXPECT_EQ(accessor.log, (tLog{"direction fffffdff"}));
}

TEST_F(Delegator, ClearMakesHeldUndrivenLinesInputsAndBarsLinesWhoseDirectionChanged)
{
    delegator.setDirection(0x0000FFFF, 1, status);
    EXPECT_TRUE(delegator.write(0x0000FFFF, 0x00001234, status));
    delegator.setWatchdogLines(0x000000F0, 0x00000030, status);
    delegator.watchdogExpired(status);
    accessor.lines = 0x000000A0; // the watchdog's states on the lines
    accessor.log.clear();

    delegator.watchdogCleared(status);
    // (0x1234 & ~0xF0) | (0xA0 & 0xF0) = 0x12a4 takes the watchdog's states into the shadow;
    // 0xFFFF0000 | 0xC0 = 0xffff00c0 makes held undriven lines inputs, and those 0xC0 lines are
    // barred.
    EXPECT_EQ(accessor.log, (tLog{"mark", "read", "write 000012a4", "direction ffff00c0"}));
    EXPECT_EQ(delegator.getBarredLines(), 0x000000C0u);

    // No longer expired: held lines that were not barred may be written.
    EXPECT_TRUE(delegator.write(0x00000030, 0, status));
    EXPECT_FALSE(delegator.write(0x00000040, 0, status));
    EXPECT_TRUE(reportedAt(status, -201433, kSource, 172));
    status.clear();
    // Any direction change lifts the whole bar.
    delegator.setDirection(0x00010000, 0, status);
    EXPECT_EQ(delegator.getBarredLines(), 0u);
    EXPECT_TRUE(delegator.write(0x000000C0, 0, status));
}

TEST_F(Delegator, ClearBeforeAnyDirectionWasSetBarsNothing)
{
    delegator.watchdogExpired(status);
    delegator.watchdogCleared(status);
    EXPECT_EQ(delegator.getBarredLines(), 0u);
    EXPECT_TRUE(delegator.write(0xFFFFFFFF, 0, status));
}

TEST_F(Delegator, AnUnknownModeIsRefusedWithoutLiftingTheBar)
{
    delegator.setDirection(0x000000FF, 1, status);
    delegator.setWatchdogLines(0x00000001, 0, status);
    delegator.watchdogExpired(status);
    delegator.watchdogCleared(status);
    ASSERT_EQ(delegator.getBarredLines(), 0x1u);
    accessor.log.clear();

    // Mode 2 is refused before the accessor is touched, so the bar and log stay as they were.
    delegator.setDirection(0x1, 2, status);
    EXPECT_TRUE(reportedAt(status, -50006, kSource, 253));
    EXPECT_EQ(delegator.getBarredLines(), 0x1u);
    EXPECT_TRUE(accessor.log.empty());
}

TEST(DelegatorLocks, BothLocksAreOpenedAndClosed)
{
    nStandIn::resetAll();
    const long before = nStandIn::openLockObjects();
    {
        tFakeAccessor accessor;
        nQVMERLR100::tDeviceIdentity identity;
        tStatus2 status;
        tStaticDigitalPrimitiveDelegator delegator(&accessor, identity, status);
        // Two lock objects are open while the delegator lives; leaving the scope returns the count
        // to its earlier value.
        EXPECT_EQ(nStandIn::openLockObjects(), before + 2);
    }
    EXPECT_EQ(nStandIn::openLockObjects(), before);
}

} // namespace

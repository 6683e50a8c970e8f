// The two hardware accessors of the static digital groups over recording
// accessors: the exact bus accesses of reads, byte-wise writes, direction
// writes and the output selects, and the folding of the port records.

#include "qvrufp/vor3/dio/tPCIe8823ImmedDigAccessor.h"
#include "qvrufp/vor3/dio/tPCIe8823KOLImmedDigAccessor.h"

#include "standIn/callLog.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace nQVMERLP100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

// Pairs an operation with the name that each failed expectation prints, so the shared check below
// can say which one misbehaved.
struct tOperation {
    const char* name;
    std::function<void(tStatus2&)> run;
};

// Each operation, given a status that already holds an error, leaves it as it
// was, makes no access on either bus and leaves no direction write pending.
// Each starts with nothing pending and nothing recorded, so that a failure
// names the one operation that misbehaved.
template <typename tAccessor, std::size_t N>
void expectEachDoesNothingOnAnError(tAccessor& accessor, const tOperation (&operations)[N],
                                    tRecordingBusAccessor& oneBus, tRecordingBusAccessor& otherBus)
{
    for (const tOperation& operation : operations) {
        tStatus2 clean;
        // Writing the direction with a good status clears the pending flag, so a flag seen pending
        // after the operation can only come from that operation; the bus records are cleared after
        // it because this direction write itself goes out on the bus.
        accessor.writeDirection(0, clean);
        ASSERT_FALSE(accessor.isDirectionWritePending(clean)) << operation.name;
        oneBus.clear();
        otherBus.clear();

        tStatus2 failed;
        // A preset nonzero code stands for an earlier error; the operation must leave this exact
        // value, not replace it with a code of its own.
        failed.code = -50150;
        operation.run(failed);
        EXPECT_EQ(failed.code, -50150) << operation.name;
        EXPECT_TRUE(oneBus.accesses().empty()) << operation.name;
        EXPECT_TRUE(otherBus.accesses().empty()) << operation.name;
        // Asked with the clean status, since on a status that already holds an error the accessor
        // answers pending whatever its flag says.
        EXPECT_FALSE(accessor.isDirectionWritePending(clean)) << operation.name;
        // The clean status must still be free of error, which shows that the direction write at
        // the start of this round succeeded.
        EXPECT_FALSE(clean.isFatal()) << operation.name;
    }
}

class PortGroupAccessor : public ::testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        di.emplace(&diBus, &status);
        dout.emplace(&doBus, &status);
        accessor.emplace(&*di, &*dout);
        ASSERT_FALSE(status.isFatal());
    }
    // The argument is the offset of the posting read this bus records, here 0 for both blocks.
    tRecordingBusAccessor diBus{0x00};
    tRecordingBusAccessor doBus{0x00};
    tStatus2 status;
    std::optional<nQVVOR3100::tDI> di;
    std::optional<nQVVOR3100::tDO> dout;
    std::optional<tPCIe8823ImmedDigAccessor> accessor;
};

TEST_F(PortGroupAccessor, WritesTheOutputRegisterOncePerChangedByteThenPostsIt)
{
    // The register starts dirty: the first write goes out even unchanged.
    accessor->write(0, status);
    EXPECT_EQ(doBus.accesses(), (std::vector<tBusAccess>{W32(0x04, 0), postingRead(0)}));

    // Each case runs after the one before it, so its expected writes depend on the value the
    // previous case left: one cumulative 32-bit write at 0x04 per byte that differs, from the low
    // byte up, then one posting read.
    struct tCase {
        uint32_t value;
        std::vector<tBusAccess> expected;
    } cases[] = {
        {0x00000000, {postingRead(0)}},
        {0x000000A5, {W32(0x04, 0x000000A5), postingRead(0)}},
        {0x7E0000A5, {W32(0x04, 0x7E0000A5), postingRead(0)}},
        {0x11223344, {W32(0x04, 0x7E000044), W32(0x04, 0x7E003344), W32(0x04, 0x7E223344), W32(0x04, 0x11223344),
                      postingRead(0)}},
        {0xFF22334A, {W32(0x04, 0x1122334A), W32(0x04, 0xFF22334A), postingRead(0)}},
    };
    // For example, 0x11223344 after 0x7E0000A5 changes all four bytes and gives 0x7E000044,
    // 0x7E003344, 0x7E223344 and 0x11223344; 0xFF22334A after it changes only bytes 0 and 3 and
    // gives two writes; 0 after 0 gives only the posting read.
    for (const tCase& c : cases) {
        doBus.clear();
        accessor->write(c.value, status);
        EXPECT_EQ(doBus.accesses(), c.expected) << std::hex << c.value;
    }
    // Writes touch only the output block; the input block's bus stays untouched.
    EXPECT_TRUE(diBus.accesses().empty());
    EXPECT_FALSE(status.isFatal());
}

TEST_F(PortGroupAccessor, ReadIsOneReadOfTheStaticInputRegister)
{
    diBus.setReadValue(0x00, 0xCAFE0123);
    EXPECT_EQ(accessor->read(status), 0xCAFE0123u);
    EXPECT_EQ(diBus.accesses(), (std::vector<tBusAccess>{R32(0x00, 0xCAFE0123)}));
    EXPECT_TRUE(doBus.accesses().empty());

    // On a status that already holds an error, read answers all ones and the pending query answers
    // true.
    tStatus2 failed;
    failed.code = -1;
    EXPECT_EQ(accessor->read(failed), 0xFFFFFFFFu);
    EXPECT_TRUE(accessor->isDirectionWritePending(failed));
}

TEST_F(PortGroupAccessor, DoesNothingOnAStatusThatHoldsAnError)
{
    // The operations that change state, plus the two queries, which also check the answer each
    // gives on a status holding an error.
    const tOperation operations[] = {
        {"write", [&](tStatus2& s) { accessor->write(0x11223344, s); }},
        {"direction write", [&](tStatus2& s) { accessor->writeDirection(0x0000FFFF, s); }},
        {"read", [&](tStatus2& s) { EXPECT_EQ(accessor->read(s), 0xFFFFFFFFu); }},
        {"direction marked pending", [&](tStatus2& s) { accessor->markDirectionWritePending(s); }},
        {"direction pending asked", [&](tStatus2& s) { EXPECT_TRUE(accessor->isDirectionWritePending(s)); }},
    };
    expectEachDoesNothingOnAnError(*accessor, operations, diBus, doBus);
    // Nothing was stored either: the next write starts from the reset state.
    accessor->write(0x000000A5, status);
    EXPECT_EQ(doBus.accesses(), (std::vector<tBusAccess>{W32(0x04, 0x000000A5), postingRead(0)}));
}

TEST_F(PortGroupAccessor, AWriteThatFailedIsSentAgainByTheNextWriteOfTheSameValue)
{
    accessor->write(0, status);
    doBus.clear();
    // 0x00550011 after 0 differs in bytes 0 and 2, and the first of those two writes is the one
    // that fails.
    doBus.failNextAccessWith(-50152);
    accessor->write(0x00550011, status);
    // The later byte is not written once the first write failed; the posting
    // read still goes out.
    EXPECT_EQ(doBus.accesses(), (std::vector<tBusAccess>{W32(0x04, 0x00000011), postingRead(0)}));
    EXPECT_EQ(status.code, -50152);

    tStatus2 fresh;
    doBus.clear();
    // With a fresh status both bytes count as changed again, so the failed attempt left nothing
    // that would hold back the resend.
    accessor->write(0x00550011, fresh);
    EXPECT_EQ(doBus.accesses(), (std::vector<tBusAccess>{W32(0x04, 0x00000011), W32(0x04, 0x00550011),
                                                         postingRead(0)}));
    EXPECT_FALSE(fresh.isFatal());
}

TEST_F(PortGroupAccessor, DirectionIsAlwaysWrittenByteByByteAsTheComplementOfTheInputs)
{
    // A fresh accessor starts with its direction write pending.
    EXPECT_TRUE(accessor->isDirectionWritePending(status));
    // Inputs 0xFFFF00F0 give the complement 0x0000FF0F; each of the four bytes is written in turn,
    // cumulatively, at 0x08, even bytes 2 and 3 that stay 0, followed by one posting read.
    accessor->writeDirection(0xFFFF00F0, status);
    EXPECT_EQ(doBus.accesses(), (std::vector<tBusAccess>{W32(0x08, 0x0000000F), W32(0x08, 0x0000FF0F),
                                                         W32(0x08, 0x0000FF0F), W32(0x08, 0x0000FF0F),
                                                         postingRead(0)}));
    EXPECT_FALSE(accessor->isDirectionWritePending(status));
    doBus.clear();
    // The same mask again still gives four writes and a posting read: unlike the output register,
    // the direction does not skip unchanged bytes.
    accessor->writeDirection(0xFFFF00F0, status);
    EXPECT_EQ(doBus.accesses().size(), 5u);
    // Marking sets the flag again without writing the direction; the next direction write is what
    // clears it.
    accessor->markDirectionWritePending(status);
    EXPECT_TRUE(accessor->isDirectionWritePending(status));
}

TEST(LineCapabilities, FoldsFourPortRecordsOrTakesTheDefaults)
{
    tStatus2 status;
    tRecordingBusAccessor diBus, doBus;
    nQVVOR3100::tDI di(&diBus, &status);
    nQVVOR3100::tDO dout(&doBus, &status);
    tPCIe8823ImmedDigAccessor accessor(&di, &dout);
    uint32_t inputs = 0, values = 0;
    // No records and a count of 0 give the defaults: every line an input and every value 0.
    accessor.getLineCapabilities(nullptr, 0, &inputs, &values, status);
    EXPECT_EQ(inputs, 0xFFFFFFFFu);
    EXPECT_EQ(values, 0u);

    // Bits above a port's eight do not spill into the next port.
    const tDigitalPortRecord records[4] = {{1, 0x0F, 0xF0}, {1, 0x1FF, 0x3}, {0, 0, 0xFF}, {1, 0x80, 0x100}};
    // Each record's second and third fields are cut to eight bits and placed at bits 8 times the
    // port: record 1's 0x1FF yields 0xFF in bits 8-15 of the inputs, and record 3's 0x100 yields 0
    // in bits 24-31 of the values. Record 2, whose first field is 0, still contributes its 0x00
    // and 0xFF.
    accessor.getLineCapabilities(records, 4, &inputs, &values, status);
    EXPECT_EQ(inputs, 0x8000FF0Fu);
    EXPECT_EQ(values, 0x00FF03F0u);
    EXPECT_FALSE(status.isFatal());

    // Another count would read past the caller's records.
    accessor.getLineCapabilities(records, 3, &inputs, &values, status);
    EXPECT_EQ(status.code, -50003);
    // Neither bus is touched by any of the three calls: the capabilities come from the records
    // alone.
    EXPECT_TRUE(diBus.accesses().empty());
    EXPECT_TRUE(doBus.accesses().empty());
}

// The function-line accessor spans two trigger blocks, the first holding the low 16 lines and the
// second the high 16; its constructor takes a status because construction already writes to both
// blocks.
class FunctionLineAccessor : public ::testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        first.emplace(&firstBus, &status);
        second.emplace(&secondBus, &status);
        accessor.emplace(&*first, &*second, status);
        ASSERT_FALSE(status.isFatal());
    }
    // Each trigger block's posting read is at 0xDC.
    tRecordingBusAccessor firstBus{0xDC};
    tRecordingBusAccessor secondBus{0xDC};
    tStatus2 status;
    std::optional<nQVVOR3100::tTriggers> first;
    std::optional<nQVVOR3100::tTriggers> second;
    std::optional<tPCIe8823KOLImmedDigAccessor> accessor;
};

TEST_F(FunctionLineAccessor, ConstructionSelectsTheStaticOutputOfAll32Lines)
{
    std::vector<tBusAccess> expected;
    // Sixteen line selects per controller, byte writes of 0x10 from 0xBA on, cover the 32 lines,
    // and one posting read follows on each bus.
    for (uint64_t line = 0; line < 16; ++line) expected.push_back(W8(0xBA + line, 0x10));
    expected.push_back(postingRead(0xDC));
    EXPECT_EQ(firstBus.accesses(), expected);
    EXPECT_EQ(secondBus.accesses(), expected);

    // Bit 7 of a select is kept; an unchanged select is not written again.
    firstBus.clear();
    // A second accessor over the same blocks finds every select already set.
    tPCIe8823KOLImmedDigAccessor again(&*first, &*second, status);
    EXPECT_EQ(firstBus.accesses(), (std::vector<tBusAccess>{postingRead(0xDC)}));
}

TEST_F(FunctionLineAccessor, WritesAtMostTwo16BitWordsPerControllerThenPostsBoth)
{
    firstBus.clear();
    secondBus.clear();
    // Dirty since the start: the first write goes out though unchanged.
    accessor->write(0, status);
    EXPECT_EQ(firstBus.accesses(), (std::vector<tBusAccess>{W16(0xE0, 0), postingRead(0xDC)}));
    EXPECT_EQ(secondBus.accesses(), (std::vector<tBusAccess>{W16(0xE0, 0), postingRead(0xDC)}));

    // The low 16 bits go to the first controller at 0xE0 and the high 16 to the second, with one
    // cumulative 16-bit write per changed byte of each half; each controller gets its posting read
    // even when nothing was written to it.
    struct tCase {
        uint32_t value;
        std::vector<tBusAccess> first, second;
    } cases[] = {
        {0x00010000, {postingRead(0xDC)}, {W16(0xE0, 0x0001), postingRead(0xDC)}},
        {0x00010012, {W16(0xE0, 0x0012), postingRead(0xDC)}, {postingRead(0xDC)}},
        {0xAB01CD34, {W16(0xE0, 0x0034), W16(0xE0, 0xCD34), postingRead(0xDC)},
         {W16(0xE0, 0xAB01), postingRead(0xDC)}},
        {0x5501CD34, {postingRead(0xDC)}, {W16(0xE0, 0x5501), postingRead(0xDC)}},
    };
    // For example, 0xAB01CD34 after 0x00010012 changes both bytes of the low half, giving 0x0034
    // then 0xCD34, but only the upper byte of the high half, giving 0xAB01.
    for (const tCase& c : cases) {
        firstBus.clear();
        secondBus.clear();
        accessor->write(c.value, status);
        EXPECT_EQ(firstBus.accesses(), c.first) << std::hex << c.value;
        EXPECT_EQ(secondBus.accesses(), c.second) << std::hex << c.value;
    }
}

TEST_F(FunctionLineAccessor, DoesNothingOnAStatusThatHoldsAnError)
{
    firstBus.clear();
    secondBus.clear();
    // Construction is among the operations too: over a status that holds an error it writes no
    // line select.
    const tOperation operations[] = {
        {"construction", [&](tStatus2& s) { tPCIe8823KOLImmedDigAccessor again(&*first, &*second, s); }},
        {"write", [&](tStatus2& s) { accessor->write(0x12345678, s); }},
        {"direction write", [&](tStatus2& s) { accessor->writeDirection(0x0000FFFF, s); }},
        {"read", [&](tStatus2& s) { EXPECT_EQ(accessor->read(s), 0xFFFFFFFFu); }},
        {"direction marked pending", [&](tStatus2& s) { accessor->markDirectionWritePending(s); }},
        {"direction pending asked", [&](tStatus2& s) { EXPECT_TRUE(accessor->isDirectionWritePending(s)); }},
    };
    expectEachDoesNothingOnAnError(*accessor, operations, firstBus, secondBus);
    // Nothing was stored either: the next write starts from the reset state.
    accessor->write(0x00000012, status);
    EXPECT_EQ(firstBus.accesses(), (std::vector<tBusAccess>{W16(0xE0, 0x0012), postingRead(0xDC)}));
    // The second controller writes 0 as well, since both halves are still dirty from the start.
    EXPECT_EQ(secondBus.accesses(), (std::vector<tBusAccess>{W16(0xE0, 0), postingRead(0xDC)}));
}

TEST_F(FunctionLineAccessor, AWriteThatFailedIsSentAgainByTheNextWriteOfTheSameValue)
{
    accessor->write(0, status);
    firstBus.clear();
    secondBus.clear();
    firstBus.failNextAccessWith(-50152);
    // Only the first controller's first write fails, and the second controller then gets no write
    // although its half changed from 0 to 1.
    accessor->write(0x00010034, status);
    // Nothing follows the failed write but the posting reads.
    EXPECT_EQ(firstBus.accesses(), (std::vector<tBusAccess>{W16(0xE0, 0x0034), postingRead(0xDC)}));
    EXPECT_EQ(secondBus.accesses(), (std::vector<tBusAccess>{postingRead(0xDC)}));
    EXPECT_EQ(status.code, -50152);

    tStatus2 fresh;
    firstBus.clear();
    secondBus.clear();
    // With a fresh status both halves go out again.
    accessor->write(0x00010034, fresh);
    EXPECT_EQ(firstBus.accesses(), (std::vector<tBusAccess>{W16(0xE0, 0x0034), postingRead(0xDC)}));
    EXPECT_EQ(secondBus.accesses(), (std::vector<tBusAccess>{W16(0xE0, 0x0001), postingRead(0xDC)}));
    EXPECT_FALSE(fresh.isFatal());
}

TEST_F(FunctionLineAccessor, ReadsTwo16BitWordsAndDirectsBothControllers)
{
    firstBus.clear();
    secondBus.clear();
    firstBus.setReadValue(0xE0, 0x1234);
    secondBus.setReadValue(0xE0, 0xABCD);
    // The first controller's word forms the low half of the result and the second's the high half.
    EXPECT_EQ(accessor->read(status), 0xABCD1234u);
    EXPECT_EQ(firstBus.accesses(), (std::vector<tBusAccess>{R16(0xE0, 0x1234)}));
    EXPECT_EQ(secondBus.accesses(), (std::vector<tBusAccess>{R16(0xE0, 0xABCD)}));

    firstBus.clear();
    secondBus.clear();
    EXPECT_TRUE(accessor->isDirectionWritePending(status));
    // Inputs 0x00FFF00F give the complement 0xFF000FF0: the first controller gets 0x00F0 then
    // 0x0FF0 at 0xA4, the second 0x0000 then 0xFF00, each byte written even where it stays 0.
    accessor->writeDirection(0x00FFF00F, status);
    EXPECT_EQ(firstBus.accesses(), (std::vector<tBusAccess>{W16(0xA4, 0x00F0), W16(0xA4, 0x0FF0), postingRead(0xDC)}));
    EXPECT_EQ(secondBus.accesses(), (std::vector<tBusAccess>{W16(0xA4, 0x0000), W16(0xA4, 0xFF00), postingRead(0xDC)}));
    EXPECT_FALSE(accessor->isDirectionWritePending(status));
    // Either controller pending makes the group pending.
    second->markDirty(nQVVOR3100::tTriggers::kKOL_Direction_Register, &status);
    EXPECT_TRUE(accessor->isDirectionWritePending(status));
}

} // namespace

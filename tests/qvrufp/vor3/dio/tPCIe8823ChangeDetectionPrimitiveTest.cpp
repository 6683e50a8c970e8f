// The change-detection primitive over two simulated controllers: samples
// written to the stream from the interrupt path, finite acquisitions that end
// once, polled reads, stop and abort, and the refusals.

#include "qvrufp/vor3/dio/tPCIe8823ChangeDetectionPrimitive.h"

#include "nQVKRB100/tRecordingSchedulerAction.h"
#include "nQVTULV100/tRecordingOutputStream.h"
#include "platform/tStandInFixture.h"
#include "support/boundedWait.h"
#include "support/tChangeDetectionRig.h"
#include "support/tTestThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <type_traits>

using nQVMERLR100::tChangeDetectionConfiguration;
using nQVTRAW100::tStatus2;
using nTestSupport::tTestThread;

namespace {

class ChangeDetectionPrimitive : public tStandInFixture {
protected:
    void SetUp() override
    {
        tStandInFixture::SetUp();
        board = std::make_unique<nTestRig::tChangeDetectionBoard>(status);
        ASSERT_EQ(status.code, 0);
        primitive = board->primitive.get();
    }
    void TearDown() override
    {
        board.reset();
        tStandInFixture::TearDown();
    }
    // Ports 0 and 11 (first controller's lines 0-7, second's 24-31), rising
    // edges on the first controller's line 0-7, falling on the second's 24-31.
    static tChangeDetectionConfiguration twoPorts(uint32_t finite, uint64_t limit, int32_t waitMode = 0)
    {
        tChangeDetectionConfiguration c;
        c.chip0PortEnables = 0x000000FF;
        c.chip1PortEnables = 0xFF000000;
        c.chip0PortRising = 0x000000FF;
        c.chip1PortFalling = 0xFF000000;
        c.sampleSize = 2;
        c.finite = finite;
        c.sampleLimit = limit;
        c.waitMode = waitMode;
        return c;
    }
    void startStreaming(const tChangeDetectionConfiguration& c)
    {
        primitive->setConfiguration(c, status);
        primitive->setOutputStream(&stream, status);
        primitive->setEventCallback(&callback, status);
        primitive->attachInterruptHandlers(status);
        primitive->start(status);
        ASSERT_EQ(status.code, 0);
    }

    tStatus2 status;
    std::unique_ptr<nTestRig::tChangeDetectionBoard> board;
    nQVMERLP100::tPCIe8823ChangeDetectionPrimitive* primitive = nullptr;
    nQVTULV100::tRecordingOutputStream stream;
    nQVKRB100::tRecordingSchedulerAction callback;
};

TEST_F(ChangeDetectionPrimitive, FiniteAcquisitionWritesExactlyTheMatchingEdgesThenEndsOnce)
{
    startStreaming(twoPorts(1, 3));
    EXPECT_TRUE(board->chip0.source.enabled());
    EXPECT_TRUE(board->chip1.source.enabled());
    auto& chip0 = board->chip0;
    auto& chip1 = board->chip1;
    chip1.setLines(0xFF000000, 0);        // rising on the second controller: not enabled
    EXPECT_EQ(stream.sampleCount(), 0u);
    chip0.setLines(0x00000001, 0);        // rising line 0: sample 1
    chip0.setLines(0x00000000, 0);        // falling: not enabled
    chip1.setLines(0x7F000000, 0);        // falling line 31: sample 2
    chip0.setLines(0x00000100, 0);        // rising line 8: port 1 is no edge source
    chip0.setLines(0x00000180, 0);        // rising line 7: sample 3, the last
    chip0.setLines(0x00000000, 0);
    chip0.setLines(0x00000001, 0);        // after the limit: no sample
    const auto samples = stream.samples();
    ASSERT_EQ(samples.size(), 3u);
    // Each holds the ports as they are at the event: port 0, then port 11.
    EXPECT_EQ(samples[0], (std::vector<uint8_t>{0x01, 0xFF}));
    EXPECT_EQ(samples[1], (std::vector<uint8_t>{0x00, 0x7F}));
    EXPECT_EQ(samples[2], (std::vector<uint8_t>{0x80, 0x7F}));
    EXPECT_EQ(stream.finishes(), 1u);
    EXPECT_FALSE(board->chip0.source.enabled());
    EXPECT_FALSE(board->chip1.source.enabled());
    EXPECT_EQ(callback.acquired.load(), 3u);
    // An interrupt already pending: a callback, no sample, no second finish.
    chip1.pushAgain();
    board->chip1.source.dispatchStale();
    EXPECT_EQ(stream.sampleCount(), 3u);
    EXPECT_EQ(stream.finishes(), 1u);
    EXPECT_EQ(callback.acquired.load(), 4u);
    primitive->stop(status);
    primitive->detachInterruptHandlers(status);
    EXPECT_EQ(status.code, 0);
}

TEST_F(ChangeDetectionPrimitive, StaleAndTornCopiesGiveNoSample)
{
    startStreaming(twoPorts(0, 0));
    board->chip0.setLines(0x1, 0);
    ASSERT_EQ(stream.sampleCount(), 1u);
    // The same record served again: headers already processed.
    board->chip0.source.dispatchStale();
    EXPECT_EQ(stream.sampleCount(), 1u);
    EXPECT_EQ(callback.acquired.load(), 1u);
    // A copy the engine leaves torn is no snapshot.
    board->chip0.withLock([&] { board->chip0.engine.tearNextCopy(6); });
    board->chip0.setLines(0x3, 0);
    EXPECT_EQ(stream.sampleCount(), 1u);
    EXPECT_EQ(callback.acquired.load(), 1u);
    primitive->stop(status);
}

TEST_F(ChangeDetectionPrimitive, OverflowOnTheBoardIsReported)
{
    startStreaming(twoPorts(0, 0));
    // Two events, the first not yet acknowledged: the source stays disabled
    // for the first so that nothing serves it.
    board->chip0.source.enable(false, nullptr);
    board->chip0.setLines(0x1, 0);
    board->chip0.setLines(0x3, 0);
    board->chip0.source.enable(true, nullptr);
    board->chip0.source.dispatch();
    EXPECT_TRUE(primitive->clearOverflow());
    EXPECT_FALSE(primitive->clearOverflow());
    primitive->stop(status);
}

TEST_F(ChangeDetectionPrimitive, ShortStreamWriteEndsTheAcquisitionWithItsCode)
{
    stream.acceptAtMost(1);
    startStreaming(twoPorts(0, 0));
    board->chip0.setLines(0x1, 0);
    EXPECT_EQ(primitive->acquisitionStatus().code, nQVTRAW100::kChangeDetectionOverflow);
    EXPECT_EQ(stream.finishes(), 1u);
    EXPECT_EQ(stream.finalCode(), nQVTRAW100::kChangeDetectionOverflow);
    primitive->stop(status);
}

TEST_F(ChangeDetectionPrimitive, SampleSizeMustMatchTheEnabledPorts)
{
    for (uint32_t size : {0u, 1u, 3u, 12u}) {
        SCOPED_TRACE(size);
        tChangeDetectionConfiguration c = twoPorts(0, 0);
        c.sampleSize = size;
        tStatus2 local;
        primitive->setConfiguration(c, local);
        EXPECT_EQ(local.code, nQVTRAW100::kBadArgument);
    }
    tChangeDetectionConfiguration none;
    tStatus2 local;
    primitive->setConfiguration(none, local);
    EXPECT_EQ(local.code, nQVTRAW100::kBadArgument);
}

TEST_F(ChangeDetectionPrimitive, PolledFiniteAcquisitionEnds)
{
    primitive->setConfiguration(twoPorts(1, 2, 1), status);
    primitive->start(status);
    ASSERT_EQ(status.code, 0);
    EXPECT_FALSE(board->chip0.source.enabled());
    const auto deadline = std::chrono::steady_clock::now() + nTestSupport::kWaitLimit;
    auto timeLeft = [&] { return std::chrono::steady_clock::now() < deadline; };
    std::thread board0([&] {
        while (primitive->sampleCount() < 2 && timeLeft()) {
            board->chip0.togglePortLine(0);
            board->chip0.togglePortLine(0);
            // Paces the edges for the polling reader; nothing rests on its length.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    uint8_t buffer[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    // The caller's enables name more ports than a sample holds: still two bytes a slot.
    const uint8_t all[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    uint32_t read = 0;
    while (read < 2 && status.isNotFatal() && timeLeft()) {
        read += primitive->read(1, 1000, buffer + 2 * read, all, nullptr, status);
    }
    board0.join();
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(buffer[4], 0xEE);
    tStatus2 after;
    EXPECT_EQ(primitive->read(1, 0xFFFFFFFF, buffer, nullptr, nullptr, after), 0u);
    EXPECT_EQ(after.code, nQVTRAW100::kAcquisitionLimitReached);
    primitive->stop(status);
}

TEST_F(ChangeDetectionPrimitive, StopWakesAReaderWaitingForEver)
{
    primitive->setConfiguration(twoPorts(0, 0, 0), status);
    primitive->attachInterruptHandlers(status);
    primitive->start(status);
    std::atomic<bool> reading{false};
    std::atomic<bool> returned{false};
    tStatus2 readerStatus;
    tTestThread reader([&] {
        uint8_t buffer[2];
        reading = true;
        primitive->read(1, 0xFFFFFFFF, buffer, nullptr, nullptr, readerStatus);
        returned = true;
    });
    // No sample comes: whether or not the reader waits yet, only the stop ends its read.
    nTestSupport::waitUntil([&] { return reading.load(); }, "the reader reads");
    EXPECT_FALSE(returned.load());
    primitive->stop(status);
    reader.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(readerStatus.code, 0);
}

TEST_F(ChangeDetectionPrimitive, RefusalsAndGuards)
{
    uint8_t buffer[2];
    tStatus2 local;
    EXPECT_EQ(primitive->read(1, 0, nullptr, nullptr, nullptr, local), 0u);
    EXPECT_EQ(local.code, nQVTRAW100::kNotApplicable);
    tStatus2 refused1, refused2, second;
    primitive->refusedOperation1(refused1);
    primitive->refusedOperation2(refused2);
    EXPECT_EQ(refused1.code, nQVTRAW100::kUnsupportedAction);
    EXPECT_EQ(refused2.code, nQVTRAW100::kUnsupportedAction);
    EXPECT_EQ(primitive->readAvailable(second), 0u);
    EXPECT_EQ(second.code, nQVTRAW100::kStreamOperationRefused);
    // Attached before any start: a dispatch finds no owner and does nothing.
    primitive->attachInterruptHandlers(status);
    board->chip0.source.enable(true, nullptr);
    board->chip0.setLines(0x1, 0);
    EXPECT_EQ(stream.sampleCount(), 0u);
    (void)buffer;
}

// One input stream in the primitive: the conversion compiles, and it reaches
// the primitive's own functions through the sub-object the broker hands out.
static_assert(std::is_convertible_v<nQVMERLP100::tPCIe8823ChangeDetectionPrimitive*, nQVTULV100::iInputStream*>);

TEST_F(ChangeDetectionPrimitive, AsAnInputStreamItIsTheOneTheBrokerCastsTo)
{
    nQVTULV100::iInputStream* input = primitive;
    EXPECT_EQ(static_cast<void*>(input), primitive->___OBRLIXDynamicCast(nQVTULV100::iInputStream::___classID));
    tStatus2 second, noBuffer;
    EXPECT_EQ(input->readAvailable(second), 0u);
    EXPECT_EQ(second.code, nQVTRAW100::kStreamOperationRefused);
    EXPECT_EQ(input->read(1, 0, nullptr, nullptr, nullptr, noBuffer), 0u);
    EXPECT_EQ(noBuffer.code, nQVTRAW100::kNotApplicable);
}

TEST_F(ChangeDetectionPrimitive, StartStopAndAbortWhileTheBoardFiresEdges)
{
    std::atomic<bool> done{false};
    std::thread edges([&] {
        while (!done.load()) {
            board->chip0.togglePortLine(0);
            board->chip1.togglePortLine(31);
        }
    });
    for (int round = 0; round < 40; ++round) {
        startStreaming(twoPorts(0, 0));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (round % 3 == 0) primitive->abort(status);
        primitive->stop(status);
        const std::size_t atStop = stream.sampleCount();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        EXPECT_EQ(stream.sampleCount(), atStop);
        primitive->detachInterruptHandlers(status);
        ASSERT_EQ(status.code, 0);
    }
    done = true;
    edges.join();
}

} // namespace

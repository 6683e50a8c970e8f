// The hardware-timed single-point output controller through the status-push
// memory (on a recording endpoint accessor) and the owner's event: the exact
// configure, start and stop sequences, the three waits against a trailer the
// test steps as the chip would, late updates, time-outs, aborts and the
// refusals before configure.

#include "qvvor3/tHollinOutputHWTSPController.h"

#include "platform/tStandInFixture.h"
#include "platformLayer/iSync.h"
#include "platformLayer/timeServices.h"
#include "support/boundedWait.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"
#include "support/tWaitWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

using tAccesses = std::vector<tBusAccess>;
const char* const kSource = "qvvor3/tHollinOutputHWTSPController";

class OutputHWTSPController : public tStandInFixture {
protected:
    // Group 3 with one data entry: words 48 (header) to 51 (trailer).
    static constexpr uint32_t kGroup = 3;
    static constexpr uint32_t kFirstDataWord = 49;
    static constexpr uint32_t kTrailer = 51;

    void SetUp() override
    {
        tStandInFixture::SetUp();
        event = syncOpen({1, 2, 12, 0, 0}, nullptr);
        memory.allocate(704, false, status, 0);
        push.setMemory(&memory, status);
        table = static_cast<volatile uint32_t*>(memory.mapToKernel(status));
        ASSERT_EQ(status.code, 0);
        watch = std::make_unique<tWaitWatch>(event);
        output = makeController();
        bus.clear();
    }
    void TearDown() override
    {
        output.reset();
        watch.reset();
        syncClose(event, nullptr);
        nStandIn::useRealClock();
        tStandInFixture::TearDown();
    }

    // On the watched event, with a time-out: a push the wait missed fails the
    // test instead of hanging it.
    std::unique_ptr<tHollinOutputHWTSPController> makeController()
    {
        auto controller = std::make_unique<tHollinOutputHWTSPController>(&push, kGroup, watch.get());
        controller->setTimeout(kWaitLimitMs, &status);
        return controller;
    }

    // The owner's data entry, configure and start.
    void startRunning(uint32_t waitMode)
    {
        push.addEntry(kGroup, 3, 0x544, status);
        output->settings().waitMode = waitMode;
        output->configure(&status);
        output->start(&status);
        ASSERT_EQ(status.code, 0);
        bus.clear();
    }

    void store(uint32_t word, uint32_t value)
    {
        std::atomic_ref<uint32_t>(*const_cast<uint32_t*>(table + word)).store(value, std::memory_order_release);
    }
    // One push of the chip: the value, then the trailer one step on.
    void pushUpdate(uint32_t value)
    {
        store(kFirstDataWord, value);
        store(kTrailer, table[kTrailer] + 1);
    }
    // The chip's push from another thread once the owner waits, with the
    // owner's sample-clock signal.
    std::thread pushOnceWaiting(uint32_t value)
    {
        watch->rearm();
        return std::thread([this, value] {
            watch->awaitWaiting();
            pushUpdate(value);
            event->release(0);
        });
    }
    uint32_t waitWhilePushing(uint32_t value)
    {
        std::thread chip = pushOnceWaiting(value);
        const uint32_t result = output->waitForSampleClock(&status);
        chip.join();
        return result;
    }

    tRecordingBusAccessor bus{0x2200};
    tStatus2 status;
    tVorEndpointRegMap endpoint{&bus, &status};
    tStatusPushMemoryManager push{true, &endpoint, status};
    tVOR3PageList memory;
    volatile uint32_t* table = nullptr;
    iSync* event = nullptr;
    std::unique_ptr<tWaitWatch> watch;   // stands in for the event with the controllers
    std::unique_ptr<tHollinOutputHWTSPController> output;
};

TEST_F(OutputHWTSPController, ConfigureStartAndStopSequences)
{
    tHollinOutputHWTSPController controller(&push, kGroup, event);
    push.addEntry(kGroup, 3, 0x544, status);
    bus.clear();
    controller.configure(&status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(bus.accesses(), (tAccesses{W32(0x2464, 0x0)}));   // the terminating entry after the owner's

    table[kFirstDataWord] = 0x77;
    table[kTrailer] = 0x5;
    bus.clear();
    controller.start(&status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(bus.accesses(), (tAccesses{W32(0x2004, 0x1), W32(0x208C, 0x2), R32(0x208C, 0x0), W32(0x208C, 0x1)}));
    for (uint32_t w = 48; w <= kTrailer; ++w) EXPECT_EQ(table[w], 0u) << w;

    bus.clear();
    controller.stop(&status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(bus.accesses(), (tAccesses{W32(0x208C, 0x2), W32(0x2004, 0x2)}));

    uint32_t offset = 0;
    EXPECT_EQ(controller.getPushedStatusWord(offset, &status), &memory);
    EXPECT_EQ(offset, 3u * 16 * 4);
}

TEST_F(OutputHWTSPController, ABadWaitModeAddsNoEntryAndNothingWorksBeforeConfigure)
{
    tHollinOutputHWTSPController controller(&push, kGroup, event);
    tStatus2 s;
    EXPECT_EQ(controller.getPushedValue(&s), 0u);
    EXPECT_TRUE(reportedAt(s, -50150, kSource, 0));
    s.clear();
    EXPECT_EQ(controller.waitForSampleClock(&s), 0u);
    EXPECT_TRUE(reportedAt(s, -50150, kSource, 0));
    s.clear();

    controller.settings().waitMode = 7;
    controller.configure(&s);
    EXPECT_TRUE(reportedAt(s, -50003, kSource, 144));
    s.clear();
    EXPECT_EQ(controller.waitForSampleClock(&s), 0u);
    EXPECT_EQ(s.code, -50150);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(OutputHWTSPController, TheFirstWaitIsNotLateAndEachWaitReturnsThePushedValue)
{
    for (uint32_t mode : {0u, 1u, 2u}) {
        SCOPED_TRACE(mode);
        auto controller = makeController();
        controller->settings().waitMode = mode;
        controller->settings().lateThreshold = 0;
        push.addEntry(kGroup, 3, 0x544, status);
        controller->configure(&status);
        controller->start(&status);
        EXPECT_EQ(controller->getPushedValue(&status), 0u);   // counted: the threshold is passed
        std::thread chip = pushOnceWaiting(0xAB00 + mode);
        EXPECT_EQ(controller->waitForSampleClock(&status), 0xAB00 + mode);
        chip.join();
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(controller->getLastTrailerByte(), 1u);
        controller->stop(&status);
    }
}

TEST_F(OutputHWTSPController, AWaitThatBeginsAfterTheTrailerMovedIsLate)
{
    const struct {
        uint32_t mode, lateAsWarning;
        int32_t code;
        uint32_t line;
    } cases[] = {
        {0, 0, -209802, 64}, {1, 1, 209802, 60}, {2, 0, -209802, 64}, {2, 1, 209802, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto controller = makeController();
        controller->settings().waitMode = c.mode;
        controller->settings().lateAsWarning = c.lateAsWarning;
        controller->settings().lateThreshold = 0;
        push.addEntry(kGroup, 3, 0x544, status);
        controller->configure(&status);
        controller->start(&status);
        controller->getPushedValue(&status);
        pushUpdate(1);   // a sample clock passed before the owner waits
        std::thread chip = pushOnceWaiting(2);
        tStatus2 s;
        const uint32_t value = controller->waitForSampleClock(&s);
        chip.join();
        EXPECT_TRUE(reportedAt(s, c.code, kSource, c.line));
        if (c.mode != 2) {
            EXPECT_EQ(value, 2u);
        }
        controller->stop(&status);
    }
}

TEST_F(OutputHWTSPController, LateUpdatesAreReportedOnlyPastTheThreshold)
{
    startRunning(0);
    output->settings().lateThreshold = 100;
    for (int i = 0; i < 100; ++i) output->getPushedValue(&status);
    EXPECT_EQ(output->getUpdateCount(), 100u);
    pushUpdate(1);
    waitWhilePushing(2);   // late, but only 100 updates counted
    EXPECT_EQ(status.code, 0);

    output->getPushedValue(&status);
    output->getPushedValue(&status);
    EXPECT_EQ(output->getUpdateCount(), 101u);   // stops at the threshold + 1
    pushUpdate(3);
    waitWhilePushing(4);
    EXPECT_TRUE(reportedAt(status, -209802, kSource, 64));

    // A warning goes only into a status holding 0.
    status.clear();
    status.code = 50;
    output->settings().lateAsWarning = 1;
    pushUpdate(5);
    waitWhilePushing(6);
    EXPECT_EQ(status.code, 50);
}

TEST_F(OutputHWTSPController, InEventModeTheLastTrailerByteIsTheEntryBytePlusOne)
{
    startRunning(2);
    store(kTrailer, 0xFF);
    watch->rearm();
    std::thread chip([&] {
        watch->awaitEventWait();
        store(kTrailer, 0x102);   // the group moved on further
        event->release(0);
    });
    output->waitForSampleClock(&status);
    chip.join();
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(output->getLastTrailerByte(), 0u);
}

TEST_F(OutputHWTSPController, TimeOutsInEachMode)
{
    nStandIn::useTestClock(1000000);   // 1 ms per reading
    const struct {
        uint32_t mode, line;
    } cases[] = {{0, 277}, {1, 328}, {2, 384}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        startRunning(c.mode);
        output->setTimeout(5, &status);
        tStatus2 s;
        EXPECT_EQ(output->waitForSampleClock(&s), 0u);
        EXPECT_TRUE(reportedAt(s, -200474, kSource, c.line));
        output->stop(&status);
    }
}

TEST_F(OutputHWTSPController, AnAbortEndsTheWaitAsEachModeSays)
{
    // Spinning modes: from another thread; the wait ends with the late check
    // and the first data word.
    for (uint32_t mode : {0u, 1u}) {
        startRunning(mode);
        store(kFirstDataWord, 0x99);
        watch->rearm();
        std::thread aborter([&] {
            watch->awaitSpinning();
            output->abortWait();
        });
        EXPECT_EQ(output->waitForSampleClock(&status), 0x99u);
        aborter.join();
        EXPECT_EQ(status.code, 0);
        output->stop(&status);
    }
    // The event mode: an abort before the wait returns 0 with no report.
    startRunning(2);
    store(kFirstDataWord, 0x99);
    output->abortWait();
    EXPECT_EQ(output->waitForSampleClock(&status), 0u);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(output->getLastTrailerByte(), 0u);
}

TEST_F(OutputHWTSPController, AStatusHoldingAnErrorDoesNothing)
{
    startRunning(0);
    tStatus2 failed;
    failed.code = -1;
    output->configure(&failed);
    output->start(&failed);
    output->stop(&failed);
    EXPECT_EQ(output->getPushedValue(&failed), 0u);
    EXPECT_EQ(output->waitForSampleClock(&failed), 0u);
    EXPECT_EQ(output->getUpdateCount(), 0u);
    EXPECT_EQ(failed.code, -1);
    EXPECT_TRUE(bus.accesses().empty());
}

} // namespace

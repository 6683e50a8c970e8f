// The hardware-timed single-point input controller over a test DMA channel
// and reserver, a stream circuit map on a recording accessor, the status-push
// memory on another, and a host ring the test fills as the channel would:
// the ring's geometry, the exact configure, start and stop sequences, reads
// that find their record, missed samples, failed waits that keep the reader's
// position, aborts from another thread, and the undo paths.

#include "qvvor3/tHollinInputHWTSPController.h"

#include "platform/tStandInFixture.h"
#include "platformLayer/iSync.h"
#include "platformLayer/timeServices.h"
#include "standIn/callLog.h"
#include "support/boundedWait.h"
#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"
#include "support/tWaitWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVMERLR100::nQVMIRL000::tDMAConfiguration;
using nQVTRAW100::tStatus2;

namespace {

using tAccesses = std::vector<tBusAccess>;
using tLog = std::vector<std::string>;
// The place the controller reports its own errors from; time-outs from the polling timer carry a
// different place.
const char* const kSource = "qvvor3/tHollinInputHWTSPController";

// Logs its calls into the log it shares with the reserver, so the tests can check the order of
// attach, link, status and release calls across both objects.
class tTestChannel final : public iVOR3_DMAChannel {
public:
    explicit tTestChannel(tLog& log) : log_(log) {}

    void handleDMAInterrupt(uint32_t) override {}
    void attachObserver(iVOR3_DMAEventObserver* o, tStatus2& s) override
    {
        log_.push_back("attachObserver");
        observer = o;
    }
    void detachObserver(tStatus2&) override
    {
        log_.push_back("detachObserver");
        observer = nullptr;
    }
    uint64_t readPosition(tStatus2&) override { return 0; }
    void sendCommand4() override {}
    bool isLinked(tStatus2&) override
    {
        log_.push_back("isLinked");
        return linked;
    }
    // Does nothing once the status is fatal; otherwise it keeps the link and reports itself as
    // linked until a test clears the flag, which is what the stop sequence polls on.
    void startWithLink(const tLink& link, bool startFlag, tStatus2& s) override
    {
        if (s.isFatal()) return;
        log_.push_back(startFlag ? "startWithLink(start)" : "startWithLink");
        started = link;
        linked = true;
    }
    void sendStopCommand(tStatus2&) override {}
    void setLimit(uint64_t limit, tStatus2&) override
    {
        limits.push_back(limit);
        limitsSet.fetch_add(1);
    }
    // The default 0x4000 is the value that lets start finish its running poll; when a test sets 0,
    // start runs into the polling timer's time-out.
    uint32_t readStatus() override
    {
        log_.push_back("readStatus");
        return statusValue;
    }
    uint32_t getChannelNumber() override { return 0x405; }

    iVOR3_DMAEventObserver* observer = nullptr;
    tLink started{};
    bool linked = false;
    uint32_t statusValue = 0x4000;
    std::vector<uint64_t> limits;
    std::atomic<unsigned> limitsSet{0};   // for another thread: the event data wait is about to wait

private:
    tLog& log_;
};

class tTestReserver final : public iVOR3_DMAChannelReserver {
public:
    tTestReserver(iVOR3_DMAChannel* channel, tLog& log) : channel_(channel), log_(log) {}
    iVOR3_DMAChannel* reserveChannel(tStatus2& s) override
    {
        log_.push_back("reserveChannel");
        // A set failure code makes the reservation report at the test's own place and hand back no
        // channel, so the controller must not attach or release anything.
        if (failWith != 0) {
            nQVTRAW100::reportAt(s, failWith, {"test/reserver", 1});
            return nullptr;
        }
        return channel_;
    }
    void releaseChannel(iVOR3_DMAChannel* channel) override
    {
        // A release of any channel other than the one it handed out is logged differently, so
        // handing back the wrong channel shows up in the log comparison.
        log_.push_back(channel == channel_ ? "releaseChannel" : "releaseChannel(other)");
    }
    int32_t failWith = 0;

private:
    iVOR3_DMAChannel* channel_;
    tLog& log_;
};

class tTestResolver final : public iInputHWTSPErrorResolver {
public:
    struct tCall {
        uint32_t word, counter, records;
        bool operator==(const tCall&) const = default;
    };
    void resolveError(uint32_t word, uint32_t counter, uint32_t records, tStatus2* s) override
    {
        calls.push_back({word, counter, records});
        // A set error code is added after the call is recorded; the tests use it to show the
        // resolver's code replacing a time-out.
        if (addError != 0) nQVTRAW100::reportAt(s, addError, {"test/resolver", 7});
    }
    std::vector<tCall> calls;
    int32_t addError = 0;
};

class InputHWTSPController : public tStandInFixture {
protected:
    static constexpr uint32_t kGroup = 2;
    // With group 2 this is 2 * 16 + 1 = 33, so the counter word the controller reads is at byte
    // 132 of the mapped table.
    static constexpr uint32_t kFirstDataWord = kGroup * 16 + 1;   // of the push table, in words

    void SetUp() override
    {
        tStandInFixture::SetUp();
        // The FIFO-size register is read at construction; 64 bytes with 12-byte samples makes
        // 16-byte records, so the ring holds 4 records in 64 bytes.
        stream.setReadValue(0x814, 64);
        sampleEvent = syncOpen({1, 2, 12, 0, 0}, nullptr);
        // The watch wraps the sample event so that test threads can learn when the controller has
        // begun spinning or waiting.
        watch = std::make_unique<tWaitWatch>(sampleEvent);
        pushMemory.allocate(704, false, status, 0);
        push.setMemory(&pushMemory, status);
        table = static_cast<volatile uint32_t*>(pushMemory.mapToKernel(status));
        ASSERT_EQ(status.code, 0);
    }
    void TearDown() override
    {
        // The controller goes first, because it still holds the watch and the event that are
        // released after it.
        controller.reset();
        watch.reset();
        syncClose(sampleEvent, nullptr);
        nStandIn::useRealClock();
        tStandInFixture::TearDown();
    }

    void build(uint32_t sampleBytes = 12)
    {
        // Built with the reserver, so the controller reserves and releases its channel itself; the
        // 24 enters the transfer limit, gcd(12 + 4, 24) = 8.
        controller = std::make_unique<tHollinInputHWTSPController>(&push, kGroup, &resolver, &reserver, &map, 256, 24,
                                                                   watch.get(), &dmaConfiguration, &status);
        // Set before reservation, because reserving computes the ring from the sample size.
        controller->settings().sampleBytes = sampleBytes;
    }

    // Reserved, a ring buffer of exactly the ring, configured, the owner's
    // data entry added and started; the records cleared.
    void startRunning(uint32_t sampleWaitMode = 0, uint32_t dataWaitMode = 0)
    {
        build();
        controller->reserveDMAChannel(&status);
        ring.allocate(controller->getRingBytes(), false, status, 0);
        controller->setBuffer(ring, &status);
        controller->settings().sampleWaitMode = sampleWaitMode;
        controller->settings().dataWaitMode = dataWaitMode;
        controller->configure(&status);
        // The owner's entry must exist before start, which appends its terminating entry after it.
        push.addEntry(kGroup, 3, 0x544, status);
        controller->start(&status);
        ASSERT_EQ(status.code, 0);
        records = static_cast<unsigned char*>(ring.mapToKernel(status));
        stream.clear();
        endpointBus.clear();
        log.clear();
    }

    void pushWord(uint32_t word)
    {
        // A release store through an atomic reference, so a controller waiting on another thread
        // sees the counter word; the cast only removes the volatile.
        std::atomic_ref<uint32_t>(*const_cast<uint32_t*>(table + kFirstDataWord)).store(word, std::memory_order_release);
    }
    // A record of three u32 sample words and its counter word, 16 bytes.
    void writeRecord(uint32_t slot, uint32_t counter, uint32_t a, uint32_t b, uint32_t c)
    {
        // The three sample words are plain stores; the counter goes last with release, so a reader
        // that sees the new counter also sees the sample words.
        auto* words = reinterpret_cast<uint32_t*>(records + slot * 16);
        words[0] = a;
        words[1] = b;
        words[2] = c;
        std::atomic_ref<uint32_t>(words[3]).store(counter, std::memory_order_release);
    }

    tRecordingBusAccessor stream{0x800};
    tRecordingBusAccessor endpointBus{0x2200};
    tStatus2 status;
    tStreamCircuitRegMap map{&stream, &status};
    tVorEndpointRegMap endpoint{&endpointBus, &status};
    tStatusPushMemoryManager push{true, &endpoint, status};
    tVOR3PageList pushMemory;
    volatile uint32_t* table = nullptr;
    tDMAConfiguration dmaConfiguration{2, nullptr};
    tLog log;
    tTestChannel channel{log};
    tTestReserver reserver{&channel, log};
    tTestResolver resolver;
    iSync* sampleEvent = nullptr;
    std::unique_ptr<tWaitWatch> watch;   // stands in for the sample event with the controller
    tVOR3PageList ring;
    unsigned char* records = nullptr;
    std::unique_ptr<tHollinInputHWTSPController> controller;
};

TEST_F(InputHWTSPController, RingGeometryIsComputedWithoutOverflowAndRefusedWhenItDoesNotFit)
{
    const struct {
        uint32_t sampleBytes, fifo;
        int32_t code;
        uint32_t records, ringBytes;
    } cases[] = {
        {12, 64, 0, 4, 64},
        {60, 64, 0, 1, 64},
        {28, 100, 0, 4, 128},
        {12, 0, 0, 1, 16},
        {0xFFFFFFF8, 16, 0, 1, 0xFFFFFFFC},
        {0xFFFFFFFF, 64, -50150, 0, 0},         // never set by the owner
        {0xFFFFFFFC, 64, -50175, 0, 0},         // the record alone does not fit 32 bits
        {12, 0xFFFFFFFF, -50175, 0, 0},         // an absent device's FIFO size: 2^28 records of 16 bytes
        {13, 64, -50003, 0, 0},                 // the counter word would not be a whole u32
    };
    // Each case builds a controller with the channel passed in directly, then reads back the FIFO
    // size that was set for it.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sampleBytes << " bytes, FIFO " << c.fifo);
        stream.setReadValue(0x814, c.fifo);
        tStatus2 s;
        tHollinInputHWTSPController input(&push, kGroup, &resolver, &channel, &map, 256, 24, sampleEvent,
                                          &dmaConfiguration, &s);
        ASSERT_EQ(s.code, 0);
        EXPECT_EQ(input.getFifoSize(), c.fifo);
        input.settings().sampleBytes = c.sampleBytes;
        input.computeRingSize(&s);
        EXPECT_EQ(s.code, c.code);
        if (c.code == 0) {
            EXPECT_EQ(input.getRecordCount(), c.records);
            EXPECT_EQ(input.getRingBytes(), c.ringBytes);
        } else {
            // A refused computation keeps the values set at construction: one record and no ring
            // bytes.
            EXPECT_EQ(input.getRecordCount(), 1u);   // left as it was
            EXPECT_EQ(input.getRingBytes(), 0u);
        }
    }
}

TEST_F(InputHWTSPController, ReservingProgramsThePeerStreamNumberAttachesAndComputesTheRing)
{
    build();
    EXPECT_EQ(stream.accesses(), (tAccesses{R32(0x814, 64)}));
    stream.clear();
    controller->reserveDMAChannel(&status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(log, (tLog{"reserveChannel", "attachObserver"}));
    EXPECT_EQ(channel.observer, controller.get());
    // Channel number 0x405 keeps its low ten bits, 0x005, and these are shifted left by 12, which
    // gives 0x5000.
    EXPECT_EQ(stream.accesses(), (tAccesses{W32(0x904, 0x5000)}));   // channel 0x405: its low ten bits
    EXPECT_EQ(controller->getRecordCount(), 4u);
    EXPECT_EQ(controller->getRingBytes(), 64u);

    // Released: detached and given back, also after an error.
    tStatus2 failed;
    // Release is an undo path: it runs on a status that holds an error and leaves that code as it
    // is.
    failed.code = -1;
    controller->releaseDMAChannel(&failed);
    EXPECT_EQ(failed.code, -1);
    EXPECT_EQ(log, (tLog{"reserveChannel", "attachObserver", "detachObserver", "releaseChannel"}));
    EXPECT_EQ(channel.observer, nullptr);
    EXPECT_EQ(controller->getChannel(), nullptr);
    // After release the record count is 0, so any later configure or buffer call refuses until the
    // channel is reserved again.
    EXPECT_EQ(controller->getRecordCount(), 0u);
}

TEST_F(InputHWTSPController, AFailedReservationGivesTheChannelBackDetachedFirst)
{
    // 0xFFFFFFFF marks a sample size that was never set, so the ring computation fails after
    // attaching; the channel is then detached before it is given back.
    build(0xFFFFFFFF);   // the ring cannot be computed
    controller->reserveDMAChannel(&status);
    EXPECT_EQ(status.code, -50150);
    EXPECT_EQ(log, (tLog{"reserveChannel", "attachObserver", "detachObserver", "releaseChannel"}));
    EXPECT_EQ(channel.observer, nullptr);
    EXPECT_EQ(controller->getChannel(), nullptr);

    log.clear();
    status.clear();
    reserver.failWith = -50103;
    controller->reserveDMAChannel(&status);
    EXPECT_EQ(status.code, -50103);
    // A reservation that itself fails leaves nothing to attach, detach or release.
    EXPECT_EQ(log, (tLog{"reserveChannel"}));
}

TEST_F(InputHWTSPController, DestroyedWhileAttachedItDetachesAndGivesTheChannelBack)
{
    const long locks = nStandIn::openLockObjects();
    build();
    controller->reserveDMAChannel(&status);
    ASSERT_EQ(status.code, 0);
    // Reserving opens one lock object, and destroying the controller closes it again, which brings
    // the count back.
    EXPECT_EQ(nStandIn::openLockObjects(), locks + 1);   // its data event
    controller.reset();
    EXPECT_EQ(log, (tLog{"reserveChannel", "attachObserver", "detachObserver", "releaseChannel"}));
    EXPECT_EQ(channel.observer, nullptr);
    EXPECT_EQ(nStandIn::openLockObjects(), locks);

    // A channel given at construction is detached but not given back.
    log.clear();
    {
        tHollinInputHWTSPController input(&push, kGroup, &resolver, &channel, &map, 256, 24, sampleEvent,
                                          &dmaConfiguration, &status);
        input.settings().sampleBytes = 12;
        input.reserveDMAChannel(&status);
    }
    EXPECT_EQ(log, (tLog{"attachObserver", "detachObserver"}));
}

TEST_F(InputHWTSPController, ADataEventThatCannotBeCreatedIsReported)
{
    {
        // The first lock object created fails, so construction reports -52000 while the controller
        // is still built.
        nStandIn::tFailureSpan fail(nStandIn::tFailKind::lockObject, 1);
        build();
    }
    EXPECT_TRUE(reportedAt(status, -52000, kSource, 0));
    // Without a data event, abortWait must still be callable.
    controller->abortWait();   // nothing to signal but the sample event
}

TEST_F(InputHWTSPController, ConfigureSavesAndReplacesTheStreamSettingsAndRestorePutsThemBack)
{
    build();
    controller->reserveDMAChannel(&status);
    // These are the three stream settings that configure reads, changes and later puts back.
    stream.setReadValue(0x81C, 0xABCD0000);
    stream.setReadValue(0x828, 0x00000103);
    stream.setReadValue(0x820, 0x00000005);
    stream.clear();
    controller->configure(&status);
    EXPECT_EQ(status.code, 0);
    // The transfer limit's low half: gcd(12 + 4, 24) = 8.
    const tAccesses configureSequence{R32(0x81C, 0xABCD0000), W32(0x81C, 0xABCD0008), R32(0x828, 0x103),
                                      W32(0x828, 0x100),      R32(0x820, 0x5),        W32(0x820, 0x80000005),
                                      W32(0x838, 0x0),        postingRead(0x800)};
    EXPECT_EQ(stream.accesses(), configureSequence);

    // A second configure reads the replaced values but keeps the originals.
    stream.setReadValue(0x81C, 0xABCD0008);
    stream.setReadValue(0x828, 0x100);
    stream.setReadValue(0x820, 0x80000005);
    controller->configure(&status);
    stream.clear();

    // The restore is an undo path: it runs on a status holding an error.
    tStatus2 failed;
    failed.code = -7;
    controller->restoreStreamSettings(&failed);
    EXPECT_EQ(failed.code, -7);
    // The restore writes the saved values in a different order from the one configure used, 0x828,
    // 0x820 and then 0x81C, and ends with a posting read.
    EXPECT_EQ(stream.accesses(),
              (tAccesses{W32(0x828, 0x103), W32(0x820, 0x5), W32(0x81C, 0xABCD0000), postingRead(0x800)}));
}

TEST_F(InputHWTSPController, ConfigureRefusesBadModesAndARingThatDoesNotMatchWithoutTouchingARegister)
{
    build();
    controller->reserveDMAChannel(&status);
    stream.clear();
    const struct {
        uint32_t sampleMode, dataMode, sampleBytes;
        int32_t code;
        uint32_t line;
    } cases[] = {
        {3, 0, 12, -50003, 637},
        {0, 5, 12, -50003, 655},
        {0, 0, 28, -50150, 668},   // sample bytes changed after the ring was computed
    };
    // Each refusal is reported at its own place before any register access, which is why the
    // access list stays empty.
    for (const auto& c : cases) {
        controller->settings().sampleWaitMode = c.sampleMode;
        controller->settings().dataWaitMode = c.dataMode;
        controller->settings().sampleBytes = c.sampleBytes;
        tStatus2 s;
        controller->configure(&s);
        EXPECT_TRUE(reportedAt(s, c.code, kSource, c.line));
    }
    // Releasing sets the ring to zero, so even the valid 12-byte sample size is refused with
    // -50150 at the ring check.
    controller->releaseDMAChannel(&status);   // no ring at all
    controller->settings().sampleBytes = 12;
    tStatus2 s;
    controller->configure(&s);
    EXPECT_TRUE(reportedAt(s, -50150, kSource, 668));
    EXPECT_TRUE(stream.accesses().empty());
}

TEST_F(InputHWTSPController, NothingIsZeroFilledOrReadThroughARingThatWasNeverSetOrIsTooShort)
{
    build();
    tVOR3PageList shortBuffer;
    shortBuffer.allocate(48, false, status, 0);
    // The ring size is still 0, so the buffer is refused with -50150; after reservation, 48 bytes
    // is too short for the 64-byte ring and gives -50007.
    controller->setBuffer(shortBuffer, &status);   // before the ring is known
    EXPECT_TRUE(reportedAt(status, -50150, kSource, 0));
    status.clear();

    controller->reserveDMAChannel(&status);
    controller->setBuffer(shortBuffer, &status);   // 48 bytes for a 64-byte ring
    EXPECT_TRUE(reportedAt(status, -50007, kSource, 0));
    status.clear();
    controller->configure(&status);
    ASSERT_EQ(status.code, 0);
    stream.clear();
    endpointBus.clear();
    log.clear();

    uint16_t values[1] = {};
    // No buffer was ever accepted, so start, a read and the sample-clock wait each refuse with
    // -50150 and touch no bus, channel or push memory.
    const std::vector<std::function<void(tStatus2*)>> calls = {
        [&](tStatus2* s) { controller->start(s); },
        [&](tStatus2* s) { EXPECT_FALSE(controller->readSample(values, 0, s)); },
        [&](tStatus2* s) { controller->waitForNextSampleClock(s); },
    };
    for (const auto& call : calls) {
        tStatus2 s;
        call(&s);
        EXPECT_EQ(s.code, -50150);
    }
    EXPECT_TRUE(stream.accesses().empty());
    EXPECT_TRUE(endpointBus.accesses().empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(InputHWTSPController, StartAndStopSequences)
{
    build();
    controller->reserveDMAChannel(&status);
    ring.allocate(64, false, status, 0);
    controller->setBuffer(ring, &status);
    controller->configure(&status);
    push.addEntry(kGroup, 3, 0x544, status);
    records = static_cast<unsigned char*>(ring.mapToKernel(status));
    // Every ring byte and the counter word are left non-zero, so the checks after start show that
    // start clears them.
    std::memset(records, 0xA5, 64);
    table[kFirstDataWord] = 0x12345678;
    stream.clear();
    endpointBus.clear();
    log.clear();

    controller->start(&status);
    ASSERT_EQ(status.code, 0);
    // Start writes three control values to stream register 0x800 and then the ring size, 64, to
    // 0x810.
    EXPECT_EQ(stream.accesses(), (tAccesses{W32(0x800, 0x4), W32(0x800, 0x1), W32(0x800, 0x100), W32(0x810, 64)}));
    // The terminating entry after the owner's one, then the group started.
    EXPECT_EQ(endpointBus.accesses(),
              (tAccesses{W32(0x2444, 0x0), W32(0x2004, 0x1), W32(0x2088, 0x2), R32(0x2088, 0x0), W32(0x2088, 0x1)}));
    // The channel is started with its start flag, then its status is read once; the default 0x4000
    // ends the poll at the first read.
    EXPECT_EQ(log, (tLog{"startWithLink(start)", "readStatus"}));
    EXPECT_NE(channel.started.address, 0u);
    EXPECT_NE(channel.started.byteCount, 0u);
    for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(records[i], 0) << i;
    EXPECT_EQ(table[kFirstDataWord], 0u);
    EXPECT_EQ(controller->getBytePosition(), 0u);

    stream.clear();
    endpointBus.clear();
    log.clear();
    // Stop writes 0x800 to the control register and polls it until it reads 0x400; once unlinked,
    // the push group is stopped through 0x2088 and 0x2004.
    stream.setReadValue(0x800, 0x400);
    channel.linked = false;
    controller->stop(&status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(stream.accesses(), (tAccesses{W32(0x800, 0x800), R32(0x800, 0x400)}));
    EXPECT_EQ(log, (tLog{"isLinked"}));
    EXPECT_EQ(endpointBus.accesses(), (tAccesses{W32(0x2088, 0x2), W32(0x2004, 0x2)}));
}

TEST_F(InputHWTSPController, StartAndStopTimeOuts)
{
    nStandIn::useTestClock(1000000);   // 1 ms per reading
    startRunning();
    // Register 0x800 never reads 0x400, so the polling timer reports its time-out and the channel
    // is never asked.
    controller->stop(&status);   // the stream never reports stopped
    EXPECT_TRUE(reportedAt(status, -50152, "qvvor3/tHardwarePollingTimer", 62));
    EXPECT_TRUE(log.empty());

    status.clear();
    stream.clear();
    endpointBus.clear();
    stream.setReadValue(0x800, 0x400);
    channel.linked = true;   // never unlinks
    controller->stop(&status);
    // The stream stops but the channel stays linked, so stop reports -50400 after several isLinked
    // polls and leaves the push group running.
    EXPECT_TRUE(reportedAt(status, -50400, kSource, 835));
    EXPECT_GT(log.size(), 2u);
    EXPECT_TRUE(endpointBus.accesses().empty());   // the push group is left running

    // A channel that never reports running: no further command.
    tStatus2 fresh;
    // The push group is disabled and its entry added again, so that start can run once more.
    push.disableGroup(kGroup, fresh);
    push.addEntry(kGroup, 3, 0x544, fresh);
    channel.statusValue = 0;
    stream.clear();
    controller->start(&fresh);
    EXPECT_TRUE(reportedAt(fresh, -50152, "qvvor3/tHardwarePollingTimer", 62));
    // When the channel never reports running, start stops after its first two control writes, with
    // no 0x100 write and no ring size.
    EXPECT_EQ(stream.accesses(), (tAccesses{W32(0x800, 0x4), W32(0x800, 0x1)}));
}

TEST_F(InputHWTSPController, ReadsFindTheirRecordAndReportMissedSamples)
{
    startRunning();
    controller->settings().lateCheck = 1;
    controller->settings().lateThreshold = 1;
    uint16_t values[3] = {};
    controller->settings().elementCount = 3;

    // The first sample, counter 0xFFFFFF, is in slot 0.
    writeRecord(0, 0xFFFFFF, 0x10001, 0x10002, 0x10003);
    // After start the first expected counter is 0xFFFFFF in slot 0; each 16-bit value is the low
    // half of its 32-bit sample word, 0x10001 giving 1.
    pushWord(0xFFFFFF);
    EXPECT_TRUE(controller->readSample(values, -1, &status));
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 3);
    EXPECT_EQ(controller->getBytePosition(), 16u);

    // Two steps at once: slot 1 is passed over, the record is in slot 2.
    writeRecord(2, 0xFFFFFD, 0x20001, 0x20002, 0x20003);
    // 0xFFFFFF to 0xFFFFFD is two counts down: slot 1's sample was missed, which meets the
    // threshold of 1, and the record is read from slot 2; the position moves to 3 * 16 = 48.
    pushWord(0xFFFFFD);
    EXPECT_TRUE(controller->readSample(values, -1, &status));
    EXPECT_TRUE(reportedAt(status, -209800, kSource, 139));
    EXPECT_EQ(values[0], 0x0001);
    EXPECT_EQ(controller->getBytePosition(), 48u);
    // Each successful read writes its consumed byte count to 0x810: 16 after the first read and 32
    // after the second.
    EXPECT_EQ(stream.accesses(), (tAccesses{W32(0x810, 16), W32(0x810, 32)}));

    // As a warning, with 32-bit elements.
    status.clear();
    controller->settings().lateAsWarning = 1;
    controller->settings().elementWidth = 4;
    uint32_t wide[3] = {};
    writeRecord(0, 0xFFFFFB, 0x30001, 0x30002, 0x30003);   // slot (2 + 2) mod 4
    pushWord(0xFFFFFB);
    EXPECT_TRUE(controller->readSample(wide, -1, &status));
    // The same missed sample, reported with the positive code as a warning.
    EXPECT_TRUE(reportedAt(status, 209800, kSource, 135));
    EXPECT_EQ(wide[2], 0x30003u);
}

TEST_F(InputHWTSPController, MissedSamplesWaitForTheLateThreshold)
{
    startRunning();
    controller->settings().lateCheck = 1;   // threshold left at 0xFFFFFFFF
    uint16_t value = 0;
    writeRecord(1, 0xFFFFFE, 7, 0, 0);
    // 0xFFFFFE is one sample past the expected 0xFFFFFF, so the record is in slot 1; one missed
    // sample is below the threshold and nothing is reported.
    pushWord(0xFFFFFE);
    EXPECT_TRUE(controller->readSample(&value, -1, &status));
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(controller->getReadCount(), 1u);
}

TEST_F(InputHWTSPController, AFailedDataWaitKeepsThePositionWhereTheReaderStands)
{
    nStandIn::useTestClock();
    startRunning(0, 2);
    uint16_t value = 0;
    // The counter moved but slot 0's counter word is still 0, so data-wait mode 2 times out at its
    // place.
    pushWord(0xFFFFFF);   // the counter moved, the record has not arrived
    EXPECT_FALSE(controller->readSample(&value, 5, &status));
    EXPECT_TRUE(reportedAt(status, -200474, kSource, 1298));
    // A status that already holds an error makes readSample return false at once, with no limit
    // set and no resolver call.
    EXPECT_FALSE(controller->readSample(&value, 5, &status));   // a status holding an error: nothing
    status.clear();
    EXPECT_FALSE(controller->readSample(&value, 5, &status));
    EXPECT_EQ(status.code, -200474);
    status.clear();
    // The same samples again: the channel is asked for the same position.
    EXPECT_EQ(channel.limits, (std::vector<uint64_t>{16, 16}));
    EXPECT_EQ(controller->getBytePosition(), 0u);
    EXPECT_EQ(resolver.calls, (std::vector<tTestResolver::tCall>{{0xFFFFFF, 0, 4}, {0xFFFFFF, 0, 4}}));

    // Once the record arrives, the same read succeeds and the position moves on to 16.
    writeRecord(0, 0xFFFFFF, 9, 0, 0);
    EXPECT_TRUE(controller->readSample(&value, 5, &status));
    EXPECT_EQ(value, 9);
    EXPECT_EQ(controller->getBytePosition(), 16u);
    pushWord(0xFFFFFE);
    EXPECT_FALSE(controller->readSample(&value, 5, &status));
    // The next wait asks for 32; only the successful read wrote a transfer count.
    EXPECT_EQ(channel.limits, (std::vector<uint64_t>{16, 16, 32}));
    EXPECT_TRUE(stream.accesses() == (tAccesses{W32(0x810, 16)}));

    // The resolver's diagnosis replaces the time-out.
    status.clear();
    resolver.addError = -4711;
    EXPECT_FALSE(controller->readSample(&value, 5, &status));
    EXPECT_EQ(status.code, -4711);
}

TEST_F(InputHWTSPController, ErrorBitsCallTheResolverBeforeWaiting)
{
    startRunning();
    uint16_t value = 0;
    // 0x01FFFFFF has a bit set above the 24-bit counter, so the resolver is called before any
    // wait, and its code ends the read.
    pushWord(0x01FFFFFF);
    resolver.addError = -4711;
    EXPECT_FALSE(controller->readSample(&value, -1, &status));
    EXPECT_EQ(status.code, -4711);
    EXPECT_EQ(resolver.calls, (std::vector<tTestResolver::tCall>{{0x01FFFFFF, 0, 4}}));
    EXPECT_TRUE(stream.accesses().empty());
}

TEST_F(InputHWTSPController, AnElementLayoutThatCannotBeCopiedCopiesNothingButConsumes)
{
    startRunning();
    uint16_t values[4] = {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
    writeRecord(0, 0xFFFFFF, 1, 2, 3);
    pushWord(0xFFFFFF);
    // An element width of 3 is refused with -50003, yet the sample is consumed: the consumed
    // counter moves to 0xFFFFFF.
    controller->settings().elementWidth = 3;
    EXPECT_TRUE(controller->readSample(values, -1, &status));
    EXPECT_TRUE(reportedAt(status, -50003, kSource, 484));
    EXPECT_EQ(controller->getConsumedCounter(), 0xFFFFFFu);

    // Four elements do not fit a 12-byte sample.
    status.clear();
    controller->settings().elementWidth = 2;
    controller->settings().elementCount = 4;
    writeRecord(1, 0xFFFFFE, 1, 2, 3);
    pushWord(0xFFFFFE);
    EXPECT_TRUE(controller->readSample(values, -1, &status));
    EXPECT_TRUE(reportedAt(status, -50003, kSource, 0));
    // The caller's array is left as it was, and a failed read writes no transfer count.
    EXPECT_EQ(values[0], 0xEEEE);
    EXPECT_TRUE(stream.accesses().empty());   // no transfer count for a read that failed
}

TEST_F(InputHWTSPController, TheNextSampleClockReportsAClockThatDidNotMoveByOne)
{
    startRunning();
    // With a threshold of 0, any step larger than one is reported.
    controller->settings().lateThreshold = 0;
    // Bounded, so that a push the wait missed fails the test instead of
    // hanging it; the bound also makes the spinning wait read the clock,
    // which tells the device thread that the wait has begun.
    controller->setTimeout(kWaitLimitMs, &status);
    // The wait begins at the counter it finds; the device moves it later.
    auto waitWhilePushing = [&](uint32_t word) {
        watch->rearm();
        std::thread device([&] {
            watch->awaitSpinning();
            pushWord(word);
        });
        controller->waitForNextSampleClock(&status);
        device.join();
    };
    waitWhilePushing(0xFFFFFF);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(controller->getNewestCounter(), 0xFFFFFFu);

    // 0xFFFFFF to 0xFFFFFD is two steps, so it is reported as -209802; with lateAsWarning set, the
    // next two-step jump becomes the positive warning.
    waitWhilePushing(0xFFFFFD);
    EXPECT_TRUE(reportedAt(status, -209802, kSource, 139));
    status.clear();
    controller->settings().lateAsWarning = 1;
    waitWhilePushing(0xFFFFFB);
    EXPECT_TRUE(reportedAt(status, 209802, kSource, 135));
    status.clear();

    // No change before the time-out: reported by the wait.
    nStandIn::useTestClock(1000000);
    // At 1 ms per clock reading and with no push at all, the 3 ms bound ends the wait at its own
    // place.
    controller->setTimeout(3, &status);
    controller->waitForNextSampleClock(&status);
    EXPECT_TRUE(reportedAt(status, -200474, kSource, 1034));
}

TEST_F(InputHWTSPController, WaitTimeOutsReportTheirStrategysLine)
{
    nStandIn::useTestClock(1000000);
    const struct {
        uint32_t sampleMode, dataMode;
        bool counterMoves;
        uint32_t line;
    } cases[] = {
        {0, 0, false, 1034}, {1, 0, false, 1087}, {2, 0, false, 1145},
        {0, 0, true, 1216},  {0, 1, true, 1252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        startRunning(c.sampleMode, c.dataMode);
        // When the counter moves, the sample wait ends and the read times out in the data wait of
        // the mode chosen; otherwise it times out in the sample wait.
        if (c.counterMoves) pushWord(0xFFFFFF);
        uint16_t value = 0;
        tStatus2 s;
        EXPECT_FALSE(controller->readSample(&value, 3, &s));
        EXPECT_TRUE(reportedAt(s, -200474, kSource, c.line));
        // Each case is torn down so that the next startRunning can build, allocate and add the
        // group's entry again.
        controller.reset();
        ring.free(status);
        push.disableGroup(kGroup, status);
    }
}

TEST_F(InputHWTSPController, AnAbortFromAnotherThreadEndsAWaitWithoutACode)
{
    for (uint32_t mode : {0u, 1u, 2u}) {
        SCOPED_TRACE(mode);
        startRunning(mode, 0);
        uint16_t value = 0;
        watch->rearm();
        // The abort comes only after the watch sees the controller waiting, so it ends a wait that
        // has begun, and the read returns false with no code.
        std::thread aborter([&] {
            watch->awaitWaiting();
            controller->abortWait();
        });
        EXPECT_FALSE(controller->readSample(&value, kWaitLimitMs, &status));
        aborter.join();
        EXPECT_EQ(status.code, 0);
        controller.reset();
        ring.free(status);
        push.disableGroup(kGroup, status);
    }
}

TEST_F(InputHWTSPController, ASampleWrittenByAnotherThreadIsRead)
{
    for (uint32_t mode : {0u, 1u, 2u}) {
        SCOPED_TRACE(mode);
        startRunning(1, mode);
        uint16_t value = 0;
        watch->rearm();
        const unsigned limitsBefore = channel.limitsSet.load();
        std::thread device([&] {
            watch->awaitSpinning();   // for the sample
            pushWord(0xFFFFFF);
            // A wait in data mode 2 shows up through the channel's limit counter; the other modes
            // spin on the watch, which is rearmed for the second wait.
            if (mode == 2) {
                waitUntil([&] { return channel.limitsSet.load() != limitsBefore; }, "the data wait sets its limit");
            } else {
                watch->rearm();
                watch->awaitSpinning();   // for the record
            }
            writeRecord(0, 0xFFFFFF, 0x4242, 0, 0);
            // Signals that the channel reached its limit, which wakes the data wait so it can read
            // the record.
            controller->onDMAEventBit25();   // the channel reached the limit
        });
        EXPECT_TRUE(controller->readSample(&value, kWaitLimitMs, &status));
        device.join();
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(value, 0x4242);
        controller.reset();
        ring.free(status);
        push.disableGroup(kGroup, status);
    }
}

TEST_F(InputHWTSPController, ASampleEventLeftSetDoesNotKeepAWaitPastItsTime)
{
    nStandIn::useTestClock(1000000);
    startRunning(2, 0);
    // The event stays released, yet a wait in mode 2 still ends at its 3 ms time-out and does not
    // return early.
    sampleEvent->release(0);   // released once, never reset by the controller
    uint16_t value = 0;
    EXPECT_FALSE(controller->readSample(&value, 3, &status));
    EXPECT_TRUE(reportedAt(status, -200474, kSource, 1145));
}

TEST_F(InputHWTSPController, PresetCountingStartsAtTheTopAndWarnsWhenNothingIsNew)
{
    build();
    // Preset counting is set before start, and start then writes 0xFFFFFF into both the counter
    // word and the consumed counter.
    controller->settings().presetCounting = 1;
    controller->reserveDMAChannel(&status);
    ring.allocate(64, false, status, 0);
    controller->setBuffer(ring, &status);
    controller->configure(&status);
    push.addEntry(kGroup, 3, 0x544, status);
    controller->start(&status);
    ASSERT_EQ(status.code, 0);
    records = static_cast<unsigned char*>(ring.mapToKernel(status));
    EXPECT_EQ(table[kFirstDataWord], 0xFFFFFFu);
    EXPECT_EQ(controller->getConsumedCounter(), 0xFFFFFFu);

    // Nothing new yet: the record in the last slot, and a warning.
    uint16_t value = 0;
    // The counter equals the consumed counter, so nothing is new: the record comes from the last
    // slot, 3, and warning 200060 is reported.
    writeRecord(3, 0xFFFFFF, 5, 0, 0);
    EXPECT_TRUE(controller->readSample(&value, -1, &status));
    EXPECT_TRUE(reportedAt(status, 200060, kSource, 507));
    EXPECT_EQ(value, 5);
    status.clear();

    // One step on: slot 0, nothing to report.
    writeRecord(0, 0xFFFFFE, 6, 0, 0);
    // One step on from 0xFFFFFF, so the record is read from slot 0 without a report.
    pushWord(0xFFFFFE);
    EXPECT_TRUE(controller->readSample(&value, -1, &status));
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(value, 6);
}

} // namespace

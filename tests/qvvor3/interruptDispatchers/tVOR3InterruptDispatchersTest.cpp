// The per-block dispatchers: which sources of a status word they serve and in
// what order, the primary-then-secondary handler calls and the acknowledge of
// each source under the block accessor's lock, what stops them, and taking a
// handler out of its slot.

#include "qvvor3/interruptDispatchers/tVOR3AIInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3BCounterInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3CounterInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3DIInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3InTimerInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3OutTimerInterruptDispatcher.h"

#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

using tTrace = std::vector<tBusAccess>;
// Markers the recording accessor puts in its trace when the block accessor's lock is taken and
// released, so a trace shows which acknowledges and reads happened under the lock.
const tBusAccess kLock{'L', 0, 0, 0};
const tBusAccess kUnlock{'U', 0, 0, 0};

// Handlers that note each call together with the accesses made before it, so
// that the order of calls and writes can be checked as one sequence.
struct tCallLog {
    // Must be set before the first call to note, which reads it; the bench sets it in its
    // constructor.
    tRecordingBusAccessor* bus = nullptr;
    std::vector<std::string> events;
    // Records the number of accesses seen so far, so "primary 6 after 1" means only the lock was
    // recorded before that handler ran and its acknowledge came later.
    void note(const std::string& what) { events.push_back(what + " after " + std::to_string(bus->accesses().size())); }
};

// One object stands as both handlers of a slot and logs each call with its name. Primary returns 2
// and secondary returns 0; the dispatch tests show the secondary is still called after a primary
// that returned 2.
class tNotingHandler final : public iPrimaryInterruptHandler, public iSecondaryInterruptHandler {
public:
    tNotingHandler(tCallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    int32_t handlePrimaryInterrupt() override
    {
        log_.note("primary " + name_);
        return 2;
    }
    int32_t handleSecondaryInterrupt() override
    {
        log_.note("secondary " + name_);
        return 0;
    }

private:
    tCallLog& log_;
    std::string name_;
};

template <class tMap, class tDispatcher>
struct tDispatchBench {
    // Members are built in declaration order: bus and status before the map that takes their
    // addresses, and the map before the dispatcher built on it. log.bus is set in the body and the
    // trace cleared, so construction accesses are not counted.
    tDispatchBench() : map(&bus, &status), dispatcher(&map, status)
    {
        log.bus = &bus;
        bus.clear();
    }
    // Puts the same handler into both the primary and the secondary slot of one source.
    template <class tData>
    void attach(tData* slot, tNotingHandler& handler)
    {
        slot->setPrimaryHandler(&handler);
        slot->setSecondaryHandler(&handler);
    }
    // Clears the trace first so each call's accesses are compared alone, and passes the word
    // through a local so resolve reads one 16-bit status word.
    int32_t resolve(uint16_t word)
    {
        bus.clear();
        return dispatcher.resolve(&word, status);
    }

    tRecordingBusAccessor bus;
    tStatus2 status;
    tMap map;
    tDispatcher dispatcher;
    tCallLog log;
};

// Word 0x0041 sets bits 0 and 6. Timer source 6 is served before the block's own source 0. Its
// handlers run with one access recorded (the lock), then its acknowledge is written: bit 31 at
// 0x5C, as in the input timing engine row for 6. Source 0's handlers then run after two accesses,
// followed by its acknowledge at 0x24. Each source's handlers run before its own acknowledge.
TEST(InterruptDispatchers, DigitalInputServesTheTimingEngineSourcesFirstEachWithItsHandlersThenItsAcknowledge)
{
    tDispatchBench<tDI, tVOR3DIInterruptDispatcher> bench;
    tNotingHandler change(bench.log, "0"), timer(bench.log, "6");
    bench.attach(bench.dispatcher.source(0), change);
    bench.attach(bench.dispatcher.timerSource(6), timer);

    EXPECT_EQ(bench.resolve(0x0041), 1);
    EXPECT_EQ(bench.bus.accesses(), (tTrace{kLock, W32(0x5C, 0x80000000), W32(0x24, 0x1), kUnlock}));
    EXPECT_EQ(bench.log.events, (std::vector<std::string>{"primary 6 after 1", "secondary 6 after 1",
                                                          "primary 0 after 2", "secondary 0 after 2"}));
    // Each count rises by one because a primary and a secondary handler were attached and called
    // once.
    EXPECT_EQ(bench.dispatcher.source(0)->primaryCount(), 1U);
    EXPECT_EQ(bench.dispatcher.source(0)->secondaryCount(), 1U);
    EXPECT_EQ(bench.status.code, 0);
}

TEST(InterruptDispatchers, DigitalInputExaminesItsSourcesInTheirOrder)
{
    tDispatchBench<tDI, tVOR3DIInterruptDispatcher> bench;
    // Every source bit: engine 6, 7, 9, 10, 11, 12, 14, then own 0, 1, 8, 13, 15 (no acknowledge).
    EXPECT_EQ(bench.resolve(0xFFFF), 1);
    // Own sources 8 and 13 acknowledge in the engine register 0x5C with the same values as their
    // controller rows, and source 15 adds no write, so eleven writes lie between the lock markers.
    EXPECT_EQ(bench.bus.accesses(),
              (tTrace{kLock, W32(0x5C, 0x80000000), W32(0x5C, 0x40000000), W32(0x5C, 0x1000000),
                      W32(0x5C, 0x2000000), W32(0x5C, 0x4000000), W32(0x5C, 0x8000000), W32(0x5C, 0x20000000),
                      W32(0x24, 0x1), W32(0x24, 0x2), W32(0x5C, 0x400000), W32(0x5C, 0x10000000), kUnlock}));
}

TEST(InterruptDispatchers, BitsThatAreNoSourceAreIgnoredButTheLockIsStillTakenAndReleased)
{
    tDispatchBench<tDI, tVOR3DIInterruptDispatcher> bench;
    // Bits 2, 3, 4, 5 are no source of the digital-input word.
    EXPECT_EQ(bench.resolve(0x003C), 1);
    // The lock is taken before the word is examined, so even a word with no source bits yields one
    // lock and one unlock.
    EXPECT_EQ(bench.bus.accesses(), (tTrace{kLock, kUnlock}));
    EXPECT_TRUE(bench.log.events.empty());
}

TEST(InterruptDispatchers, ASourceWithoutHandlersIsAcknowledgedAndNotCounted)
{
    tDispatchBench<tBrdServices, tVOR3GeneralInterruptDispatcher> bench;
    // Source 0 of the general block has no handler attached, yet its acknowledge (bit 16 at 0x70)
    // is still written; neither count moves.
    EXPECT_EQ(bench.resolve(0x0001), 1);
    EXPECT_EQ(bench.bus.accesses(), (tTrace{kLock, W32(0x70, 0x10000), kUnlock}));
    EXPECT_EQ(bench.dispatcher.source(0)->primaryCount(), 0U);
    EXPECT_EQ(bench.dispatcher.source(0)->secondaryCount(), 0U);
}

TEST(InterruptDispatchers, OnlyTheAttachedHandlerOfASourceIsCalled)
{
    tDispatchBench<tBrdServices, tVOR3GeneralInterruptDispatcher> bench;
    tNotingHandler watchdog(bench.log, "0");
    bench.dispatcher.source(0)->setSecondaryHandler(&watchdog);
    // Word 0x0003 sets sources 0 and 1. Only source 0's secondary handler is called, right after
    // the lock, and both sources are acknowledged; only the secondary count moves.
    EXPECT_EQ(bench.resolve(0x0003), 1);
    EXPECT_EQ(bench.log.events, (std::vector<std::string>{"secondary 0 after 1"}));
    EXPECT_EQ(bench.bus.accesses(), (tTrace{kLock, W32(0x70, 0x10000), W32(0x70, 0x20000), kUnlock}));
    EXPECT_EQ(bench.dispatcher.source(0)->primaryCount(), 0U);
    EXPECT_EQ(bench.dispatcher.source(0)->secondaryCount(), 1U);
}

TEST(InterruptDispatchers, AStatusHoldingAnErrorOnEntryDoesNothing)
{
    tDispatchBench<tDI, tVOR3DIInterruptDispatcher> bench;
    tNotingHandler change(bench.log, "0");
    bench.attach(bench.dispatcher.source(0), change);
    bench.status.code = -5;
    // With -5 already in the status, resolve returns 0, takes no lock, calls no handler and leaves
    // the code unchanged.
    EXPECT_EQ(bench.resolve(0x0001), 0);
    EXPECT_TRUE(bench.bus.accesses().empty());
    EXPECT_TRUE(bench.log.events.empty());
    EXPECT_EQ(bench.status.code, -5);
}

TEST(InterruptDispatchers, AWarningDoesNotStopTheAcknowledges)
{
    tDispatchBench<tBrdServices, tVOR3GeneralInterruptDispatcher> bench;
    // Positive code 3 is a warning: the source is served and acknowledged, resolve returns 1, and
    // the code stays 3.
    bench.status.code = 3;
    EXPECT_EQ(bench.resolve(0x0001), 1);
    EXPECT_EQ(bench.bus.accesses(), (tTrace{kLock, W32(0x70, 0x10000), kUnlock}));
    EXPECT_EQ(bench.status.code, 3);
}

TEST(InterruptDispatchers, AnErrorDuringTheDispatchStopsTheAcknowledgesNotTheHandlersNorTheUnlock)
{
    tDispatchBench<tDI, tVOR3DIInterruptDispatcher> bench;
    tNotingHandler change(bench.log, "0"), timer(bench.log, "6");
    bench.attach(bench.dispatcher.source(0), change);
    bench.attach(bench.dispatcher.timerSource(6), timer);
    bench.bus.failNextAccessWith(-7);   // the first acknowledge (source 6) fails
    EXPECT_EQ(bench.dispatcher.resolve(std::array<uint16_t, 1>{0x0041}.data(), bench.status), 1);
    // The failed write still appears in the trace. After it, source 0's acknowledge at 0x24 is
    // skipped, but all four handler calls happen and the lock is released.
    EXPECT_EQ(bench.bus.accesses(), (tTrace{kLock, W32(0x5C, 0x80000000), kUnlock}));
    EXPECT_EQ(bench.log.events.size(), 4U);
    // The bus error replaces the 0 status code.
    EXPECT_EQ(bench.status.code, -7);
}

TEST(InterruptDispatchers, AnalogInputServesTheEngineThenItsOwnSources)
{
    tDispatchBench<tAI, tVOR3AIInterruptDispatcher> bench;
    EXPECT_EQ(bench.resolve(0xA140), 1);   // bits 6, 8, 13, 15
    // Engine source 6 acknowledges with bit 31 at 0x6C (engine base 0x40 plus 0x2C), then own
    // sources 8 and 13 write their controller-row values, and 15 writes nothing.
    EXPECT_EQ(bench.bus.accesses(),
              (tTrace{kLock, W32(0x6C, 0x80000000), W32(0x6C, 0x400000), W32(0x6C, 0x10000000), kUnlock}));
}

TEST(InterruptDispatchers, AStandAloneTimingEngineLocksOnlyWhenAskedTo)
{
    // The third constructor argument decides whether resolve takes the accessor's lock: with 0 the
    // trace holds only the acknowledge, and with 1 it is wrapped in lock markers.
    for (uint32_t lockAccessor : {0U, 1U}) {
        tRecordingBusAccessor bus;
        tStatus2 status;
        tInTimer engine(&bus, &status);
        tVOR3InTimerInterruptDispatcher dispatcher(&engine, status, lockAccessor);
        tCallLog log;
        log.bus = &bus;
        tNotingHandler handler(log, "14");
        dispatcher.timerSource(14)->setPrimaryHandler(&handler);
        bus.clear();
        const uint16_t word = 0x4000;
        EXPECT_EQ(dispatcher.resolve(&word, status), 1);
        const tTrace served = lockAccessor != 0 ? tTrace{kLock, W32(0x2C, 0x20000000), kUnlock}
                                                : tTrace{W32(0x2C, 0x20000000)};
        EXPECT_EQ(bus.accesses(), served) << "lockAccessor " << lockAccessor;
        EXPECT_EQ(log.events.size(), 1U);
    }
}

TEST(InterruptDispatchers, OutputTimingEngineServesNineBeforeFifteenAndDoesNotAcknowledgeFifteen)
{
    tDispatchBench<tOutTimer, tVOR3OutTimerInterruptDispatcher> bench;
    tNotingHandler nine(bench.log, "9"), fifteen(bench.log, "15");
    bench.attach(bench.dispatcher.source(9), nine);
    bench.attach(bench.dispatcher.source(15), fifteen);
    // Word 0x8200 sets sources 9 and 15. Source 9 is served first and acknowledged with bit 16 at
    // 0x28; source 15's handlers then run after two accesses, but no write follows them.
    EXPECT_EQ(bench.resolve(0x8200), 1);
    EXPECT_EQ(bench.bus.accesses(), (tTrace{kLock, W32(0x28, 0x10000), kUnlock}));
    EXPECT_EQ(bench.log.events, (std::vector<std::string>{"primary 9 after 1", "secondary 9 after 1",
                                                          "primary 15 after 2", "secondary 15 after 2"}));
    // The whole examination order: 13, 9, 10, 15, 11, 14, 12.
    EXPECT_EQ(bench.resolve(0xFE00), 1);
    // Six writes for seven sources: 15 has no acknowledge, and the others appear in the
    // examination order, not in bit order.
    EXPECT_EQ(bench.bus.accesses(),
              (tTrace{kLock, W32(0x28, 0x20000000), W32(0x28, 0x10000), W32(0x28, 0x1000000), W32(0x28, 0x2000000),
                      W32(0x28, 0x800000), W32(0x28, 0x4000000), kUnlock}));
}

TEST(InterruptDispatchers, CounterSourceZeroHasHandlersButNoAcknowledge)
{
    tDispatchBench<tCounter, tVOR3CounterInterruptDispatcher> bench;
    tNotingHandler zero(bench.log, "0");
    bench.attach(bench.dispatcher.source(0), zero);
    // Word 0x0003 sets sources 0 and 1. Source 0's two handlers run but nothing is written for it;
    // only source 1's acknowledge (bit 31 at 0x2C) appears.
    EXPECT_EQ(bench.resolve(0x0003), 1);
    EXPECT_EQ(bench.bus.accesses(), (tTrace{kLock, W32(0x2C, 0x80000000), kUnlock}));
    EXPECT_EQ(bench.log.events.size(), 2U);
}

TEST(InterruptDispatchers, BCounterServesSourceSixOnlyWhenTheCounterStatusConfirmsIt)
{
    {
        // Word 0x0040 sets only source 6. The counter status at 0x0C is read and, with no read
        // value set, comes back 0, so source 6 is neither handled nor acknowledged.
        tDispatchBench<tCounter, tVOR3BCounterInterruptDispatcher> bench;
        tNotingHandler six(bench.log, "6");
        bench.attach(bench.dispatcher.source(6), six);
        EXPECT_EQ(bench.resolve(0x0040), 1);
        EXPECT_EQ(bench.bus.accesses(), (tTrace{kLock, R32(0x0C, 0), kUnlock}));
        EXPECT_TRUE(bench.log.events.empty());
    }
    {
        tDispatchBench<tCounter, tVOR3BCounterInterruptDispatcher> bench;
        tNotingHandler six(bench.log, "6");
        bench.attach(bench.dispatcher.source(6), six);
        // With 0x800 returned from 0x0C, the read confirms source 6.
        bench.bus.setReadValue(0x0C, 0x800);
        // Bit 8 of the word is beyond the low byte the B-counter reads.
        EXPECT_EQ(bench.resolve(0x014A), 1);
        // Sources 1 and 3 are acknowledged before the status read. Source 6's handlers run after
        // four accesses (lock, two writes, read), followed by its acknowledge with bit 29.
        EXPECT_EQ(bench.bus.accesses(), (tTrace{kLock, W32(0x2C, 0x80000000), W32(0x2C, 0x100000), R32(0x0C, 0x800),
                                                W32(0x2C, 0x20000000), kUnlock}));
        EXPECT_EQ(bench.log.events, (std::vector<std::string>{"primary 6 after 4", "secondary 6 after 4"}));
    }
}

TEST(InterruptDispatchers, BCounterDoesNotTakeAnUnreadStatusForAConfirmation)
{
    // The acknowledge of source 1 fails: the status register is not read,
    // and source 6 is neither handled nor acknowledged.
    tDispatchBench<tCounter, tVOR3BCounterInterruptDispatcher> bench;
    tNotingHandler six(bench.log, "6");
    bench.attach(bench.dispatcher.source(6), six);
    // Word 0x0042 sets sources 1 and 6; the failure hits source 1's acknowledge, the first access
    // after the lock.
    bench.bus.failNextAccessWith(-9);
    EXPECT_EQ(bench.dispatcher.resolve(std::array<uint16_t, 1>{0x0042}.data(), bench.status), 1);
    EXPECT_EQ(bench.bus.accesses(), (tTrace{kLock, W32(0x2C, 0x80000000), kUnlock}));
    EXPECT_TRUE(bench.log.events.empty());
    // The bus error code is left in the status.
    EXPECT_EQ(bench.status.code, -9);
}

TEST(InterruptDispatchers, TakingAHandlerOutWaitsOnceForTheBlockLock)
{
    tDispatchBench<tDI, tVOR3DIInterruptDispatcher> bench;
    tNotingHandler change(bench.log, "0"), other(bench.log, "other");
    auto* slot = bench.dispatcher.source(0);
    // Attaching to an empty slot takes nothing out.
    slot->setPrimaryHandler(&change);
    slot->setSecondaryHandler(&change);
    EXPECT_TRUE(bench.bus.accesses().empty());
    // Replacing and removing take a handler out: the lock is taken and released.
    slot->setPrimaryHandler(&other);
    // Replacing the primary handler takes and releases the lock once; the secondary slot still
    // holds change.
    EXPECT_EQ(bench.bus.accesses(), (tTrace{kLock, kUnlock}));
    bench.bus.clear();
    slot->setPrimaryHandler(nullptr);
    slot->setSecondaryHandler(nullptr);
    // Each removal of a handler that was present takes and releases the lock once.
    EXPECT_EQ(bench.bus.accesses(), (tTrace{kLock, kUnlock, kLock, kUnlock}));
    bench.bus.clear();
    slot->setPrimaryHandler(nullptr);
    // Removing from an already empty slot takes no lock.
    EXPECT_TRUE(bench.bus.accesses().empty());

    // With both handlers removed, the source is still served but no handler is called.
    EXPECT_EQ(bench.resolve(0x0001), 1);
    EXPECT_TRUE(bench.log.events.empty());
    // The slot's controller still belongs to source 0 after its handlers are gone.
    EXPECT_EQ(slot->getController()->sourceBit, 0U);
}

TEST(InterruptDispatchers, EverySourceHasItsOwnControllerAndNoOtherBitHasASlot)
{
    tRecordingBusAccessor bus;
    tStatus2 status;
    tCounter counter(&bus, &status);
    tVOR3CounterInterruptDispatcher dispatcher(&counter, status);
    // The counter dispatcher has a slot for bits 0 through 12 and null for 13 to 15. Each slot's
    // controller is for that bit and works on the given counter map.
    for (uint32_t bit = 0; bit < 16; ++bit) {
        auto* slot = dispatcher.source(bit);
        if (bit <= 12) {
            ASSERT_NE(slot, nullptr) << bit;
            EXPECT_EQ(slot->getController()->sourceBit, bit);
            EXPECT_EQ(slot->getController()->blockMap(), &counter);
        } else {
            EXPECT_EQ(slot, nullptr) << bit;
        }
    }
    // Building the dispatcher and looking up its slots make no bus access and leave the status at
    // 0.
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(status.code, 0);
}

} // namespace

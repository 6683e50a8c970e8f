#pragma once
// Tells a test's device thread when the thread under test is inside its wait,
// so that the device acts then and not after a guessed sleep. A spinning wait
// shows itself by reading the clock on every turn (it does so only with a
// time-out, which a test gives every wait anyway); a wait on an event shows
// itself by acquiring it, through this watch standing in for the event.
//
// One watch at a time: it owns the time base's reading hook while it lives.

#include "platformLayer/iSync.h"
#include "platformLayer/timeServices.h"
#include "support/boundedWait.h"

#include <atomic>
#include <cstdint>

namespace nTestSupport {

class tWaitWatch final : public iSync {
public:
    // Stands in for event, which may be null when only spinning waits are watched.
    explicit tWaitWatch(iSync* event = nullptr) : event_(event)
    {
        nStandIn::onTimebaseReading([this] { readings_.fetch_add(1); });
    }
    ~tWaitWatch() override { nStandIn::onTimebaseReading(nullptr); }
    tWaitWatch(const tWaitWatch&) = delete;
    tWaitWatch& operator=(const tWaitWatch&) = delete;

    // Forgets what was seen: the next wait is the one watched.
    void rearm()
    {
        readings_.store(0);
        eventWaits_.store(0);
    }

    // Bounded; a time-out fails the test. A wait reads the clock a few times
    // before its loop; more readings than that mean it is turning.
    bool awaitSpinning()
    {
        return waitUntil([this] { return readings_.load() >= kTurning; }, "the wait spins");
    }
    bool awaitEventWait()
    {
        return waitUntil([this] { return eventWaits_.load() != 0; }, "the wait acquires the event");
    }
    // Whichever form the wait takes.
    bool awaitWaiting()
    {
        return waitUntil([this] { return readings_.load() >= kTurning || eventWaits_.load() != 0; },
                         "the wait spins or acquires the event");
    }

    uint32_t acquire(uint32_t timeout) override
    {
        eventWaits_.fetch_add(1);
        return event_->acquire(timeout);
    }
    void release(uint32_t count) override { event_->release(count); }
    void reset() override { event_->reset(); }

private:
    static constexpr unsigned kTurning = 16;

    iSync* event_;
    std::atomic<unsigned> readings_{0};
    std::atomic<unsigned> eventWaits_{0};
};

} // namespace nTestSupport

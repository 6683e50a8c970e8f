// Taking a handler out of its slot while the block's interrupts are served on
// another thread: once the removal has returned the handler is never called
// again and may be destroyed at once. Run under ThreadSanitizer (and under
// AddressSanitizer, which sees a call into a destroyed handler).

#include "qvvor3/interruptDispatchers/tVOR3DIInterruptDispatcher.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "support/boundedWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

using namespace nQVVOR3100;
using nQVTRAW100::tStatus2;

namespace {

// Plain state, touched only by dispatches and by its owner after removal:
// a call after the removal returned is a data race, and after the delete a
// use after free.
class tOwnedHandler final : public iPrimaryInterruptHandler, public iSecondaryInterruptHandler {
public:
    int32_t handlePrimaryInterrupt() override
    {
        ++primaryCalls;
        return 2;
    }
    int32_t handleSecondaryInterrupt() override
    {
        ++secondaryCalls;
        return 0;
    }
    uint64_t primaryCalls = 0;
    uint64_t secondaryCalls = 0;
};

TEST(InterruptHandlerRemovalConcurrency, ARemovedHandlerIsNeverCalledAgain)
{
    // The digital-input block in plain memory, with its real accessor and spin lock.
    std::vector<uint64_t> block(0x80 / 8, 0);
    tStatus2 status;
    tHollinVOR3BusAccessor accessor(reinterpret_cast<uint64_t>(block.data()), 0x80, 0x0, status);
    tDI map(&accessor, &status);
    tVOR3DIInterruptDispatcher dispatcher(&map, status);
    ASSERT_EQ(status.code, 0);
    auto* slot = dispatcher.source(0);

    std::atomic<bool> stop{false};
    std::atomic<uint64_t> dispatches{0};
    std::thread interrupts([&] {
        const uint16_t changeDetected = 0x0001;
        while (!stop.load(std::memory_order_relaxed)) {
            tStatus2 serviceStatus;
            if (dispatcher.resolve(&changeDetected, serviceStatus) == 1) dispatches.fetch_add(1);
        }
    });

    nTestSupport::waitUntil([&] { return dispatches.load() != 0; }, "an interrupt is dispatched");
    uint64_t handled = 0;
    for (int round = 0; round < 2000; ++round) {
        auto handler = std::make_unique<tOwnedHandler>();
        slot->setPrimaryHandler(handler.get());
        slot->setSecondaryHandler(handler.get());
        std::this_thread::yield();
        slot->setPrimaryHandler(nullptr);
        slot->setSecondaryHandler(nullptr);
        // No dispatch can still be inside the handler: its counts are final.
        const uint64_t primary = handler->primaryCalls;
        std::this_thread::yield();
        EXPECT_EQ(handler->primaryCalls, primary);
        handled += primary;
    }
    stop = true;
    interrupts.join();

    EXPECT_GT(dispatches.load(), 0U);
    EXPECT_EQ(slot->primaryCount(), handled);
}

} // namespace

#pragma once
// The slot of one interrupt source in a dispatcher: the source's controller
// and the two handlers attached to it, with a count of the calls made to each.
//
// Handlers are attached and taken out on callers' threads while dispatches run
// at deferred level, so the pointers change only by atomic exchange and the
// dispatch reads them with a full fence before the call. A dispatch that has
// read a pointer calls it even if it is exchanged meanwhile; so taking a
// handler out does not return before such a dispatch has ended: after the
// exchange it takes and releases the block accessor's spin lock once, which
// every dispatch of the block holds throughout. Then the handler may be
// destroyed. For that reason a handler must not attach or take out handlers of
// its own block.

#include "qvtraw/tStatus2.h"
#include "qvvor3/iVOR3BusAccessor.h"

#include <atomic>
#include <cstdint>

namespace nQVVOR3100 {

template <class tPrimary, class tSecondary, class tController>
class tVOR3InterruptData {
public:
    explicit tVOR3InterruptData(tController* controller) : controller_(controller) {}
    virtual ~tVOR3InterruptData() = default;
    tVOR3InterruptData(const tVOR3InterruptData&) = delete;
    tVOR3InterruptData& operator=(const tVOR3InterruptData&) = delete;

    // Null takes the handler out.
    void setPrimaryHandler(tPrimary* handler)
    {
        waitForDispatchesOf(primaryHandler_.exchange(handler, std::memory_order_acq_rel), handler);
    }
    void setSecondaryHandler(tSecondary* handler)
    {
        waitForDispatchesOf(secondaryHandler_.exchange(handler, std::memory_order_acq_rel), handler);
    }

    tController* getController() const { return controller_; }
    uint32_t primaryCount() const { return primaryCount_.load(std::memory_order_relaxed); }
    uint32_t secondaryCount() const { return secondaryCount_.load(std::memory_order_relaxed); }

    // The source is pending: its primary handler, its secondary handler, then
    // its acknowledge, which stops once the caller's status holds an error.
    // Runs under the block accessor's spin lock.
    void dispatch(nQVTRAW100::tStatus2& status)
    {
        callPrimary();
        callSecondary();
        if (!status.isFatal()) controller_->acknowledge(status);
    }

    // The second read of a slot is sequentially consistent: it orders the
    // call against the slot's exchange on the atomic itself, where the thread
    // sanitizer sees the order (it does not model a fence).
    void callPrimary()
    {
        if (primaryHandler_.load(std::memory_order_relaxed) == nullptr) return;
        tPrimary* handler = primaryHandler_.load(std::memory_order_seq_cst);
        if (handler == nullptr) return;
        primaryCount_.fetch_add(1, std::memory_order_relaxed);
        handler->handlePrimaryInterrupt();
    }

    void callSecondary()
    {
        if (secondaryHandler_.load(std::memory_order_relaxed) == nullptr) return;
        tSecondary* handler = secondaryHandler_.load(std::memory_order_seq_cst);
        if (handler == nullptr) return;
        secondaryCount_.fetch_add(1, std::memory_order_relaxed);
        handler->handleSecondaryInterrupt();
    }

    // Returns once every dispatch of the block that has begun has ended,
    // acknowledge included. Not from a handler of the same block.
    void waitForDispatches()
    {
        iVOR3BusAccessor* accessor = controller_->blockAccessor();
        nQVTRAW100::tStatus2 local;
        if (accessor->lock(local)) accessor->unlock(local);
    }

private:
    void waitForDispatchesOf(const void* old, const void* replacement)
    {
        if (old == nullptr || old == replacement) return;
        waitForDispatches();
    }

    tController* const controller_;
    std::atomic<tPrimary*> primaryHandler_{nullptr};
    std::atomic<tSecondary*> secondaryHandler_{nullptr};
    std::atomic<uint32_t> primaryCount_{0};
    std::atomic<uint32_t> secondaryCount_{0};
};

} // namespace nQVVOR3100

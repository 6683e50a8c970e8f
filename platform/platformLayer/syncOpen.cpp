#include "platformLayer/iSync.h"

#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

constinit std::atomic<long> gOpenLockObjects{0};

// One object serves both forms: a lock is held or free, an event is set or clear.
class tLockObject final : public iSync {
public:
    explicit tLockObject(bool isEvent) : isEvent_(isEvent) {}

    uint32_t acquire(uint32_t timeout) override
    {
        std::unique_lock<std::mutex> guard(mutex_);
        auto ready = [this] { return isEvent_ ? set_ : !held_; };
        if (timeout == kWaitForever) {
            changed_.wait(guard, ready);
        } else if (!changed_.wait_for(guard, std::chrono::milliseconds(timeout), ready)) {
            return 0;
        }
        if (!isEvent_) {
            held_ = true;
            owner_ = std::this_thread::get_id();
        }
        return 1;
    }

    void release(uint32_t) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (isEvent_) {
            set_ = true;
        } else {
            if (!held_ || owner_ != std::this_thread::get_id()) {
                std::fprintf(stderr, "platform layer: lock object released by a thread that does not hold it\n");
                std::abort();
            }
            held_ = false;
        }
        changed_.notify_all();
    }

    void reset() override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        set_ = false;
    }

private:
    const bool isEvent_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool set_ = false;
    std::thread::id owner_;
};

} // namespace

iSync* syncOpen(const iSync::tParam& parameters, int32_t* error)
{
    if (nStandIn::shouldFail(nStandIn::tFailKind::lockObject)) {
        nStandIn::record("syncOpen", {parameters.version, parameters.kind, parameters.option, 0});
        if (error != nullptr && *error >= 0) *error = -52000;
        return nullptr;
    }
    iSync* sync;
    {
        nStandIn::tInternalScope internal;
        sync = new tLockObject(parameters.kind == iSync::kKindEvent);
    }
    gOpenLockObjects.fetch_add(1);
    nStandIn::handedOut(nStandIn::tHeldKind::lockObjects);
    nStandIn::record("syncOpen", {parameters.version, parameters.kind, parameters.option, 1}, sync);
    return sync;
}

void syncClose(iSync* sync, int32_t* error)
{
    if (sync == nullptr) return;
    nStandIn::record("syncClose", {}, sync);
    gOpenLockObjects.fetch_sub(1);
    nStandIn::givenBack(nStandIn::tHeldKind::lockObjects);
    nStandIn::tInternalScope internal;
    delete sync;
}

long nStandIn::openLockObjects() { return gOpenLockObjects.load(); }

#pragma once
// The scheduler action that serves an acquisition as its event callback.

#include <cstdint>

namespace nQVKRB100 {

class iSchedulerAction {
public:
    virtual ~iSchedulerAction() = default;
    // Called at deferred level: must not sleep.
    virtual void sampleAcquired(const uint64_t* sampleCount, uint32_t flags) = 0;
    virtual void actionStarted() = 0;
    virtual void actionStopped() = 0;
};

} // namespace nQVKRB100

#pragma once
// The scheduler action as a stand-in: counts its calls.

#include "nQVKRB100/iSchedulerAction.h"

#include <atomic>

namespace nQVKRB100 {

class tRecordingSchedulerAction final : public iSchedulerAction {
public:
    void sampleAcquired(const uint64_t*, uint32_t) override { acquired.fetch_add(1); }
    void actionStarted() override { started.fetch_add(1); }
    void actionStopped() override { stopped.fetch_add(1); }

    std::atomic<unsigned> acquired{0};
    std::atomic<unsigned> started{0};
    std::atomic<unsigned> stopped{0};
};

} // namespace nQVKRB100

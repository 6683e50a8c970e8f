#pragma once
// The stream library's output stream as a stand-in: keeps every sample it is
// given and counts how often it was finished, for tests to see.

#include "nQVTULV100/iOutputStream.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace nQVTULV100 {

class tRecordingOutputStream final : public iOutputStream {
public:
    uint32_t writeSamples(const uint8_t* sample, uint32_t bytes, nQVTRAW100::tStatus2& status) override
    {
        if (status.isFatal()) return 0;
        std::lock_guard<std::mutex> guard(mutex_);
        const uint32_t taken = bytes < acceptLimit_ ? bytes : acceptLimit_;
        samples_.emplace_back(sample, sample + taken);
        return taken;
    }
    void finishStream(const nQVTRAW100::tStatus2& acquisitionStatus, nQVTRAW100::tStatus2&) override
    {
        finishes_.fetch_add(1);
        finalCode_.store(acquisitionStatus.code);
    }

    std::vector<std::vector<uint8_t>> samples() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return samples_;
    }
    std::size_t sampleCount() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return samples_.size();
    }
    unsigned finishes() const { return finishes_.load(); }
    int32_t finalCode() const { return finalCode_.load(); }
    // The stream takes at most this many bytes of a sample.
    void acceptAtMost(uint32_t bytes) { acceptLimit_ = bytes; }

private:
    mutable std::mutex mutex_;
    std::vector<std::vector<uint8_t>> samples_;
    std::atomic<unsigned> finishes_{0};
    std::atomic<int32_t> finalCode_{0};
    uint32_t acceptLimit_ = 0xFFFFFFFF;
};

} // namespace nQVTULV100

// The timing-engine helpers' use counts under concurrent acquire and release:
// no count is lost. The block's accessor here answers every access without
// recording it, so the only shared state the threads touch is the count.

#include "qvvor3/tDI.h"
#include "qvvor3/tDO.h"
#include "qvvor3/tVOR3InTimerHelper.h"
#include "qvvor3/tVOR3OutTimerHelper.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace nQVVOR3100;
using nQVTRAW100::tStatus2;

namespace {

// Returns zero for every read and drops every write. It never runs an atomic operation and always
// grants the lock, so the count is the only state the helpers' threads share.
class tSilentAccessor final : public iVOR3BusAccessor {
public:
    uint8_t read8(uint64_t, tStatus2*) override { return 0; }
    uint16_t read16(uint64_t, tStatus2*) override { return 0; }
    uint32_t read32(uint64_t, tStatus2*) override { return 0; }
    uint64_t read64(uint64_t, tStatus2*) override { return 0; }
    void write8(uint64_t, uint8_t, tStatus2*) override {}
    void write16(uint64_t, uint16_t, tStatus2*) override {}
    void write32(uint64_t, uint32_t, tStatus2*) override {}
    void write64(uint64_t, uint64_t, tStatus2*) override {}
    void runAtomically(iAccessorAtomicOperation&, tStatus2*) override {}
    bool lock(tStatus2&) override { return true; }
    void unlock(tStatus2&) override {}
    uint32_t flush(tStatus2*) override { return 0; }
};

constexpr int kThreads = 8;
constexpr int kRounds = 2000;

// Runs kThreads threads at once, each acquiring kRounds times; with releaseToo, each acquire is
// followed by its release. Every thread is joined before returning, so the caller reads the count
// with no thread still running.
template <class tHelper>
void hammer(tHelper& helper, bool releaseToo)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&helper, releaseToo] {
            tStatus2 status;
            for (int i = 0; i < kRounds; ++i) {
                helper.acquire(status);
                if (releaseToo) helper.release();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
}

TEST(TimerHelperUseCount, ConcurrentAcquireAndReleaseLoseNoCount)
{
    tSilentAccessor accessor;
    tStatus2 status;
    tDI di(&accessor, &status);
    tDO dout(&accessor, &status);
    tVOR3InTimerHelper in{&di.timer(), 0, 0};
    tVOR3OutTimerHelper out{&dout.timer(), 0, 0, 0, 0};

    // Balanced acquires and releases must bring each count back to zero; a lost update would leave
    // it off.
    hammer(in, true);
    hammer(out, true);
    EXPECT_EQ(in.useCount, 0u);
    EXPECT_EQ(out.useCount, 0u);

    // Acquires alone: 8 threads of 2000 rounds must leave exactly 16000 on each helper.
    hammer(in, false);
    hammer(out, false);
    EXPECT_EQ(in.useCount, uint32_t{kThreads * kRounds});
    EXPECT_EQ(out.useCount, uint32_t{kThreads * kRounds});
}

} // namespace

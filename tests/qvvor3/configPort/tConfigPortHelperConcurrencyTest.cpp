// Threads sharing the configuration-port helper: each takes its own port,
// opens a window, moves data through it and gives everything back, while
// the page table and the owner bytes are shared under the helper's lock.

#include "qvvor3/configPort/tConfigPortHelper.h"

#include "standIn/callLog.h"
#include "tBridgeModel.h"
#include "tConfigPortModel.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace nQVVOR3100;
using nQVTRAW100::tStatus2;

namespace {

TEST(ConfigPortHelperConcurrency, ThreadsOnTheirOwnPortsShareThePagesWithoutLoss)
{
    nStandIn::resetAll();
    nSim::tSimulatedBoard board;
    tConfigPortHelper::tBridgeRegisters bridge{reinterpret_cast<uint64_t>(board.window()), 0x20000};
    tStatus2 status;
    tConfigPortHelper helper(bridge.base, &bridge, 0x5000, 0x20000, &status);
    ASSERT_FALSE(status.isFatal());

    constexpr unsigned kThreads = 4;
    constexpr unsigned kRounds = 50;
    std::vector<int32_t> codes(kThreads, 0);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            tStatus2 local;
            const auto port = static_cast<uint8_t>(t);
            for (unsigned round = 0; round < kRounds && !local.isFatal(); ++round) {
                if (helper.acquireSPIPort(port, false, &local) == nullptr) break;
                iVOR3BusAccessor* window = helper.openMemoryWindow(port, 0x100 << (t % 3), &local, 0);
                if (window != nullptr) {
                    window->write32(0, round, &local);
                    if (window->read32(0, &local) != round) local.setCode(-1, "test", "test", 1);
                    helper.closeMemoryWindow(port, &local);
                }
                helper.releasePort(port, &local);
            }
            codes[t] = local.code;
        });
    }
    for (auto& thread : threads) thread.join();
    for (unsigned t = 0; t < kThreads; ++t) EXPECT_EQ(codes[t], 0) << t;

    // Every page is free again: the largest window fits at the start.
    ASSERT_NE(helper.acquireSPIPort(0, false, &status), nullptr);
    ASSERT_NE(helper.openMemoryWindow(0, 0x10000, &status, 0), nullptr);
    EXPECT_EQ(board.readView(0xC0, 32), 0x5090u);
}

} // namespace

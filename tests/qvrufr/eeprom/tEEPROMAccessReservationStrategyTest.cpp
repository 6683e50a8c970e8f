/*
 * Checks that tEEPROMAccessReservationStrategy grants the reservation to one holder at a time. A
 * second reserve fails and reports, release frees it whatever the status, a failed status blocks
 * reserving, and among threads racing to reserve only one wins.
 */
#include "qvrufr/eeprom/tEEPROMAccessReservationStrategy.h"

#include "support/statusReport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using nQVMERLR100::tEEPROMAccessReservationStrategy;
using nQVTRAW100::tStatus2;

TEST(EEPROMAccessReservationStrategy, OneHolderAtATime)
{
    tEEPROMAccessReservationStrategy strategy;
    tStatus2 status;
    strategy.release(nullptr, status);   // without a holder: nothing to report
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(strategy.reserve(nullptr, status));
    EXPECT_FALSE(strategy.reserve(nullptr, status));
    EXPECT_REPORTED(status, -50103, "qvrufr/eeprom/tEEPROMAccessReservationStrategy", 41);
    strategy.release(nullptr, status);
    EXPECT_TRUE(strategy.reserve(nullptr, status));
    tStatus2 failed;
    failed.setCode(-1, QV_COMPONENT, "earlier", 1);
    // A status that already holds an error makes reserve return false and keeps that error
    // untouched.
    EXPECT_FALSE(strategy.reserve(nullptr, failed));
    EXPECT_EQ(failed.code, -1);
    strategy.release(nullptr, failed);   // a release frees whatever the status
    EXPECT_EQ(strategy.isReserved(), 0u);
}

TEST(EEPROMAccessReservationStrategy, RacingThreadsGetOneReservation)
{
    // Fifty fresh strategies, each raced by four threads, give a double grant repeated chances to
    // appear.
    for (int round = 0; round < 50; ++round) {
        tEEPROMAccessReservationStrategy strategy;
        std::atomic<int> granted{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                tStatus2 status;
                if (strategy.reserve(nullptr, status)) ++granted;
            });
        }
        for (auto& thread : threads) thread.join();
        EXPECT_EQ(granted.load(), 1);
    }
}

} // namespace

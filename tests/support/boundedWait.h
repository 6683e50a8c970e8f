#pragma once
// Every wait in a test is bounded: a condition that does not come true in time
// fails the test with a message, and the test goes on instead of hanging.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace nTestSupport {

// Ample for a loaded two-core machine, and well short of the runner's own limit.
inline constexpr std::chrono::seconds kWaitLimit{20};
// The same limit as a time-out in milliseconds, for the waits of the code under test.
inline constexpr int32_t kWaitLimitMs = 20000;

// False, with a failure naming what was awaited, when the limit passed first.
template <typename tCondition>
bool waitUntil(tCondition condition, const char* what)
{
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << "gave up after " << kWaitLimit.count() << " s waiting until " << what;
            return false;
        }
        // Paces the poll on a busy machine; nothing rests on its length.
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
}

} // namespace nTestSupport

#pragma once
// A test's second thread whose join is bounded. A thread that has not ended
// within the limit is stuck in the code under test: the join fails the test
// with a message and ends the run there, since the thread still uses the
// test's objects and nothing after it could be trusted.

#include "support/boundedWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace nTestSupport {

class tTestThread {
public:
    template <typename tBody>
    explicit tTestThread(tBody body)
        : thread_([this, body = std::move(body)]() mutable {
              body();
              ended_.store(true);
          })
    {
    }
    ~tTestThread() { join(); }
    tTestThread(const tTestThread&) = delete;
    tTestThread& operator=(const tTestThread&) = delete;

    void join()
    {
        if (!thread_.joinable()) return;
        if (!waitUntil([this] { return ended_.load(); }, "the test's second thread ends")) {
            std::fflush(stdout);
            std::fputs("a test's thread is stuck: ending the run\n", stderr);
            std::abort();
        }
        thread_.join();
    }

private:
    std::atomic<bool> ended_{false};   // before the thread, which sets it
    std::thread thread_;
};

} // namespace nTestSupport

#pragma once
// Test support: waits for work started with std::async, bounded. A future
// of std::async cannot be abandoned (its destructor waits), so a thread that
// never finishes stops the process with a message rather than hang the run.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

namespace nTestSupport {

template <typename tResult>
tResult finishWithin(std::future<tResult>& work, std::chrono::seconds limit, const char* what)
{
    if (work.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "time-out after %lld s: %s\n", static_cast<long long>(limit.count()), what);
        std::abort();
    }
    return work.get();
}

} // namespace nTestSupport

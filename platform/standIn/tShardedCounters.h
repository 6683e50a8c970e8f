#pragma once
// Counters that many threads update on every stand-in call: each thread adds
// to its own shard, a cache line apart from the others', so that threads
// bringing up different boards do not fight over one line; a read sums the
// shards. A sum taken while other threads count is as exact as it would be
// with one counter: each update is in it or not.

#include <array>
#include <atomic>
#include <cstddef>

namespace nStandIn {

template <std::size_t kCounters>
class tShardedCounters {
public:
    void add(std::size_t counter, long delta)
    {
        // Relaxed, and almost always on a line no other thread writes.
        shards_[shardOfThisThread()].counts[counter].fetch_add(delta, std::memory_order_relaxed);
    }
    long sum(std::size_t counter) const
    {
        long total = 0;
        for (const tShard& shard : shards_) total += shard.counts[counter].load(std::memory_order_relaxed);
        return total;
    }
    void clear()
    {
        for (tShard& shard : shards_) {
            for (auto& count : shard.counts) count.store(0, std::memory_order_relaxed);
        }
    }

private:
    static constexpr std::size_t kShards = 32;
    // Two lines: some CPUs fetch lines in adjacent pairs.
    struct alignas(128) tShard {
        std::array<std::atomic<long>, kCounters> counts{};
    };

    // Threads take shards in turn; beyond kShards threads, two share one,
    // which costs speed, never a count.
    static std::size_t shardOfThisThread()
    {
        static constinit std::atomic<std::size_t> next{0};
        thread_local const std::size_t shard = next.fetch_add(1, std::memory_order_relaxed) % kShards;
        return shard;
    }

    std::array<tShard, kShards> shards_{};
};

} // namespace nStandIn

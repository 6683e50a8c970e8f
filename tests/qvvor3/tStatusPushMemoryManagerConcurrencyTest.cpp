// Threads sharing one status-push memory manager: the group operations never
// overlap at the engine, and snapshot readers, which take no lock, read the
// entry counts while the groups are changed.

#include "qvvor3/tStatusPushMemoryManager.h"

#include "platform/tStandInFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace nQVVOR3100;
using nQVTRAW100::tStatus2;

namespace {

// An engine that notices two calls at once.
class tOverlapProbe final : public iStatusPushEngine {
public:
    void disable(tStatus2*) override { visit(); }
    void enable(tStatus2*) override { visit(); }
    // Reports 11 groups of 8 entries.
    uint32_t getGroupCount(tStatus2*) override { return 11; }
    uint32_t getEntriesPerGroup(tStatus2*) override { return 8; }
    void stopGroup(uint32_t, tStatus2*) override { visit(); }
    void startGroup(uint32_t, tStatus2*) override { visit(); }
    bool isGroupBusy(uint32_t, tStatus2*) override
    {
        visit();
        return false;
    }
    void setAccessTableEntry(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, tStatus2*) override { visit(); }
    void setTableAddress(uint32_t, uint32_t, tStatus2*) override { visit(); }

    std::atomic<bool> overlapped{false};

private:
    void visit()
    {
        // exchange returns the earlier flag, so a true result means another call is still inside.
        if (inside_.exchange(true)) overlapped = true;
        // The countdown is volatile, so the loop cannot be optimised away.
        volatile int stay = 50;   // keeps the visit open a while, so that an overlap would show
        while (stay > 0) stay = stay - 1;
        inside_ = false;
    }
    std::atomic<bool> inside_{false};
};

class StatusPushMemoryManagerConcurrency : public tStandInFixture {};

TEST_F(StatusPushMemoryManagerConcurrency, GroupOperationsAreSerialisedAndReadersNeedNoLock)
{
    tStatus2 status;
    auto* engine = new tOverlapProbe;
    tStatusPushMemoryManager manager(true, engine, status);
    tVOR3PageList memory;
    memory.allocate(manager.getSize(), false, status, 0);
    // The memory is sized by the manager itself before being handed to it.
    manager.setMemory(&memory, status);
    ASSERT_EQ(status.code, 0);

    std::atomic<bool> done{false};
    std::vector<std::thread> writers;
    // Each writer owns one group among 0 to 3, so only the manager's serialisation keeps their
    // engine calls apart.
    for (uint32_t group = 0; group < 4; ++group) {
        writers.emplace_back([&manager, group] {
            for (int round = 0; round < 200; ++round) {
                tStatus2 local;
                // Two entries are added per round, then the group is enabled and disabled. Each
                // thread keeps its own status.
                manager.addEntry(group, 3, 0x540 + 4 * group, local);
                manager.addEntry(group, 0, 0, local);
                manager.enableGroup(group, local);
                manager.disableGroup(group, local);
                EXPECT_EQ(local.code, 0);
            }
        });
    }
    std::thread reader([&] {
        while (!done) {
            for (uint32_t group = 0; group < 4; ++group) {
                tStatus2 local;
                volatile uint32_t* trailer = manager.getTrailer(group, local);
                volatile uint32_t* base = manager.getGroupBase(group, local);
                // The reader takes no lock; the test expects the trailer to stay two or three
                // words past the group base.
                EXPECT_TRUE(trailer == base + 2 || trailer == base + 3);
            }
        }
    });
    for (auto& writer : writers) writer.join();
    // done is set only after every writer has joined, so the reader runs through all the changes.
    done = true;
    reader.join();
    EXPECT_FALSE(engine->overlapped);
}

} // namespace

// The status-push memory manager over a recording accessor: the endpoint
// registers it writes for each operation, its refusals, the busy poll and its
// time-out, and the snapshot's consistency rule.

#include "qvvor3/tStatusPushMemoryManager.h"

#include "platform/tStandInFixture.h"
#include "platformLayer/timeServices.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

using tAccesses = std::vector<tBusAccess>;

// Members are built in declaration order, so the accessor and status exist before the endpoint map
// takes their addresses. They are destroyed in reverse, so the manager goes before the memory, map
// and accessor that its destructor may still write through.
class StatusPushMemoryManager : public tStandInFixture {
protected:
    void TearDown() override
    {
        // Some tests install a test clock. Restoring the real one here, before the base teardown,
        // keeps it from reaching later tests even when an assertion ended the test early.
        nStandIn::useRealClock();
        tStandInFixture::TearDown();
    }

    // A manager with 11 x 8 groups, its memory set, the accessor's record cleared.
    // Group 6 with three entries, and in its frame a whole copy (header equals trailer).
    static constexpr uint32_t kWholeCopy[6] = {7, 0, 0x11, 0x22, 0x33, 7};
    // With three register entries a frame is six words: the header, one word after it, three
    // register words, and the trailer. Group 6 starts at word 6 × 16 = 96, so kWholeCopy fills
    // words 96 to 101 and table[101] is the trailer.
    void buildGroup6WithAWholeCopy()
    {
        buildWithMemory();
        // The ASSERT_EQ in buildWithMemory only returns from that helper. HasFatalFailure stops
        // this one from adding entries to a manager whose memory was never set.
        if (HasFatalFailure()) return;
        // No end entry is added here; the frame length counts only these three register entries.
        manager->addEntry(6, 3, 0x544, status);
        manager->addEntry(6, 2, 0x548, status);
        manager->addEntry(6, 3, 0x540, status);
        for (int w = 0; w < 6; ++w) table[96 + w] = kWholeCopy[w];
    }

    void buildWithMemory()
    {
        // Passing true selects the fixed 11 × 8 geometry without reading the capabilities
        // register. The constructor still writes 0x2 to 0x2004, which the clear below removes from
        // the record.
        manager = std::make_unique<tStatusPushMemoryManager>(true, &map, status);
        // 704 bytes is 11 groups × 16 words × 4 bytes, the size getSize reports for this geometry.
        memory.allocate(704, true, status, 0);
        manager->setMemory(&memory, status);
        ASSERT_EQ(status.code, 0);
        table = static_cast<volatile uint32_t*>(memory.mapToKernel(status));
        // Cleared so that each test's expected trace starts after the constructor's engine write
        // and setMemory's address writes.
        bus.clear();
    }

    // setReadValue fixes what a read of an offset returns, and accesses() lists every read and
    // write in the order they happened.
    tRecordingBusAccessor bus{0x2200};
    tStatus2 status;
    // Declared after bus and status, so both exist when this initializer takes their addresses.
    tVorEndpointRegMap map{&bus, &status};
    tVOR3PageList memory;
    std::unique_ptr<tStatusPushMemoryManager> manager;
    // Points at word 0 of the table, so index w is byte offset 4w and group g starts at index 16g.
    volatile uint32_t* table = nullptr;
};

TEST_F(StatusPushMemoryManager, DefaultGeometryReadsNothingAndDisablesTheEngine)
{
    tStatusPushMemoryManager m(true, &map, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(m.getSize(), 704u);
    // The constructor's only bus access is the engine write of 0x2 to 0x2004; 704 is 11 groups ×
    // 64 bytes.
    EXPECT_EQ(bus.accesses(), (tAccesses{W32(0x2004, 0x2)}));
}

TEST_F(StatusPushMemoryManager, HardwareGeometryComesFromTheCapabilitiesRegister)
{
    bus.setReadValue(0x2000, 0x0408);   // 4 groups of 8 entries
    tStatusPushMemoryManager m(false, &map, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(m.getGroupCount(), 4u);
    EXPECT_EQ(m.getEntriesPerGroup(), 8u);
    EXPECT_EQ(m.getSize(), 4u * 4 * 16);
    // The capabilities register is read twice after the engine write. Its high byte gives the
    // groups and its low byte the entries, so 0x0408 yields 4 and 8, and the size is 4 × 16 words
    // × 4 bytes = 256.
    EXPECT_EQ(bus.accesses(), (tAccesses{W32(0x2004, 0x2), R32(0x2000, 0x0408), R32(0x2000, 0x0408)}));
}

TEST_F(StatusPushMemoryManager, HardwareGeometryBeyondTheEndpointArraysIsRefused)
{
    // 17 groups (16 group registers); 16 x 16 entries (128 access-table entries).
    for (uint32_t capabilities : {0x1108u, 0x1010u, 0xFFFFu}) {
        SCOPED_TRACE(capabilities);
        tStatus2 local;
        bus.setReadValue(0x2000, capabilities);
        // A refused geometry leaves the manager with size 0, and its later calls are refused with
        // the same code without touching the bus.
        tStatusPushMemoryManager m(false, &map, local);
        EXPECT_EQ(local.code, -50003);
        EXPECT_EQ(m.getSize(), 0u);
        bus.clear();
        m.addEntry(0, 3, 0x544, local);
        // A fresh status is needed because local already holds the refusal, and a call on a status
        // that holds an error does nothing. This makes the second refusal come from the manager
        // itself.
        tStatus2 fresh;
        m.addEntry(0, 3, 0x544, fresh);
        EXPECT_EQ(fresh.code, -50003);
        EXPECT_TRUE(bus.accesses().empty());
    }
}

TEST_F(StatusPushMemoryManager, LockCreationFailureIsReported)
{
    nStandIn::failEvery(nStandIn::tFailKind::kernelMutex);
    tStatusPushMemoryManager m(true, &map, status);
    // With every kernel mutex creation failing, the constructor reports -52000 in its status.
    EXPECT_EQ(status.code, -52000);
}

TEST_F(StatusPushMemoryManager, SetMemoryProgramsTheTableAddress)
{
    tStatusPushMemoryManager m(true, &map, status);
    memory.allocate(704, false, status, 0);
    bus.clear();
    m.setMemory(&memory, status);
    ASSERT_EQ(status.code, 0);
    const uint64_t address = memory.getPhysicalAddress(0).address;
    // The high 32 bits go to 0x200C before the low 32 bits go to 0x2008. A table at 0x123456000
    // would write 0x1 and then 0x23456000.
    EXPECT_EQ(bus.accesses(), (tAccesses{W32(0x200C, address >> 32), W32(0x2008, address & 0xFFFFFFFF)}));
    EXPECT_EQ(m.getMemory(status), &memory);
    // The same address again writes nothing.
    bus.clear();
    m.setMemory(&memory, status);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(StatusPushMemoryManager, SetMemoryZeroesTheTableAndRefusesMemoryTooSmall)
{
    buildWithMemory();
    for (uint32_t w = 0; w < 704 / 4; ++w) ASSERT_EQ(table[w], 0u) << w;   // fresh pages come patterned
    EXPECT_EQ(table[704 / 4], 0xA5A5A5A5u);   // the page beyond the table is not the manager's

    // Memory that does not hold the table is refused before anything is written.
    tStatusPushMemoryManager other(true, &map, status);
    bus.clear();
    tVOR3PageList empty;
    // An empty page list cannot hold 704 bytes, so it is refused before any address write.
    other.setMemory(&empty, status);
    EXPECT_EQ(status.code, -50003);
    EXPECT_TRUE(bus.accesses().empty());
    // A fresh status is used because status holds the refusal, and getMemory on an error status
    // returns null without looking.
    tStatus2 local;
    EXPECT_EQ(other.getMemory(local), nullptr);
}

TEST_F(StatusPushMemoryManager, ChangeDetectionGroupEntriesAndSnapshotSpan)
{
    buildWithMemory();
    manager->addEntry(6, 3, 0x544, status);
    manager->addEntry(6, 2, 0x548, status);
    manager->addEntry(6, 3, 0x540, status);
    manager->addEntry(6, 0, 0, status);
    EXPECT_EQ(status.code, 0);
    // Entries 48 to 51.
    EXPECT_EQ(bus.accesses(), (tAccesses{W32(0x24C0, 0xC0000544), W32(0x24C4, 0x80000548), W32(0x24C8, 0xC0000540),
                                         W32(0x24CC, 0x0)}));
    // Group 6 starts at word 96; its trailer is word 5 of the group.
    EXPECT_EQ(manager->getGroupByteOffset(6, status), 6u * 16 * 4);
    EXPECT_EQ(manager->getGroupBase(6, status), table + 96);
    EXPECT_EQ(manager->getFirstDataWord(6, status), table + 97);
    // The trailer sits at base + 2 + the number of register entries, 96 + 2 + 3 = 101; the end
    // entry is not counted.
    EXPECT_EQ(manager->getTrailer(6, status), table + 101);

    // fillGroup writes only the frame from header to trailer, words 96 to 101, not the group's
    // whole 16-word slot.
    manager->fillGroup(6, 0, status);
    for (int w = 96; w <= 101; ++w) EXPECT_EQ(table[w], 0u) << w;
    table[102] = 0x5A;
    manager->fillGroup(6, 0xFFFFFFFF, status);
    for (int w = 96; w <= 101; ++w) EXPECT_EQ(table[w], 0xFFFFFFFFu) << w;
    EXPECT_EQ(table[102], 0x5Au);   // beyond the group's span, untouched
}

TEST_F(StatusPushMemoryManager, AddressesAreMaskedTo18Bits)
{
    buildWithMemory();
    manager->addEntry(0, 3, 0x10540, status);
    manager->addEntry(1, 3, 0xFFFC0540, status);
    // 0x10540 keeps bit 16, which lies below bit 18. 0xFFFC0540 & 0x3FFFF = 0x00540, so the high
    // bits never reach bits 31–30. Group 1's first entry goes to 0x2400 + 4 × 8 = 0x2420.
    EXPECT_EQ(bus.accesses(), (tAccesses{W32(0x2400, 0xC0010540), W32(0x2420, 0xC0000540)}));
}

TEST_F(StatusPushMemoryManager, FullGroupRefusesEntriesButDropsTheEndEntry)
{
    buildWithMemory();
    // Eight register entries fill group 2. After that the end entry is accepted with no write,
    // while a ninth register entry is refused with -50008.
    for (uint32_t i = 0; i < 8; ++i) manager->addEntry(2, 3, 0x100 + 4 * i, status);
    ASSERT_EQ(status.code, 0);
    bus.clear();
    manager->addEntry(2, 0, 0, status);
    EXPECT_EQ(status.code, 0);
    manager->addEntry(2, 3, 0x200, status);
    EXPECT_EQ(status.code, -50008);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(StatusPushMemoryManager, EnableStopsPollsAndStartsTheGroup)
{
    buildWithMemory();
    manager->enableGroup(6, status);
    EXPECT_EQ(status.code, 0);
    // The first group turns the engine on by writing 0x1 to 0x2004. Group 6's register is 0x2080 +
    // 4 × 6 = 0x2098: it gets 0x2, is read until it reads 0, then gets 0x1.
    EXPECT_EQ(bus.accesses(), (tAccesses{W32(0x2004, 0x1), W32(0x2098, 0x2), R32(0x2098, 0), W32(0x2098, 0x1)}));

    // A second group leaves the engine as it is; so does disabling it.
    bus.clear();
    manager->enableGroup(3, status);
    manager->disableGroup(3, status);
    EXPECT_EQ(status.code, 0);
    // Group 3's register is 0x2080 + 12 = 0x208C. Disabling writes 0x2 to it without any poll.
    EXPECT_EQ(bus.accesses(), (tAccesses{W32(0x208C, 0x2), R32(0x208C, 0), W32(0x208C, 0x1), W32(0x208C, 0x2)}));

    // The last group disabled turns the engine off.
    bus.clear();
    manager->disableGroup(6, status);
    EXPECT_EQ(bus.accesses(), (tAccesses{W32(0x2098, 0x2), W32(0x2004, 0x2)}));

    // A group that is not enabled: nothing.
    bus.clear();
    manager->disableGroup(6, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(StatusPushMemoryManager, EnabledGroupRefusesChanges)
{
    buildWithMemory();
    manager->enableGroup(6, status);
    bus.clear();
    const std::vector<std::function<void(tStatus2&)>> changes = {
        [&](tStatus2& s) { manager->addEntry(6, 3, 0x544, s); },
        [&](tStatus2& s) { manager->fillGroup(6, 0, s); },
        [&](tStatus2& s) { manager->enableGroup(6, s); },
    };
    for (const auto& change : changes) {
        // Each call gets its own status so that one refusal cannot hide the next, since a call on
        // an error status does nothing.
        tStatus2 local;
        change(local);
        EXPECT_EQ(local.code, -50106);
    }
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(StatusPushMemoryManager, DisablingAGroupForgetsItsEntries)
{
    buildWithMemory();
    manager->addEntry(6, 3, 0x544, status);
    manager->enableGroup(6, status);
    manager->disableGroup(6, status);
    // With its entries forgotten, the trailer is at base + 2 + 0 = word 98, and the next entry
    // goes back to slot 48 at 0x24C0 instead of 49.
    EXPECT_EQ(manager->getTrailer(6, status), table + 96 + 2);
    bus.clear();
    manager->addEntry(6, 3, 0x548, status);
    EXPECT_EQ(bus.accesses(), (tAccesses{W32(0x24C0, 0xC0000548)}));
}

TEST_F(StatusPushMemoryManager, BadGroupIsRefusedEverywhere)
{
    buildWithMemory();
    uint32_t snapshot[16] = {};
    // Group 11 is one past the last of the 11 groups, 0 to 10. Every call, the getters included,
    // refuses it with -50003 and returns false, null or 0.
    const std::vector<std::function<void(tStatus2&)>> calls = {
        [&](tStatus2& s) { manager->addEntry(11, 3, 0x544, s); },
        [&](tStatus2& s) { manager->fillGroup(11, 0, s); },
        [&](tStatus2& s) { manager->enableGroup(11, s); },
        [&](tStatus2& s) { manager->disableGroup(11, s); },
        [&](tStatus2& s) { EXPECT_FALSE(manager->readSnapshot(11, snapshot, s)); },
        [&](tStatus2& s) { EXPECT_FALSE(manager->readSnapshotOf(11, snapshot, s)); },
        [&](tStatus2& s) { EXPECT_EQ(manager->getGroupBase(11, s), nullptr); },
        [&](tStatus2& s) { EXPECT_EQ(manager->getFirstDataWord(11, s), nullptr); },
        [&](tStatus2& s) { EXPECT_EQ(manager->getTrailer(11, s), nullptr); },
        [&](tStatus2& s) { EXPECT_EQ(manager->getGroupByteOffset(11, s), 0u); },
    };
    for (const auto& call : calls) {
        tStatus2 local;
        call(local);
        EXPECT_EQ(local.code, -50003);
    }
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(StatusPushMemoryManager, NothingTouchesATableThatWasNeverSet)
{
    // This manager is built without setMemory, so it has no table, and the calls below report
    // -50004 instead of reaching memory or the engine.
    tStatusPushMemoryManager m(true, &map, status);
    bus.clear();
    uint32_t snapshot[16] = {};
    const std::vector<std::function<void(tStatus2&)>> calls = {
        [&](tStatus2& s) { m.fillGroup(6, 0, s); },
        [&](tStatus2& s) { m.enableGroup(6, s); },   // the engine would push to bus address 0
        [&](tStatus2& s) { EXPECT_FALSE(m.readSnapshot(6, snapshot, s)); },
        [&](tStatus2& s) { EXPECT_FALSE(m.readSnapshotOf(6, snapshot, s)); },
        [&](tStatus2& s) { EXPECT_EQ(m.getGroupBase(6, s), nullptr); },
        [&](tStatus2& s) { EXPECT_EQ(m.getFirstDataWord(6, s), nullptr); },
        [&](tStatus2& s) { EXPECT_EQ(m.getTrailer(6, s), nullptr); },
    };
    for (const auto& call : calls) {
        tStatus2 local;
        call(local);
        EXPECT_EQ(local.code, -50004);
    }
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(StatusPushMemoryManager, AStatusHoldingAnErrorDoesNothing)
{
    buildWithMemory();
    tStatus2 failed;
    failed.code = -1;
    uint32_t snapshot[16] = {};
    // Each call leaves a status that already holds -1 unchanged, returns false or null, and
    // touches no register.
    manager->addEntry(6, 3, 0x544, failed);
    manager->fillGroup(6, 0, failed);
    manager->enableGroup(6, failed);
    manager->disableGroup(6, failed);
    EXPECT_FALSE(manager->readSnapshot(6, snapshot, failed));
    EXPECT_FALSE(manager->readSnapshotOf(6, snapshot, failed));
    EXPECT_EQ(manager->getGroupBase(6, failed), nullptr);
    EXPECT_EQ(manager->getMemory(failed), nullptr);
    EXPECT_EQ(failed.code, -1);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(StatusPushMemoryManager, SnapshotIsConsistentOnlyWhenTrailerEqualsHeader)
{
    buildGroup6WithAWholeCopy();
    const uint32_t* whole = kWholeCopy;
    uint32_t snapshot[8] = {};
    // readSnapshot copies the six frame words and returns true because header and trailer both
    // hold 7.
    EXPECT_TRUE(manager->readSnapshot(6, snapshot, status));
    EXPECT_EQ(std::vector<uint32_t>(snapshot, snapshot + 6), std::vector<uint32_t>(whole, whole + 6));

    table[101] = 6;   // the chip is half-way through the next copy
    uint32_t torn[8] = {};
    // The copy is still made, but header 7 and trailer 6 differ, so it returns false. Status stays
    // 0 because a torn copy is not reported as an error.
    EXPECT_FALSE(manager->readSnapshot(6, torn, status));
    EXPECT_EQ(torn[0], 7u);   // filled all the same
    EXPECT_EQ(torn[5], 6u);
    EXPECT_EQ(status.code, 0);
}

TEST_F(StatusPushMemoryManager, SizedSnapshotTakesOnlyAWholeCopyOfItsSize)
{
    buildGroup6WithAWholeCopy();
    const uint32_t* whole = kWholeCopy;
    uint32_t snapshot[6] = {};
    // readSnapshotOf takes its length from the destination array; six words match this group's
    // frame.
    EXPECT_TRUE(manager->readSnapshotOf(6, snapshot, status));
    EXPECT_EQ(std::vector<uint32_t>(snapshot, snapshot + 6), std::vector<uint32_t>(whole, whole + 6));

    // A torn copy, or a group of another size, never reaches the destination.
    table[101] = 6;
    uint32_t untouched[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(manager->readSnapshotOf(6, untouched, status));
    table[101] = 7;
    uint32_t larger[7] = {9, 9, 9, 9, 9, 9, 9};
    // The trailer is back at 7, so the copy is whole, yet seven words do not match the six-word
    // frame and the call is refused.
    EXPECT_FALSE(manager->readSnapshotOf(6, larger, status));
    EXPECT_EQ(std::vector<uint32_t>(untouched, untouched + 6), std::vector<uint32_t>(6, 9));
    EXPECT_EQ(std::vector<uint32_t>(larger, larger + 7), std::vector<uint32_t>(7, 9));
    EXPECT_EQ(status.code, 0);
}

TEST_F(StatusPushMemoryManager, BusyTimeOutLeavesTheGroupOffAndTheNextCommandsSingle)
{
    nStandIn::useTestClock(1000000);   // 1 ms per reading: the poll runs out after about a thousand reads
    buildWithMemory();
    bus.setReadValue(0x2098, 0x1);   // never idle
    // 0x2098 always reads 1, so the poll never sees 0 and gives up with -50152 once the test clock
    // passes its limit.
    manager->enableGroup(6, status);
    EXPECT_EQ(status.code, -50152);
    const tAccesses& a = bus.accesses();
    ASSERT_GE(a.size(), 4u);
    EXPECT_EQ(a[0], W32(0x2004, 0x1));
    EXPECT_EQ(a[1], W32(0x2098, 0x2));
    EXPECT_EQ(a[2], R32(0x2098, 0x1));
    // No start; the engine goes off again, as no other group runs.
    EXPECT_EQ(a.back(), W32(0x2004, 0x2));
    // Every access between the stop write and the final engine write is a read of the busy
    // register.
    for (std::size_t i = 2; i + 1 < a.size(); ++i) EXPECT_EQ(a[i], R32(0x2098, 0x1)) << i;

    // The group can be enabled again, and its stop and start go out alone,
    // though the busy bit was the last thing read back.
    bus.clear();
    bus.setReadValue(0x2098, 0x0);
    tStatus2 again;
    // The failed enable left group 6 not enabled, so this call counts as the first group again and
    // turns the engine on before stop, poll and start.
    manager->enableGroup(6, again);
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(bus.accesses(), (tAccesses{W32(0x2004, 0x1), W32(0x2098, 0x2), R32(0x2098, 0), W32(0x2098, 0x1)}));
}

TEST_F(StatusPushMemoryManager, DestructionDisablesTheEngineOnlyWhileAGroupRuns)
{
    buildWithMemory();
    manager->enableGroup(6, status);
    bus.clear();
    manager.reset();
    // Group 6 was running, so destruction writes only 0x2 to 0x2004; the group register itself is
    // not written.
    EXPECT_EQ(bus.accesses(), (tAccesses{W32(0x2004, 0x2)}));

    buildWithMemory();
    // No group was enabled, so destruction writes nothing.
    manager.reset();
    EXPECT_TRUE(bus.accesses().empty());
}

} // namespace

// The bus-interface map: its register table, the enable register written
// over two counter status words, the counter array with its group lock, and
// the board driver's two enable writes on the simulated board.

#include "qvvor3/tBusInterface.h"

#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "platform/tStandInFixture.h"
#include "support/registerTableCheck.h"
#include "support/simulatedBlockAccessor.h"
#include "support/tRecordingBusAccessor.h"
#include "tBusInterfaceModel.h"
#include "tControllerModel.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <memory>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

// The timing engines' status words: bits 6, 7, 9-12 and 14.
const std::vector<tFieldCase> kTimerStatusFields = std::vector<tFieldCase>{{2, 1u << 6}, {3, 1u << 7}} +
                                                   fieldsEach(5, 8, 9) + std::vector<tFieldCase>{{10, 1u << 14}};

// tId, register, offset, width, access, value after reset, field-table size, fields with bits.
const std::vector<tRegisterCase> kBusInterfaceTable = {
    {0, "tGlobalInterruptStatus_Register", 0x70, 16, SRO, 0, 12, fieldsEach(1, 11, 0)},
    {1, "tAI_Interrupt_Status_Register", 0x72, 16, SRO, 0, 12, fieldsEach(2, 11, 6)},
    {2, "tAO_Interrupt_Status_Register", 0x74, 16, SRO, 0, 9, fieldsEach(2, 8, 9)},
    {3, "tTIO_Interrupt_Status_Register_t[0]", 0x76, 16, SRO, 0, 14, fieldsEach(1, 13, 0)},
    {4, "tTIO_Interrupt_Status_Register_t[1]", 0x78, 16, SRO, 0, 14, fieldsEach(1, 13, 0)},
    {5, "tTIO_Interrupt_Status_Register_t[2]", 0x7A, 16, SRO, 0, 14, fieldsEach(1, 13, 0)},
    {6, "tTIO_Interrupt_Status_Register_t[3]", 0x7C, 16, SRO, 0, 14, fieldsEach(1, 13, 0)},
    {7, "tGlobalInterruptEnable_Register", 0x78, 32, DWO, 0, 24, fieldsEach(1, 11, 0) + fieldsEach(13, 23, 16)},
    {8, "tDI_Interrupt_Status_Register", 0x7E, 16, SRO, 0, 14,
     std::vector<tFieldCase>{{1, 0x1}, {2, 0x2}} + fieldsEach(4, 13, 6)},
    {9, "tDO_Interrupt_Status_Register", 0x80, 16, SRO, 0, 9, fieldsEach(2, 8, 9)},
    {10, "tIT0_Interrupt_Status_Register", 0x82, 16, SRO, 0, 11, kTimerStatusFields},
    {11, "tIT1_Interrupt_Status_Register", 0x84, 16, SRO, 0, 11, kTimerStatusFields},
    {12, "tGen_Interrupt_Status_Register", 0x86, 16, SRO, 0, 3, {{1, 0x1}, {2, 0x2}}},
};

using tEnable = tBusInterface::tGlobalInterruptEnable_Register;
using tCounterStatus = tBusInterface::tTIO_Interrupt_Status_Register_t;

// The block's posting read is at 0x70.
class BusInterface : public tStandInFixture {
protected:
    // The recorder is built with 0x70, the offset named as the block's posting read. Every test
    // below compares its access list, so any unexpected read or write shows up there.
    tRecordingBusAccessor bus{0x70};
    // One status is passed through the map's calls. Tests clear it after each expected refusal so
    // the next check starts again from 0.
    tStatus2 status;
};

TEST_F(BusInterface, RegisterTable)
{
    // Checks all 13 rows against the map. Rows 4 and 7 share 0x78: one is a 16-bit read-only
    // counter status word, the other the 32-bit direct-write enable register.
    checkRegisterTable<tBusInterface>(kBusInterfaceTable, 13);
}

TEST_F(BusInterface, BuildingAndDeletingTouchNoRegisterAndOpenOneGroupLock)
{
    // Recording starts before the map is built and stops after its scope ends, so stopAndNames
    // covers both construction and destruction.
    nStandIn::startRecording();
    {
        tBusInterface map(&bus, &status);
        ASSERT_EQ(status.code, 0);
        // Group 1 is the four-element counter status array. Its lock points at element 0, and each
        // element returns that same lock. Scalar registers such as the enable and general status
        // registers return no lock.
        const auto& lock = map.groupLock(1);
        EXPECT_EQ(lock.groupId, 1u);
        EXPECT_NE(lock.lockObject, nullptr);
        EXPECT_EQ(lock.firstElement, &map.element<tCounterStatus>(0));
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(map.element<tCounterStatus>(i).getLock(), &lock);
        EXPECT_EQ(map.reg<tEnable>().getLock(), nullptr);
        EXPECT_EQ(map.reg<tBusInterface::tGen_Interrupt_Status_Register>().getLock(), nullptr);
        // Nothing is dirty: no register has a soft copy that is written.
        for (uint32_t id = 0; id < 13; ++id) EXPECT_FALSE(map.isDirty(id, &status)) << id;
    }
    tNames locks;
    for (const std::string& name : stopAndNames()) {
        // rfind at position 0 is a prefix test, so only the "sync" names are kept. Exactly one
        // open and one close must appear across the map's whole life.
        if (name.rfind("sync", 0) == 0) locks.push_back(name);
    }
    EXPECT_EQ(locks, (tNames{"syncOpen", "syncClose"}));
    EXPECT_TRUE(bus.accesses().empty());
    EXPECT_EQ(status.code, 0);
}

TEST_F(BusInterface, NoFlushWritesAnything)
{
    tBusInterface map(&bus, &status);
    for (uint32_t id = 0; id < 13; ++id) {
        tStatus2 s;
        // A flush with true is tried on each of the 13 registers. Every one is refused with
        // -50012, read-only and direct-write alike, and the bus stays untouched.
        map.registerById[id]->flush(&s, true);
        EXPECT_EQ(s.code, -50012) << id;
    }
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(BusInterface, EnableRegisterWritesOneWordEnableOrDisableBitAtOnce)
{
    tBusInterface map(&bus, &status);
    // Enable fields 1-11 start at bit 0 and fields 13-23 start at bit 16. So field 7 is bit 6 and
    // field 17 is bit 20, which gives the 32-bit writes 0x40 and 0x100000 checked below.
    map.writeField(tFieldHandle::make(tBusInterface::kGlobalInterruptEnable_Register, 7), 1, &status);    // word 6 on
    map.writeField(tFieldHandle::make(tBusInterface::kGlobalInterruptEnable_Register, 17), 1, &status);   // word 4 off
    EXPECT_EQ(status.code, 0);
    // Field 12 lies in the gap between the two field runs. It is refused with -50003 and nothing
    // is written.
    map.writeField(tFieldHandle::make(tBusInterface::kGlobalInterruptEnable_Register, 12), 1, &status);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    for (uint32_t field : {1u, 11u, 13u, 23u}) {
        // Each of these fields is one bit wide, so the value 2 does not fit. Each is refused with
        // -50005 before any write.
        map.reg<tEnable>().writeField(field, 2, &status, false);
        EXPECT_EQ(status.code, -50005) << field;
        status.clear();
    }
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x78, 0x40), W32(0x78, 0x100000)}));
}

TEST_F(BusInterface, TheBoardDriversTwoEnableWordsGoOutAsTheyAre)
{
    tBusInterface map(&bus, &status);
    // 0x440 sets bits 6 and 10, and 0x7FF0000 sets bits 16-26. writeRegister sends each word
    // unchanged as a 32-bit write at 0x78.
    map.reg<tEnable>().writeRegister(0x440, &status);
    map.reg<tEnable>().writeRegister(0x7FF0000, &status);
    tStatus2 failed;
    failed.code = -1;
    // When a status already holds an error, writeRegister does nothing. No third write appears and
    // the shared status stays 0.
    map.reg<tEnable>().writeRegister(0x440, &failed);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{W32(0x78, 0x440), W32(0x78, 0x7FF0000)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(BusInterface, TheEnableRegisterCannotBeRead)
{
    tBusInterface map(&bus, &status);
    auto& enable = map.reg<tEnable>();
    // Reading this direct-write register yields 0xDEADBEEF with -50009. refresh is refused the
    // same way, without a bus read.
    EXPECT_EQ(enable.readField(1, &status), 0xDEADBEEFu);
    EXPECT_EQ(status.code, -50009);
    status.clear();
    enable.refresh(&status);
    EXPECT_EQ(status.code, -50009);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(BusInterface, StatusReadsAtTheEnableRegistersOffsetAreCounterStatus)
{
    tBusInterface map(&bus, &status);
    // Counter status element 1 is read at 0x78 as a 16-bit word. 0x1001 has bit 0 set, so field 1
    // reads 1, and the whole word stays in the soft copy.
    bus.setReadValue(0x78, 0x1001);
    EXPECT_EQ(map.element<tCounterStatus>(1).readField(1, &status), 1u);
    EXPECT_EQ(map.element<tCounterStatus>(1).getRegister(), 0x1001);
    bus.setReadValue(0x7A, 0x1000);
    // Field 13 of element 2 is bit 12, which 0x1000 sets.
    EXPECT_EQ(map.element<tCounterStatus>(2).readField(13, &status), 1u);
    EXPECT_EQ(bus.accesses(), (std::vector<tBusAccess>{R16(0x78, 0x1001), R16(0x7A, 0x1000)}));
    EXPECT_EQ(status.code, 0);
}

TEST_F(BusInterface, StatusRegistersChangeOnlyTheirSoftCopy)
{
    tBusInterface map(&bus, &status);
    auto& di = map.reg<tBusInterface::tDI_Interrupt_Status_Register>();
    di.setField(4, 1, &status);   // bit 6
    // setField changes only the soft copy. The register is not marked dirty, so nothing is waiting
    // to be flushed.
    EXPECT_EQ(di.getRegister(), 0x40);
    EXPECT_FALSE(map.isDirty(tBusInterface::kDI_Interrupt_Status_Register, &status));
    // Field 0 spans the whole 16-bit word, so 0x10000 is one bit too wide and is refused with
    // -50005.
    di.setField(0, 0x10000, &status);
    EXPECT_EQ(status.code, -50005);
    status.clear();
    // writeField on a read-only register is refused with -50012, even when the value fits.
    di.writeField(0, 0, &status, true);
    EXPECT_EQ(status.code, -50012);
    status.clear();

    // AI status fields start at 2, so field 1 is unknown. The call gives -50003 and the 16-bit
    // all-ones answer 0xFFFF.
    EXPECT_EQ(map.reg<tBusInterface::tAI_Interrupt_Status_Register>().getField(1, &status), 0xFFFFu);
    EXPECT_EQ(status.code, -50003);
    status.clear();

    tStatus2 failed;
    failed.code = -1;
    // With an error already held, refresh reads nothing and fills the soft copy with the 16-bit
    // all ones. getField answers the 32-bit all ones.
    di.refresh(&failed);
    EXPECT_EQ(di.getRegister(), 0xFFFF);
    EXPECT_EQ(di.getField(1, &failed), 0xFFFFFFFFu);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(BusInterface, IdsRunToTwelve)
{
    tBusInterface map(&bus, &status);
    // Id 6 is the last counter status word, at 0x7C. Id 13 is one past the 13 registers, so
    // addressFor answers 0xFFFFFFFF with -50003, and markDirty and setField refuse it the same
    // way.
    EXPECT_EQ(map.addressFor(6, &status), 0x7Cu);
    EXPECT_EQ(map.addressFor(13, &status), 0xFFFFFFFFu);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    map.markDirty(13, &status);
    EXPECT_EQ(status.code, -50003);
    status.clear();
    map.setField(tFieldHandle::make(13, 1), 1, &status);
    EXPECT_EQ(status.code, -50003);
    EXPECT_TRUE(bus.accesses().empty());
}

TEST_F(BusInterface, TheCounterArraysLockIsTakenAndGivenBack)
{
    tBusInterface map(&bus, &status);
    // Takes and then gives back group 1's lock. Neither step touches the bus or sets an error.
    map.lockAll(tBusInterface::tRegisterGroupSet(1, 0), &status);
    map.unlockAll(tBusInterface::tRegisterGroupSet(1, 0), &status);   // the stand-in aborts on a lock not held
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(bus.accesses().empty());
}

// Over the simulated board: each controller's block at its base, the
// driver's bring-up and shut-down writes, and status read where the enable
// register is written.
class BusInterfaceOnTheBoard : public tStandInFixture {
protected:
    std::unique_ptr<tHollinVOR3BusAccessor> accessorOf(unsigned controller)
    {
        // Builds an accessor over one controller's block on the simulated board, using 0x70 as the
        // recording fixture does. A failure in that setup lands in status.
        return simulatedBlockAccessor(board_, controller, 0, 0x88, 0x70, status);
    }
    nSim::tSimulatedBoard board_;
    tStatus2 status;
};

TEST_F(BusInterfaceOnTheBoard, EnableWritesTurnStatusWordsOnAndOffAndLeaveStatusAlone)
{
    nSim::tControllerModel* model[2] = {&board_.controller(0), &board_.controller(1)};
    ASSERT_NE(model, nullptr);
    const std::unique_ptr<tHollinVOR3BusAccessor> accessors[2] = {accessorOf(0), accessorOf(1)};
    // One map per controller, both reporting into the same status. Both are deleted at the end of
    // the test.
    tBusInterface* maps[2] = {new tBusInterface(accessors[0].get(), &status), new tBusInterface(accessors[1].get(), &status)};
    ASSERT_EQ(status.code, 0);

    // The status words are set in the model before the enable write. The reads that follow then
    // show whether that write disturbed them.
    model[1]->busInterface().setStatusWord(3, 0x0005);   // second controller, counter 1 (at 0x78)
    model[1]->busInterface().setStatusWord(10, 0x0001);  // its watchdog
    maps[1]->reg<tEnable>().writeRegister(0x440, &status);
    // The accessor is flushed before the model is checked, so the 0x440 write has reached
    // controller 1. Controller 0 still has no enabled words.
    maps[1]->getBusAccessor()->flush(&status);
    EXPECT_EQ(model[1]->busInterface().enabledWords(), 0x440u);
    EXPECT_EQ(model[0]->busInterface().enabledWords(), 0u);

    // The write at 0x78 did not land in the status words read there.
    EXPECT_EQ(maps[1]->element<tCounterStatus>(1).readField(0, &status), 0x0005u);
    // Counter 2 at 0x7A is also left untouched by the write at 0x78.
    EXPECT_EQ(maps[1]->element<tCounterStatus>(2).readField(0, &status), 0u);
    EXPECT_EQ(maps[1]->reg<tBusInterface::tGen_Interrupt_Status_Register>().readField(1, &status), 1u);
    auto& summary = maps[1]->reg<tBusInterface::tGlobalInterruptStatus_Register>();
    summary.refresh(&status);
    // The summary shows bits 3 and 10, one bit for each status word set in the model.
    EXPECT_EQ(summary.getRegister(), (1u << 3) | (1u << 10));
    // Controller 0's counter 1 reads 0, because each controller has its own block.
    EXPECT_EQ(maps[0]->element<tCounterStatus>(1).readField(0, &status), 0u);

    // 0x440 now enables controller 0, and 0x7FF0000 leaves controller 1 with no enabled words. The
    // board still holds 0x7FF0000 as the last 32-bit write at controller 1's base plus 0x78.
    maps[0]->reg<tEnable>().writeRegister(0x440, &status);
    maps[1]->reg<tEnable>().writeRegister(0x7FF0000, &status);
    EXPECT_EQ(model[0]->busInterface().enabledWords(), 0x440u);
    EXPECT_EQ(model[1]->busInterface().enabledWords(), 0u);
    EXPECT_EQ(board_.writeView(nSim::tSimulatedBoard::kControllerBase[1] + 0x78, 32), 0x7FF0000u);
    EXPECT_EQ(status.code, 0);

    for (tBusInterface* map : maps) delete map;
}

} // namespace

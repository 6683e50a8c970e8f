// The interrupt sources of a controller on the simulated board: the interrupt
// registers acknowledge, enable and disable them, and every change of the
// controller's record is pushed into its slot of the pushed-status area, the
// change back to 0 included. The bridge stays masked here, so pushes are
// written and counted but no interrupt is raised.

#include "tControllerModel.h"
#include "tSimulatedBoard.h"
#include "nQVRSK/nQVRSK.h"
#include "nQVRSK/physicalPages.h"
#include "platform/tStandInFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using nSim::tInterruptSourcesModel;
using nSim::tSimulatedBoard;

namespace {

class InterruptSourcesModel : public tStandInFixture {
protected:
    void SetUp() override
    {
        tStandInFixture::SetUp();
        list_ = nQVRSK220_tPageList_createFromAllocation(1, 0);
        host_ = static_cast<unsigned char*>(nQVRSK220_tPageList_mapToKernel(list_, 0, 1));
        std::memset(host_, 0, 4096);
        const uint64_t physical = nQVRSK220_tPageList_getPhysicalAddress(list_, 0, nullptr);
        // Three ring entries and 64 bytes of pushed status, the ring handed to the bridge.
        write(0x3B8, static_cast<uint32_t>(physical));
        write(0x3BC, static_cast<uint32_t>(physical >> 32));
        write(0x3B4, 0x10000 | (3 << 10) | 64);
        write(0x5C, 0x1);
        // The second controller: message interrupts on, slot 24, words 6 and 10 on.
        write(kController + 0x2208, 24);
        write(kController + 0x2204, 0x1);
        write(kController + 0x78, 0x440);
    }
    void TearDown() override
    {
        nQVRSK220_tPageList_unmapFromKernel(list_, host_);
        nQVRSK220_tPageList_destroy(list_);
        tStandInFixture::TearDown();
    }

    void write(uint64_t offset, uint32_t value) { nQVRSK100_memoryWrite32(board_.window() + offset, value); }
    uint16_t slotWord(unsigned word) const
    {
        uint16_t value;
        std::memcpy(&value, host_ + 3 * 4 + 24 + 2 * word, sizeof value);
        return value;
    }
    uint16_t statusRegister(unsigned word) { return nQVRSK100_memoryRead16(board_.window() + kController + 0x72 + 2 * word); }
    tInterruptSourcesModel& sources() { return board_.controller(1).interruptSources(); }

    static constexpr uint64_t kController = 0x40000;
    static constexpr uint64_t kDigitalInput = kController + 0x530;
    tSimulatedBoard board_;
    void* list_ = nullptr;
    unsigned char* host_ = nullptr;
};

TEST_F(InterruptSourcesModel, ChangeDetectionIsPushedWhenRaisedAndAgainWhenAcknowledged)
{
    // Not enabled: pending, but the record does not change.
    sources().setDigitalInputSource(0);
    EXPECT_EQ(sources().pending(6), 0x0001);
    EXPECT_EQ(sources().pushes(), 0U);
    // Enabling also acknowledges (0x21).
    write(kDigitalInput + 0x24, 0x21);
    EXPECT_EQ(sources().pending(6), 0);
    EXPECT_EQ(sources().enabled(6), 0x0001);

    sources().setDigitalInputSource(0);
    EXPECT_EQ(sources().pushes(), 1U);
    EXPECT_EQ(slotWord(6), 0x0001);
    EXPECT_EQ(statusRegister(6), 0x0001);

    write(kDigitalInput + 0x24, 0x1);
    EXPECT_EQ(sources().pushes(), 2U);
    EXPECT_EQ(slotWord(6), 0);
    EXPECT_EQ(statusRegister(6), 0);
    // The first controller pushed nothing.
    EXPECT_EQ(board_.controller(0).interruptSources().pushes(), 0U);

    // Disabled (0x10): a new event stays pending and unpushed.
    write(kDigitalInput + 0x24, 0x10);
    sources().setDigitalInputSource(0);
    EXPECT_EQ(sources().pushes(), 2U);
}

TEST_F(InterruptSourcesModel, TimingEngineAndGeneralSourcesUseTheirOwnRegisters)
{
    write(kDigitalInput + 0x5C, 0x80000040);   // timing-engine source 6: acknowledge and enable
    write(kController + 0x70, 0x10001);        // the watchdog source: acknowledge and enable
    sources().setDigitalInputSource(6);
    sources().setGeneralSource(0);
    EXPECT_EQ(slotWord(6), 0x0040);
    EXPECT_EQ(slotWord(10), 0x0001);
    EXPECT_EQ(sources().pushes(), 2U);

    write(kDigitalInput + 0x60, 0x40);   // disabled: leaves the record
    EXPECT_EQ(slotWord(6), 0);
    write(kController + 0x74, 0x1);
    EXPECT_EQ(slotWord(10), 0);
    EXPECT_EQ(sources().pushes(), 4U);
    // Both are still pending: disabling is no acknowledge.
    EXPECT_EQ(sources().pending(6), 0x0040);
    EXPECT_EQ(sources().pending(10), 0x0001);
}

TEST_F(InterruptSourcesModel, AWordTurnedOffOrMessagesOffPushNothing)
{
    write(kDigitalInput + 0x24, 0x21);
    write(kController + 0x78, 0x400000);   // word 6 off
    sources().setDigitalInputSource(0);
    EXPECT_EQ(statusRegister(6), 0x0001);
    EXPECT_EQ(sources().pushes(), 0U);
    write(kController + 0x78, 0x40);   // on again: the record changes and is pushed
    EXPECT_EQ(sources().pushes(), 1U);
    EXPECT_EQ(slotWord(6), 0x0001);

    write(kController + 0x2204, 0x2);   // message interrupts off
    write(kDigitalInput + 0x24, 0x1);
    EXPECT_EQ(sources().pushes(), 1U);
    EXPECT_EQ(slotWord(6), 0x0001);

    // A bit that is no source of the word is refused.
    EXPECT_FALSE(sources().setDigitalInputSource(3));
    EXPECT_EQ(sources().pending(6), 0);
}

} // namespace

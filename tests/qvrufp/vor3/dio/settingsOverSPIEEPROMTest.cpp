// The tristate levels and power-up states kept on the simulated SPI chip
// behind configuration port 0: stored by one EEPROM stack, read back by a
// fresh one that loads the chip again.

#include "nQVRSK/registerWindow.h"
#include "qvrufp/eeprom/tEEPROM.h"
#include "qvrufp/vor3/dio/tPCIe8823TristateLogicLevelPrimitive.h"
#include "qvrufp/vor3/eeprom/tHollinVOR3EEPROM.h"
#include "qvrufp/vor3/eeprom/tKivEEPROMContentMap.h"
#include "qvrufr/vor3/boardDescriptorTable.h"
#include "qvrufr/vor3/dio/tPCIe8823ProgPowerupPrimitive.h"
#include "standIn/callLog.h"
#include "support/simulatedBlockAccessor.h"
#include "support/tEEPROMImageBuilder.h"
#include "tBridgeModel.h"
#include "tConfigPortModel.h"
#include "tSPIEEPROMModel.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using nQVTRAW100::tStatus2;
const nQVMERLR100::tBoardDescriptor* const kRow = nQVMERLR100::kBoardDescriptorTable[1];

// The board's EEPROM stack as the device object builds it.
struct tEEPROMStack {
    tEEPROMStack(nQVVOR3100::tConfigPortHelper* helper, tStatus2& status)
        : device(helper, kRow, nullptr, 0x800, 0, status), map(&device, nullptr, kRow), eeprom(&map, &device)
    {
        device.load(status);
        eeprom.initialize(status);
    }
    nQVMERLP100::tHollinVOR3EEPROM device;
    nQVMERLP100::tKivEEPROMContentMap map;
    nQVMERLP100::tEEPROM eeprom;
};

TEST(SettingsOverSPIEEPROM, LevelsAndPowerupStatesSurviveAFreshLoadOfTheChip)
{
    nStandIn::resetAll();
    tStatus2 status;
    nSim::tSimulatedBoard board;
    nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters bridge{reinterpret_cast<uint64_t>(board.window()), 0x20000};
    nSim::tSPIEEPROMModel chip(board, 0, nTestSupport::tEEPROMImageBuilder().build());
    board.bridge().configPorts().plugDevice(0, &chip);
    chip.setBusyReads(1);
    {
        nQVVOR3100::tConfigPortHelper helper(bridge.base, &bridge, 0x5000, 0x20000, &status);
        auto first = nTestSupport::simulatedBlockAccessor(board, 0, 0x270, 0x90, 0x4, status);
        auto second = nTestSupport::simulatedBlockAccessor(board, 1, 0x270, 0x90, 0x4, status);
        nQVVOR3100::tAI firstAI(first.get(), &status);
        nQVVOR3100::tAI secondAI(second.get(), &status);
        nQVVOR3100::tAI* blocks[2] = {&firstAI, &secondAI};

        nQVYSK000::tLogicLevelRecord levels[12] = {};
        nQVYSK000::tPowerupPortRecord states[12] = {};
        for (uint32_t port = 0; port < 12; ++port) {
            levels[port] = {1, port % 3};
            states[port] = {1, 0xF0u >> (port % 4), port * 0x15u};
        }
        {
            tEEPROMStack stack(&helper, status);
            ASSERT_EQ(status.code, 0);
            nQVMERLP100::tPCIe8823TristateLogicLevelPrimitive tristate(&stack.eeprom, kRow, blocks, 2, 12, status);
            nQVMERLR100::tPCIe8823ProgPowerupPrimitive powerup(&stack.eeprom, kRow, 12);
            tristate.configure(levels, 12, status);
            powerup.setPowerupStates(states, 12, status);
            ASSERT_EQ(status.code, 0);
        }
        tEEPROMStack fresh(&helper, status);
        nQVMERLP100::tPCIe8823TristateLogicLevelPrimitive tristate(&fresh.eeprom, kRow, blocks, 2, 12, status);
        nQVMERLR100::tPCIe8823ProgPowerupPrimitive powerup(&fresh.eeprom, kRow, 12);
        uint32_t count = 0;
        const uint32_t* stored = tristate.getLevels(&count, status);
        ASSERT_EQ(count, 12u);
        for (uint32_t port = 0; port < 12; ++port) EXPECT_EQ(stored[port], port % 3) << port;
        const nQVYSK000::tPowerupPortRecord* records = powerup.getPowerupStates(&count, status);
        ASSERT_EQ(count, 12u);
        for (uint32_t port = 0; port < 12; ++port) {
            EXPECT_EQ(records[port].inputMask, 0xF0u >> (port % 4)) << port;
            EXPECT_EQ(records[port].outputValues, (port * 0x15u) & 0xFF) << port;
        }
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(fresh.device.getAccessMode(), 2u);
    }
    board.bridge().configPorts().plugDevice(0, nullptr);
}

} // namespace

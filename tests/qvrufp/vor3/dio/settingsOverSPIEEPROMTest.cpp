// The tristate levels and power-up states kept on the simulated SPI chip
// behind configuration port 0: stored by one EEPROM stack, read back by a
// fresh one that loads the chip again.

#include "nQVRSK/registerWindow.h"
#include "qvrufr/vor3/kivChipDescriptors.h"
#include "qvvor3/tHollinVOR3Bus.h"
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
// Row 1 of the board descriptor table, shared by every EEPROM stack and primitive in both tests.
const nQVMERLR100::tBoardDescriptor* const kRow = nQVMERLR100::kBoardDescriptorTable[1];

// The board's EEPROM stack as the device object builds it.
struct tEEPROMStack {
    // Members are built in declaration order (device, then map, then eeprom), which the
    // initializer list relies on, since the map takes the device and the eeprom takes both. The
    // chip is loaded before the eeprom is initialized over it.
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
        // The inner scope ends the helper, the accessors and the fresh stack before the chip is
        // unplugged below.
        nQVVOR3100::tConfigPortHelper helper(bridge.base, &bridge, 0x5000, 0x20000, &status);
        auto first = nTestSupport::simulatedBlockAccessor(board, 0, 0x270, 0x90, 0x4, status);
        auto second = nTestSupport::simulatedBlockAccessor(board, 1, 0x270, 0x90, 0x4, status);
        nQVVOR3100::tAI firstAI(first.get(), &status);
        nQVVOR3100::tAI secondAI(second.get(), &status);
        nQVVOR3100::tAI* blocks[2] = {&firstAI, &secondAI};

        // The first field of each record marks it valid, as the second test's unset entries for
        // ports 1 and 9 show. For port 5 the power-up record holds input mask 0xF0 >> 1 = 0x78 and
        // output values 5 * 0x15 = 0x69.
        nQVYSK000::tLogicLevelRecord levels[12] = {};
        nQVYSK000::tPowerupPortRecord states[12] = {};
        for (uint32_t port = 0; port < 12; ++port) {
            levels[port] = {1, port % 3};
            states[port] = {1, 0xF0u >> (port % 4), port * 0x15u};
        }
        {
            // This stack and its primitives are gone before the fresh stack is built, so what the
            // fresh stack reads can come only from loading the chip again.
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
    // The chip is destroyed before the board, which was declared first, so it is unplugged here
    // after the helper and every stack over it are gone.
    board.bridge().configPorts().plugDevice(0, nullptr);
}

// The board as bring-up builds it: the bus object over the simulated board,
// the EEPROM on the bus's configuration-port helper, the tristate primitive
// on the bus's analog-input blocks.
TEST(SettingsOverSPIEEPROM, TheBusBuiltBoardStoresAndAppliesTheLevels)
{
    nStandIn::resetAll();
    tStatus2 status;
    nSim::tSimulatedBoard board;
    nSim::tSPIEEPROMModel chip(board, 0, nTestSupport::tEEPROMImageBuilder().build());
    board.bridge().configPorts().plugDevice(0, &chip);
    {
        nQVVOR3100::tHollinVOR3Bus::tChipDescriptors chips;
        for (unsigned c = 0; c < nQVMERLR100::kKivChipCount; ++c) {
            chips.append(nQVMERLR100::kKivChipDescriptors[c], status);
        }
        nQVVNT100::tGUID guid{0x88230000C4C40001ull, 1};
        std::unique_ptr<nQVVOR3100::tHollinVOR3Bus> bus(new (nQVMIRLS100::kAllocDefault)
                                                            nQVVOR3100::tHollinVOR3Bus(0, &board.deviceNode(), &chips,
                                                                                       guid, status));
        ASSERT_EQ(status.code, 0);
        {
            // Same stack as above, but on the configuration-port helper the bus built rather than
            // one made by hand.
            tEEPROMStack stack(bus->getConfigPortHelper(), status);
            ASSERT_EQ(status.code, 0);
            nQVMERLP100::tPCIe8823TristateLogicLevelPrimitive tristate(&stack.eeprom, kRow, bus.get(), 12, status);
            ASSERT_EQ(status.code, 0);
            nQVYSK000::tLogicLevelRecord levels[12] = {};
            const uint32_t values[12] = {1, 1, 1, 1, 2, 2, 3, 3, 1, 1, 1, 1};
            // Ports 1 and 9 are marked not valid, so applying the levels skips them.
            for (uint32_t port = 0; port < 12; ++port) levels[port] = {port != 1 && port != 9, values[port]};

            tristate.commit(status);
            tristate.setLevels(levels, 12, status);
            // Capture covers only applyLevels, so the trace holds just its register accesses.
            nStandIn::startTraceCapture();
            tristate.applyLevels(levels, 12, status);
            const std::vector<std::string> trace = nStandIn::stopTraceCapture();
            ASSERT_EQ(status.code, 0);
            // Ports 0-5 belong to the first controller and ports 6-11 to the second, each port a
            // byte at 0x292 plus its index within the controller: port 4 is 0x20296 = 2 and port 7
            // is 0x40293 = 3. 0x20293 and 0x40295 are absent for the invalid ports 1 and 9, and a
            // 32-bit read of each controller's block at 0x274 ends the sequence.
            EXPECT_EQ(trace, (std::vector<std::string>{
                                 "W8 0x00020292 0x01", "W8 0x00020294 0x01", "W8 0x00020295 0x01",
                                 "W8 0x00020296 0x02", "W8 0x00020297 0x02",
                                 "W8 0x00040292 0x03", "W8 0x00040293 0x03", "W8 0x00040294 0x01",
                                 "W8 0x00040296 0x01", "W8 0x00040297 0x01",
                                 "R32 0x00020274 0x00000000", "R32 0x00040274 0x00000000",
                             }));
            EXPECT_EQ(board.writeView(0x4028a, 16), 0x22u);
            EXPECT_EQ(chip.byte(0x120), 1);
            EXPECT_EQ(chip.byte(0x12A), 1);
            EXPECT_EQ(chip.byte(0x12B), 0x19);   // port 9 not valid: as generated
        }
        // The bus and everything built on it are released while the chip is still plugged in.
        bus.reset();
    }
    board.bridge().configPorts().plugDevice(0, nullptr);
}

} // namespace

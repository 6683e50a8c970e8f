#include "qvvor3/tHollinVOR3Bus.h"

#include "nQVRSK/nQVRSK.h"
#include "nQVRSK/registerWindow.h"
#include "platformLayer/memoryBlocks.h"
#include "qvrufr/vor3/kivChipDescriptors.h"
#include "qvtraw/statusCodes.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "qvvor3/tVOR3InterruptManager.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"
#include "support/statusReport.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nQVVOR3100::tHollinVOR3Bus;
using tLines = std::vector<std::string>;

// SetUp appends every descriptor in kKivChipDescriptors to chips, giving the two-chip list that
// most tests build on. TearDown stops any trace capture or page-locked tracing that a failed
// assertion left running, before the next reset.
class HollinBus : public testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        for (unsigned c = 0; c < nQVMERLR100::kKivChipCount; ++c) {
            nQVTRAW100::tStatus2 status;
            chips.append(nQVMERLR100::kKivChipDescriptors[c], status);
        }
    }
    void TearDown() override
    {
        nStandIn::stopTraceCapture();
        nStandIn::tracePageLockedBlocks(false);
        nStandIn::resetAll();
    }

    // simulated 0 builds over the board and 1 over a RAM image. The bus comes from a placement new
    // with kAllocDefault, and the unique_ptr's reset or scope end is when its teardown runs.
    std::unique_ptr<tHollinVOR3Bus> build(uint32_t simulated, nQVTRAW100::tStatus2& status)
    {
        return std::unique_ptr<tHollinVOR3Bus>(
            new (nQVMIRLS100::kAllocDefault) tHollinVOR3Bus(simulated, &board.deviceNode(), &chips, guid, status));
    }

    static bool stopAndNamesEmpty()
    {
        nStandIn::stopRecording();
        return nStandIn::recordedNames().empty();
    }

    nSim::tSimulatedBoard board;
    tHollinVOR3Bus::tChipDescriptors chips;
    nQVVNT100::tGUID guid{0x88230000C4C40001ull, 1};
};


// What the bridge answers and the interrupt manager writes as it arms its ring
// (the ring's bus address varies: only the offset is compared).
void appendBridgeStart(tLines& lines, bool realMode)
{
    // Only the board path reads 0x1090 first; the image path starts with the signature read at 0.
    if (realMode) lines.push_back("R32 0x00001090 0x00000011");
    lines.push_back("R32 0x00000000 0xc0107ad0");
    lines.push_back("R32 0x0000000c 0x50489030");
    lines.push_back("W32 0x0000005c 0x54000500");
    lines.push_back("W32 0x000003b4 0x00000000");
    // Eight 64-bit zero writes at 0x3C0 through 0x3F8, 8 bytes apart, come before the ring address
    // goes to 0x3B8.
    for (unsigned q = 0; q < 8; ++q) {
        char line[64];
        std::snprintf(line, sizeof line, "W64 0x%08x 0x0000000000000000", 0x3C0 + 8 * q);
        lines.push_back(line);
    }
    // The trailing star makes expectTrace compare only the text before it.
    lines.push_back("W64 0x000003b8 *");
    lines.push_back("W32 0x000003b4 0x00011840");
    lines.push_back("W32 0x0000005c 0x00000001");
}

// Sixteen channels, blocks from 0x2000 on, 0x100 apart: each located and reset.
void appendDMAChannels(tLines& lines)
{
    lines.push_back("R32 0x0000000c 0x50489030");
    // For each channel the bridge's 0xC and 0x1C are read again, and the channel's block at 0x2000
    // + 0x100 * c gets 1 at 0x54, 2 at 0x58 and 2 at 0x54 again. Channel 3, for example, writes
    // 0x2354, 0x2358 and 0x2354.
    for (unsigned c = 0; c < 16; ++c) {
        char line[64];
        lines.push_back("R32 0x0000000c 0x50489030");
        lines.push_back("R32 0x0000001c 0x00002000");
        std::snprintf(line, sizeof line, "W32 0x%08x 0x00000001", 0x2054 + 0x100 * c);
        lines.push_back(line);
        std::snprintf(line, sizeof line, "W32 0x%08x 0x00000002", 0x2058 + 0x100 * c);
        lines.push_back(line);
        std::snprintf(line, sizeof line, "W32 0x%08x 0x00000002", 0x2054 + 0x100 * c);
        lines.push_back(line);
    }
    // After the last channel, 0xA4 is read once and then written once.
    lines.push_back("R32 0x000000a4 0x00000000");
    lines.push_back("W32 0x000000a4 0x8000e000");
}

// The configuration-port helper: port 0's window registers saved, the
// port block's registers read back, the port count (bits 24-31 of 0x18),
// then per port its window target cleared and its five views read back.
void appendConfigPortHelper(tLines& lines, uint32_t ports)
{
    for (const char* line : {"R32 0x00000580 0x00000000", "R32 0x00000584 0x00000000", "R32 0x00000588 0x00000000",
                             "R32 0x0000058c 0x00000000", "R32 0x00000444 0x00000000", "R32 0x00000450 0x00000000",
                             "R32 0x00000458 0x00000000", "R32 0x00000500 0x00000000", "R32 0x00000504 0x00000000",
                             "R32 0x00000510 0x00000000", "R32 0x00000514 0x00000000", "R32 0x00000538 0x00000000",
                             "R64 0x00000550 0x0000000000000000", "R64 0x00000558 0x0000000000000000"}) {
        lines.push_back(line);
    }
    char line[64];
    // The port count goes in the top byte, so four ports read back as 0x04000000.
    std::snprintf(line, sizeof line, "R32 0x00000018 0x%08x", ports << 24);
    lines.push_back(line);
    for (uint32_t p = 0; p < ports; ++p) {
        // Port p's window target is at 0xE0 + 4p and its views at 0x580 + 16p. Port 1's target is
        // therefore at 0xE4 and its twelve reads start at 0x590.
        std::snprintf(line, sizeof line, "W32 0x%08x 0x00000000", 0xE0 + 4 * p);
        lines.push_back(line);
        // Bit-banging, SPI, parallel, I2C and FPGA views of the port's 16-byte window.
        for (uint32_t offset : {0x0, 0x0, 0x4, 0x8, 0xC, 0x0, 0x4, 0x8, 0xC, 0x0, 0x0, 0x4}) {
            std::snprintf(line, sizeof line, "R32 0x%08x 0x00000000", 0x580 + 16 * p + offset);
            lines.push_back(line);
        }
    }
}

// The sizes must match first, because ASSERT_EQ leaves the function before any indexing. An
// expected line ending in '*' is compared only up to the star, so "W64 0x000003b8 *" accepts any
// value written there.
void expectTrace(const tLines& actual, const tLines& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string& want = expected[i];
        if (!want.empty() && want.back() == '*') {
            EXPECT_EQ(actual[i].substr(0, want.size() - 1), want.substr(0, want.size() - 1)) << "line " << i;
        } else {
            EXPECT_EQ(actual[i], want) << "line " << i;
        }
    }
}

// Gives the accessor's base as an offset into the bus's window. An accessor of any other type
// yields ~0, which matches no expected offset and so fails the comparison.
uint64_t offsetOf(const nQVVOR3100::iVOR3BusAccessor* accessor, const tHollinVOR3Bus& bus)
{
    auto* hollin = dynamic_cast<const nQVVOR3100::tHollinVOR3BusAccessor*>(accessor);
    return hollin != nullptr ? hollin->base() - bus.getWindowBase() : ~uint64_t{0};
}

TEST_F(HollinBus, BuildingOnTheBoardMakesOnlyTheBridgeAndStatusPushAccesses)
{
    nQVTRAW100::tStatus2 status;
    nStandIn::startTraceCapture();
    auto bus = build(0, status);
    const tLines lines = nStandIn::stopTraceCapture();
    ASSERT_EQ(status.code, 0);

    tLines expected;
    appendBridgeStart(expected, true);
    appendDMAChannels(expected);
    // Each controller's status-push engine is switched off and asked its geometry.
    for (const char* controller : {"2", "4"}) {
        // Controller "2" gives "W32 0x00022004" and controller "4" gives "W32 0x00042004", inside
        // the controller windows at 0x20000 and 0x40000.
        expected.push_back(std::string("W32 0x000") + controller + "2004 0x00000002");
        expected.push_back(std::string("R32 0x000") + controller + "2000 0x00000b08");
        expected.push_back(std::string("R32 0x000") + controller + "2000 0x00000b08");
    }
    // The board reports four configuration ports.
    appendConfigPortHelper(expected, 4);
    expectTrace(lines, expected);
    // Chip 1's status-push memory manager is checked for 11 groups after its engine was asked
    // twice above.
    EXPECT_EQ(bus->getStatusPushMemoryManager(1, status)->getGroupCount(), 11u);
}

TEST_F(HollinBus, BuildingOnARamImageSeedsTheBridgeImageAndTheStreamFifoSizes)
{
    nQVTRAW100::tStatus2 status;
    // Page-locked block tracing puts the RAM image's accesses into the same trace as the register
    // window's.
    nStandIn::tracePageLockedBlocks(true);
    nStandIn::startTraceCapture();
    auto bus = build(1, status);
    const tLines lines = nStandIn::stopTraceCapture();
    ASSERT_EQ(status.code, 0);

    tLines expected = {
        "W32 0x00000000 0xc0107ad0", "W32 0x0000000c 0x50489030", "W32 0x00000010 0x02090004",
        "W32 0x00000004 0x08022918", "W32 0x0000001c 0x00002000",
    };
    // The five seed writes put into the image, at 0x0, 0xC and 0x1C, the values that the bridge
    // start and the DMA channel steps then read back.
    appendBridgeStart(expected, false);
    appendDMAChannels(expected);
    // Default geometry: nothing read back from the engines.
    expected.push_back("W32 0x00022004 0x00000002");
    expected.push_back("W32 0x00042004 0x00000002");
    // The image reports no configuration port.
    appendConfigPortHelper(expected, 0);
    // 8190, 1020, 1020, 1020 for the four stream circuits, chip 0's first.
    expected.push_back("W32 0x0002e814 0x00001ffe");
    expected.push_back("W32 0x00030814 0x000003fc");
    expected.push_back("W32 0x0004e814 0x000003fc");
    expected.push_back("W32 0x00050814 0x000003fc");
    expectTrace(lines, expected);
    EXPECT_EQ(board.deviceNode().busDevice().mappedWindows(), 0u);   // the image, not the board
}

TEST_F(HollinBus, TheWindowIsMappedWholeAndTheDeviceFlagReachesTheInterruptManager)
{
    // The device flags are set before the build, so the interrupt manager is created with bit 25
    // present.
    board.setDeviceFlags(1u << 25);
    nQVTRAW100::tStatus2 status;
    nStandIn::startRecording();
    auto bus = build(0, status);
    nStandIn::stopRecording();
    ASSERT_EQ(status.code, 0);
    std::vector<uint64_t> mapArgs;
    for (const nStandIn::tCallRecord& call : nStandIn::recordedCalls()) {
        // Only the arguments of the last mapRegisterWindow call are kept.
        if (call.name == "iBusDevice::mapRegisterWindow") mapArgs = call.args;
    }
    // Attributes, BAR, offset, and the size: the first chip's offset plus its size.
    EXPECT_EQ(mapArgs, (std::vector<uint64_t>{0x40000003, 1, 0, 0x60000}));
    // The window base is the board's memory itself, which is what trace addresses are counted
    // from.
    EXPECT_EQ(bus->getWindowBase(), reinterpret_cast<uint64_t>(board.window()));

    // With the platform's flag the claim takes the interrupt without asking the bridge.
    nStandIn::startTraceCapture();
    EXPECT_TRUE(bus->getInterruptManager()->claimInterrupt());
    EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
}

TEST_F(HollinBus, OneChipDescriptorGivesEightDMAChannels)
{
    tHollinVOR3Bus::tChipDescriptors one;
    nQVTRAW100::tStatus2 status;
    // One descriptor with simulated 1 builds an image with half the DMA channels, one chip's two
    // stream circuits, and a 0x10000 bridge window instead of the 0x20000 that two chips get.
    one.append(nQVMERLR100::kKivChipDescriptors[0], status);
    auto bus = std::unique_ptr<tHollinVOR3Bus>(new (nQVMIRLS100::kAllocDefault)
                                                   tHollinVOR3Bus(1, &board.deviceNode(), &one, guid, status));
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(bus->getNumberOfChips(), 1);
    EXPECT_EQ(bus->dmaChannels().size(), 8u);
    // Here the image's 0xC word is 0x50389030, where the two-chip build reads 0x50489030.
    EXPECT_EQ(nQVRSK100_memoryRead32(reinterpret_cast<volatile void*>(bus->getWindowBase() + 0xC)), 0x50389030u);
    EXPECT_EQ(bus->streamCircuits().size(), 2u);
    EXPECT_EQ(bus->getBridgeRegisters()->windowSize, 0x10000u);
}

TEST_F(HollinBus, FifoSeedingStopsAtTheEndOfItsTable)
{
    // Five stream circuits per controller: ten in all, eight sizes to give.
    nQVVOR3100::tVOR3ChipDescriptor records[2] = {*nQVMERLR100::kKivChipDescriptors[0],
                                                  *nQVMERLR100::kKivChipDescriptors[1]};
    // Raising block 9's count to 5 in copies of both records gives each chip five stream circuits
    // without touching the shared descriptor table.
    records[0].blocks[9].count = 5;
    records[1].blocks[9].count = 5;
    tHollinVOR3Bus::tChipDescriptors many;
    nQVTRAW100::tStatus2 status;
    many.append(&records[0], status);
    many.append(&records[1], status);
    nStandIn::tracePageLockedBlocks(true);
    nStandIn::startTraceCapture();
    auto bus = std::unique_ptr<tHollinVOR3Bus>(new (nQVMIRLS100::kAllocDefault)
                                                   tHollinVOR3Bus(1, &board.deviceNode(), &many, guid, status));
    const tLines lines = nStandIn::stopTraceCapture();
    ASSERT_EQ(status.code, 0);
    ASSERT_EQ(bus->streamCircuits().size(), 10u);
    tLines fifoWrites;
    for (const std::string& line : lines) {
        // substr(11, 3) is the last three hex digits of the address, so this keeps only the 32-bit
        // writes to offset 0x814 of any block.
        if (line.substr(0, 3) == "W32" && line.substr(11, 3) == "814") fifoWrites.push_back(line);
    }
    // Chip 0's five circuits at 0x2E000 through 0x36000 take the first five sizes, and chip 1's
    // first three circuits take the rest. Chip 1's last two circuits get no write.
    EXPECT_EQ(fifoWrites, (tLines{"W32 0x0002e814 0x00001ffe", "W32 0x00030814 0x000003fc", "W32 0x00032814 0x000003fc",
                                  "W32 0x00034814 0x000003fc", "W32 0x00036814 0x000003fc", "W32 0x0004e814 0x000003ff",
                                  "W32 0x00050814 0x00003ffe", "W32 0x00052814 0x00001fff"}));
}

TEST_F(HollinBus, EveryBlockSitsAtItsWindowWithItsHelperBound)
{
    nQVTRAW100::tStatus2 status;
    auto bus = build(0, status);
    ASSERT_EQ(status.code, 0);
    // With two chips the bridge window is 0x20000 bytes and starts at the window base.
    EXPECT_EQ(bus->getBridgeRegisters()->windowSize, 0x20000u);
    EXPECT_EQ(bus->getBridgeRegisters()->base, bus->getWindowBase());

    struct tExpected {
        const char* block;
        std::vector<uint64_t> offsets;   // in the window, chip 0's first
        std::vector<uint64_t> actual;
    };
    // Board services, bus interface, endpoint and triggers each start at their controller's base,
    // 0x20000 or 0x40000. The other blocks sit at fixed offsets inside that controller window.
    std::vector<tExpected> table = {
        {"analog input", {0x20270, 0x40270}, {}},      {"board services", {0x20000, 0x40000}, {}},
        {"bus interface", {0x20000, 0x40000}, {}},     {"digital input", {0x20530, 0x40530}, {}},
        {"digital output", {0x204AC, 0x404AC}, {}},    {"endpoint", {0x20000, 0x40000}, {}},
        {"stream circuit", {0x2E000, 0x30000, 0x4E000, 0x50000}, {}}, {"triggers", {0x20000, 0x40000}, {}},
    };
    auto collect = [&](const auto& list) {
        std::vector<uint64_t> offsets;
        // offsetOf gives ~0 for an accessor of another type, which would show up as a mismatch in
        // the row.
        for (std::size_t i = 0; i < list.size(); ++i) offsets.push_back(offsetOf(list[i].accessor, *bus));
        return offsets;
    };
    table[0].actual = collect(bus->analogInputs());
    table[1].actual = collect(bus->boardServices());
    table[2].actual = collect(bus->busInterfaces());
    table[3].actual = collect(bus->digitalInputs());
    table[4].actual = collect(bus->digitalOutputs());
    table[5].actual = collect(bus->endpoints());
    table[6].actual = collect(bus->streamCircuits());
    table[7].actual = collect(bus->triggers());
    for (const tExpected& row : table) EXPECT_EQ(row.actual, row.offsets) << row.block;
    EXPECT_TRUE(bus->analogOutputs().empty());
    EXPECT_TRUE(bus->counters().empty());
    EXPECT_TRUE(bus->genericTimers().empty());

    // Window sizes and posting-read offsets from the records.
    auto* stream = dynamic_cast<nQVVOR3100::tHollinVOR3BusAccessor*>(bus->streamCircuits()[3].accessor);
    EXPECT_EQ(stream->size(), 0x1000u);
    EXPECT_EQ(stream->flushOffset(), 0x800u);
    auto* endpoint = dynamic_cast<nQVVOR3100::tHollinVOR3BusAccessor*>(bus->endpoints()[1].accessor);
    EXPECT_EQ(endpoint->size(), 0x2838u);
    EXPECT_EQ(endpoint->flushOffset(), 0x2200u);

    // For each chip, the DI helper is bound to the DI map and its timer with kind 0, and the AI
    // helper's timer kind is 1. The DO helper is bound to the DO map and its timer.
    for (uint8_t chip = 0; chip < 2; ++chip) {
        nQVVOR3100::tDI* di = bus->getDI(chip, status);
        nQVVOR3100::tVOR3DIHelper* helper = bus->getDIHelper(chip, status);
        ASSERT_NE(helper, nullptr);
        EXPECT_EQ(helper->map, di);
        EXPECT_EQ(helper->timerHelper.timer, &di->timer());
        EXPECT_EQ(helper->timerHelper.kind, 0u);
        EXPECT_EQ(di->accessor(), bus->digitalInputs()[chip].accessor);
        const auto& ai = bus->analogInputs()[chip];
        EXPECT_EQ(ai.helper->map, ai.map);
        EXPECT_EQ(ai.helper->timerHelper.kind, 1u);
        const auto& dout = bus->digitalOutputs()[chip];
        EXPECT_EQ(dout.helper->map, dout.map);
        EXPECT_EQ(dout.helper->timerHelper.timer, &dout.map->timer());
    }
    EXPECT_EQ(status.code, 0);
}

TEST_F(HollinBus, GettersAnswerByChipAndReportOutOfRangeAtTheirLines)
{
    nQVTRAW100::tStatus2 status;
    auto bus = build(0, status);
    ASSERT_EQ(status.code, 0);
    struct tGetter {
        uint32_t line;
        std::function<const void*(uint8_t, nQVTRAW100::tStatus2&)> get;
    };
    // Each line number is where the bus reports -50150 for that getter's out-of-range chip, as
    // reportedAt checks.
    const tGetter getters[] = {
        {107, [&](uint8_t c, nQVTRAW100::tStatus2& s) { return static_cast<const void*>(bus->getAI(c, s)); }},
        {135, [&](uint8_t c, nQVTRAW100::tStatus2& s) { return static_cast<const void*>(bus->getBrdServices(c, s)); }},
        {148, [&](uint8_t c, nQVTRAW100::tStatus2& s) { return static_cast<const void*>(bus->getBusInterface(c, s)); }},
        {174, [&](uint8_t c, nQVTRAW100::tStatus2& s) { return static_cast<const void*>(bus->getDI(c, s)); }},
        {187, [&](uint8_t c, nQVTRAW100::tStatus2& s) { return static_cast<const void*>(bus->getDO(c, s)); }},
        {202, [&](uint8_t c, nQVTRAW100::tStatus2& s) { return static_cast<const void*>(bus->getVorEndpointRegMap(c, s)); }},
        {243, [&](uint8_t c, nQVTRAW100::tStatus2& s) { return static_cast<const void*>(bus->getTriggers(c, s)); }},
        {289, [&](uint8_t c, nQVTRAW100::tStatus2& s) { return static_cast<const void*>(bus->getDIHelper(c, s)); }},
        {329, [&](uint8_t c, nQVTRAW100::tStatus2& s) {
             return static_cast<const void*>(bus->getStatusPushMemoryManager(c, s));
         }},
    };
    for (const tGetter& getter : getters) {
        nQVTRAW100::tStatus2 ok;
        const void* first = getter.get(0, ok);
        const void* second = getter.get(1, ok);
        EXPECT_NE(first, nullptr) << getter.line;
        EXPECT_NE(second, nullptr) << getter.line;
        EXPECT_NE(first, second) << getter.line;
        EXPECT_EQ(getter.get(1, ok), second) << getter.line;   // the same object every time
        EXPECT_EQ(ok.code, 0);

        nQVTRAW100::tStatus2 beyond;
        // Chip 2 is one past the two chips that were built.
        EXPECT_EQ(getter.get(2, beyond), nullptr);
        EXPECT_TRUE(nTestSupport::reportedAt(beyond, -50150, "qvvor3/tHollinVOR3Bus", getter.line));

        nQVTRAW100::tStatus2 failed;
        // With an error already in the status, the getter returns null and keeps the code, even
        // for chip 0, which exists.
        failed.code = -50003;
        EXPECT_EQ(getter.get(0, failed), nullptr);
        EXPECT_EQ(failed.code, -50003);
    }
    EXPECT_EQ(bus->getNumberOfChips(), 2);
    EXPECT_NE(bus->getInterruptManager(), nullptr);
    EXPECT_EQ(bus->getBusDevice(), &board.deviceNode().busDevice());
}

TEST_F(HollinBus, NoChipDescriptorOrANullOneBuildsNothing)
{
    using tRecord = const nQVVOR3100::tVOR3ChipDescriptor*;
    const tRecord first = nQVMERLR100::kKivChipDescriptors[0];
    const tRecord second = nQVMERLR100::kKivChipDescriptors[1];
    // An empty list gives -50150 and a null descriptor anywhere in the list gives -50004, on both
    // the board and the image.
    const struct {
        const char* name;
        std::vector<tRecord> records;
        int32_t code;
    } cases[] = {
        {"empty", {}, -50150},
        {"null first", {nullptr, second}, -50004},
        {"null second", {first, nullptr}, -50004},
        {"null between", {first, nullptr, second}, -50004},
        {"null last of three", {first, second, nullptr}, -50004},
    };
    for (uint32_t simulated : {0u, 1u}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", simulated " << simulated);
            tHollinVOR3Bus::tChipDescriptors list;
            nQVTRAW100::tStatus2 filled;
            for (tRecord record : c.records) list.append(record, filled);
            ASSERT_EQ(filled.code, 0);
            // Held counts are taken after the list is filled, so only what the bus takes is
            // compared.
            const nStandIn::tHeldCounts before = nStandIn::heldCounts();
            nQVTRAW100::tStatus2 status;
            nStandIn::startTraceCapture();
            auto bus = std::unique_ptr<tHollinVOR3Bus>(new (nQVMIRLS100::kAllocDefault)
                                                           tHollinVOR3Bus(simulated, &board.deviceNode(), &list, guid, status));
            // The list is refused before any register access, and no bus device stays held.
            EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
            EXPECT_EQ(status.code, c.code);
            EXPECT_EQ(bus->getBusDevice(), nullptr);
            EXPECT_EQ(bus->getNumberOfChips(), 0);
            EXPECT_EQ(board.deviceNode().busDevicesHeld(), 0u);
            // Nothing to hand out: every chip's look-up is refused.
            nQVTRAW100::tStatus2 asked;
            // Chip 1 exists in the two-descriptor cases, but nothing was built, so the look-up is
            // refused with -50150.
            EXPECT_EQ(bus->getStatusPushMemoryManager(1, asked), nullptr);
            EXPECT_EQ(asked.code, -50150);
            bus.reset();
            // The status is cleared first because it still holds the error report.
            status.clear();
            EXPECT_EQ(nStandIn::heldCounts(), before);
        }
    }

    nQVTRAW100::tStatus2 failed;
    failed.code = -50003;
    nStandIn::startRecording();
    // A status already in error makes the constructor call nothing at all.
    tHollinVOR3Bus untouched(0, &board.deviceNode(), &chips, guid, failed);
    EXPECT_TRUE(stopAndNamesEmpty());
    EXPECT_EQ(failed.code, -50003);
}

TEST_F(HollinBus, AWrongSignatureBuildsNothingAndTeardownUnmaps)
{
    // The signature word reads one above the expected 0xC0107AD0, so the build stops after two
    // reads with -50152.
    board.setReadView(0x0, 32, 0xC0107AD1);
    const nStandIn::tHeldCounts before = nStandIn::heldCounts();
    nQVTRAW100::tStatus2 status;
    nStandIn::startTraceCapture();
    auto bus = build(0, status);
    const tLines lines = nStandIn::stopTraceCapture();
    EXPECT_EQ(status.code, -50152);
    EXPECT_EQ(lines, (tLines{"R32 0x00001090 0x00000011", "R32 0x00000000 0xc0107ad1"}));
    EXPECT_EQ(bus->getInterruptManager(), nullptr);
    EXPECT_TRUE(bus->dmaChannels().empty());
    EXPECT_TRUE(bus->endpoints().empty());
    // The bridge register object and the mapped window are still held after the failure, and only
    // teardown gives them back.
    EXPECT_NE(bus->getBridgeRegisters(), nullptr);
    EXPECT_EQ(board.deviceNode().busDevice().mappedWindows(), 1u);

    nStandIn::startRecording();
    bus.reset();
    nStandIn::stopRecording();
    // The bridge register object, the window, the bus device, then the bus itself.
    EXPECT_EQ(nStandIn::recordedNames(),
              (std::vector<std::string>{"_memDelete", "iBusDevice::unmapRegisterWindow",
                                        "iPlatformDevice::releaseBusDevice", "_memDelete"}));
    EXPECT_EQ(board.deviceNode().busDevice().mappedWindows(), 0u);
    status.clear();
    EXPECT_EQ(nStandIn::heldCounts(), before);
}

TEST_F(HollinBus, MoreDMAChannelsThanTheSourceMaskHoldsAreRefused)
{
    board.setReadView(0xC, 32, 0x50589030);   // 32 channels
    const nStandIn::tHeldCounts before = nStandIn::heldCounts();
    nQVTRAW100::tStatus2 status;
    auto bus = build(0, status);
    EXPECT_EQ(status.code, -50003);
    EXPECT_TRUE(bus->dmaChannels().empty());
    EXPECT_TRUE(bus->endpoints().empty());
    bus.reset();
    status.clear();
    EXPECT_EQ(nStandIn::heldCounts(), before);
}

TEST_F(HollinBus, TeardownWritesNoControllerRegisterAndGivesEverythingBack)
{
    for (uint32_t simulated : {0u, 1u}) {
        const nStandIn::tHeldCounts before = nStandIn::heldCounts();
        nQVTRAW100::tStatus2 status;
        auto bus = build(simulated, status);
        ASSERT_EQ(status.code, 0);
        nStandIn::startTraceCapture();
        bus.reset();
        const tLines lines = nStandIn::stopTraceCapture();
        // Both sides are "0x" followed by eight lowercase hex digits, so a string comparison
        // orders them as addresses. Every access traced at teardown must lie below the first
        // controller's window at 0x20000.
        for (const std::string& line : lines) EXPECT_LT(line.substr(4, 10), "0x00020000") << line;
        EXPECT_EQ(nStandIn::heldCounts(), before) << "simulated " << simulated;
    }
}

// reported says whether a failure of this kind must leave the status fatal; it defaults to true.
struct tFailureCase {
    nStandIn::tFailKind kind;
    uint32_t simulated;
    const char* name;
    // A register map builds without its group lock objects and says nothing.
    bool reported = true;
};

// Named by what fails, so that a case keeps its name from build to build.
void PrintTo(const tFailureCase& failure, std::ostream* out) { *out << failure.name; }

// Turns the case name into a gtest name by dropping non-alphanumerics and capitalising the start
// of each word, so "platform memory, simulated" becomes "PlatformMemorySimulated".
std::string caseName(const testing::TestParamInfo<tFailureCase>& info)
{
    std::string name;
    bool wordStart = true;
    for (const char* c = info.param.name; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)) == 0) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        wordStart = false;
    }
    return name;
}

class HollinBusFailures : public HollinBus, public testing::WithParamInterface<tFailureCase> {};

// Every call of the kind that a whole build makes is failed in turn: the
// build reports an error and the teardown gives back exactly what was taken.
TEST_P(HollinBusFailures, EachFailureIsReportedAndReleased)
{
    // A clean build first counts how many calls of the kind a whole build makes. The inner scope
    // destroys that bus before the injected runs start.
    const tFailureCase& failure = GetParam();
    unsigned calls = 0;
    {
        nQVTRAW100::tStatus2 status;
        nStandIn::clearCallCounts();
        auto bus = build(failure.simulated, status);
        ASSERT_EQ(status.code, 0);
        calls = nStandIn::callCount(failure.kind);
    }
    // A kind the build never calls would test nothing, so such a case stops here.
    ASSERT_GT(calls, 0u) << failure.name;
    for (unsigned nth = 1; nth <= calls; ++nth) {
        const nStandIn::tHeldCounts before = nStandIn::heldCounts();
        nQVTRAW100::tStatus2 status;
        std::unique_ptr<tHollinVOR3Bus> bus;
        {
            // The failure is armed only while build runs, so teardown's own calls succeed and must
            // give back what was taken.
            nStandIn::tFailureSpan fail(failure.kind, nth);
            bus = build(failure.simulated, status);
        }
        // Only a failed allocation of the bus object itself leaves no bus to inspect.
        if (bus == nullptr) {
            EXPECT_EQ(failure.kind, nStandIn::tFailKind::platformAllocation);   // the bus itself
        } else {
            EXPECT_EQ(status.isFatal(), failure.reported) << failure.name << " call " << nth;
        }
        bus.reset();
        status.clear();
        EXPECT_EQ(nStandIn::heldCounts(), before) << failure.name << " call " << nth;
        // Each run must also leave no register window mapped.
        EXPECT_EQ(board.deviceNode().busDevice().mappedWindows(), 0u);
    }
}

// Only the lock-object case sets reported to false; every other kind must leave the status fatal.
INSTANTIATE_TEST_SUITE_P(
    EveryCall, HollinBusFailures,
    testing::Values(tFailureCase{nStandIn::tFailKind::busDevice, 0, "bus device"},
                    tFailureCase{nStandIn::tFailKind::registerResource, 0, "register resource"},
                    tFailureCase{nStandIn::tFailKind::registerMapping, 0, "window mapping"},
                    tFailureCase{nStandIn::tFailKind::memoryBlock, 1, "RAM image"},
                    tFailureCase{nStandIn::tFailKind::kernelMalloc, 0, "kernel memory"},
                    tFailureCase{nStandIn::tFailKind::platformAllocation, 0, "platform memory"},
                    tFailureCase{nStandIn::tFailKind::platformAllocation, 1, "platform memory, simulated"},
                    tFailureCase{nStandIn::tFailKind::spinLock, 0, "spin lock"},
                    tFailureCase{nStandIn::tFailKind::kernelMutex, 0, "kernel mutex"},
                    tFailureCase{nStandIn::tFailKind::lockObject, 0, "lock object", false},
                    tFailureCase{nStandIn::tFailKind::pageList, 0, "page list"},
                    tFailureCase{nStandIn::tFailKind::kernelMapping, 0, "kernel mapping"}),
    caseName);

TEST_F(HollinBus, FailureCodesOfThePlatformSteps)
{
    struct tCase {
        nStandIn::tFailKind kind;
        uint32_t simulated;
        int32_t code;
    };
    const tCase cases[] = {
        {nStandIn::tFailKind::busDevice, 0, -50300},        // the platform's reason
        {nStandIn::tFailKind::registerResource, 0, -50352}, // no resource, no code from the platform
        {nStandIn::tFailKind::registerMapping, 0, -52000},  // the platform's error code
        {nStandIn::tFailKind::memoryBlock, 1, -52000},
        {nStandIn::tFailKind::kernelMalloc, 0, -52000},     // the interrupt manager's memory
    };
    for (const tCase& c : cases) {
        const nStandIn::tHeldCounts before = nStandIn::heldCounts();
        nQVTRAW100::tStatus2 status;
        std::unique_ptr<tHollinVOR3Bus> bus;
        {
            // Only the first call of each kind fails, the call whose code the case names.
            nStandIn::tFailureSpan fail(c.kind, 1);
            bus = build(c.simulated, status);
        }
        EXPECT_EQ(status.code, c.code);
        // None of these failures leaves an interrupt manager behind.
        EXPECT_EQ(bus->getInterruptManager(), nullptr);
        bus.reset();
        status.clear();
        EXPECT_EQ(nStandIn::heldCounts(), before);
    }
}

} // namespace

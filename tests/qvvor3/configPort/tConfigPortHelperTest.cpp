// The configuration-port helper over the simulated bridge: the port-0
// registers it saves and puts back, port arbitration, windows onto a port
// and what reaches the device behind them, the I2C transfers as they appear
// on the command register, FPGA loads, and every refusal at its line.

#include "qvvor3/configPort/tConfigPortHelper.h"

#include "nQVRSK/registerWindow.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"
#include "support/statusReport.h"
#include "tBridgeModel.h"
#include "tConfigPortModel.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

// The component under which the helper's refusals are reported.
constexpr const char* kHelper = "qvvor3/configPort/tConfigPortHelper";
// 0x20000 - 0x5000 = 0x1B000 bytes, which is 432 pages of 256 bytes.
constexpr uint32_t kRegionStart = 0x5000;
constexpr uint32_t kRegionEnd = 0x20000;
// The I2C device address; in the read phase it goes out as 0xA1.
constexpr uint32_t kDevice = 0xA0;

// "W32 0x00000530 0x00000ca0" -> the access without its value.
std::string place(const std::string& line) { return line.substr(0, 14); }
// Drops the values, for traces where the value read is not fixed.
std::vector<std::string> places(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(place(l));
    return out;
}
// Keeps only 32-bit writes at the offset: with offset "0x00000530", "W32 0x00000530 0x00000ca0"
// yields "0x00000ca0"; rfind(..., 0) == 0 is a prefix test.
std::vector<std::string> writesTo(const std::vector<std::string>& lines, const std::string& offset)
{
    std::vector<std::string> out;
    for (const auto& l : lines) {
        if (l.rfind("W32 " + offset, 0) == 0) out.push_back(l.substr(15));
    }
    return out;
}
// Each trace line starts with R or W and a width, so a single leading W means a write reached the
// board.
bool anyWrite(const std::vector<std::string>& lines)
{
    for (const auto& l : lines) {
        if (l[0] == 'W') return true;
    }
    return false;
}

class ConfigPortHelper : public ::testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        // Port 0's four registers are seeded with 0xA0000000 to 0xA0000003, so it is visible when
        // they are put back on teardown or left untouched after a failed build.
        for (unsigned i = 0; i < 4; ++i) board.setReadView(0x580 + 4 * i, 32, 0xA0000000 + i);
    }
    // Ends any capture that a failed assertion left running, so it does not spill into the next
    // test.
    void TearDown() override { nStandIn::stopTraceCapture(); }

    std::unique_ptr<tConfigPortHelper> build(uint32_t start = kRegionStart, uint32_t end = kRegionEnd)
    {
        // Builds over the fixture's status, so tests read status for the outcome of construction.
        return std::make_unique<tConfigPortHelper>(bridge.base, &bridge, start, end, &status);
    }
    // Port p's control register is at 0xC0 + 4p and its target at 0xE0 + 4p; with eight ports
    // these run up to 0xDC and 0xFC.
    uint32_t control(unsigned port) { return board.readView(0xC0 + 4 * port, 32); }
    uint32_t target(unsigned port) { return board.readView(0xE0 + 4 * port, 32); }
    nSim::tConfigPortModel& ports() { return board.bridge().configPorts(); }

    nSim::tSimulatedBoard board;
    tConfigPortHelper::tBridgeRegisters bridge{reinterpret_cast<uint64_t>(board.window()), 0x20000};
    tStatus2 status;
};

TEST_F(ConfigPortHelper, BuildingSavesPortZeroFirstAndTearingDownPutsItBackLast)
{
    // Both targets are preset to 0x1200, so the clearing writes during construction show up as 0
    // afterwards.
    ports().setPortCount(2);
    for (unsigned p = 0; p < 2; ++p) board.setReadView(0xE0 + 4 * p, 32, 0x1200);
    nStandIn::startTraceCapture();
    auto helper = build();
    const auto built = nStandIn::stopTraceCapture();
    ASSERT_FALSE(status.isFatal());
    EXPECT_EQ(helper->getPortCount(), 2);

    // Port 0's four registers are read first, to be saved.
    std::vector<std::string> expected = {"R32 0x00000580", "R32 0x00000584", "R32 0x00000588", "R32 0x0000058c",
                                         // the block map's read-back
                                         "R32 0x00000444", "R32 0x00000450", "R32 0x00000458", "R32 0x00000500",
                                         "R32 0x00000504", "R32 0x00000510", "R32 0x00000514", "R32 0x00000538",
                                         "R64 0x00000550", "R64 0x00000558", "R32 0x00000018"};
    for (unsigned p = 0; p < 2; ++p) {
        // Port p's registers begin 16 bytes apart from 0x580, so port 1's first register is 0x590.
        const auto at = [p](unsigned r) {
            char text[32];
            std::snprintf(text, sizeof text, "R32 0x%08x", 0x580 + 16 * p + 4 * r);
            return std::string(text);
        };
        char clear[32];
        // Each port's target is cleared before its registers are read.
        std::snprintf(clear, sizeof clear, "W32 0x%08x", 0xE0 + 4 * p);
        expected.push_back(clear);
        // bit-banging, SPI, parallel, I2C, FPGA
        for (unsigned r : {0u, 0u, 1u, 2u, 3u, 0u, 1u, 2u, 3u, 0u, 0u, 1u}) expected.push_back(at(r));
    }
    EXPECT_EQ(places(built), expected);
    EXPECT_EQ(target(0), 0u);
    EXPECT_EQ(target(1), 0u);

    // Port 0 reprogrammed through its SPI view and a window left open on port 1.
    auto* spi = helper->acquireSPIPort(0, false, &status);
    ASSERT_NE(spi, nullptr);
    // Writing through port 0's SPI view lands on 0x580 and replaces the seeded value that teardown
    // must bring back.
    spi->reg<tHollinConfigPortSPI::tBusSettingsRegister>().writeField(0, 0x12345678, &status, true);
    ASSERT_NE(helper->acquireBitBangingPort(1, &status), nullptr);
    ASSERT_NE(helper->openMemoryWindow(1, 0x100, &status, 0), nullptr);
    helper->setMemoryWindowTarget(1, 0x300, &status);
    ASSERT_FALSE(status.isFatal());
    EXPECT_EQ(board.readView(0x580, 32), 0x12345678u);

    nStandIn::startTraceCapture();
    helper.reset();
    const auto torn = nStandIn::stopTraceCapture();
    // Teardown clears port 1's target, whose window was left open, then writes port 0's four saved
    // values back in order, so the 0x12345678 written through SPI is gone.
    EXPECT_EQ(torn, (std::vector<std::string>{"W32 0x000000e4 0x00000000", "W32 0x00000580 0xa0000000",
                                              "W32 0x00000584 0xa0000001", "W32 0x00000588 0xa0000002",
                                              "W32 0x0000058c 0xa0000003"}));
}

TEST_F(ConfigPortHelper, AHelperBuiltOnAnErrorTouchesNothingAndWritesNothingBack)
{
    status.setCode(-1, "test", "test", 1);
    nStandIn::startTraceCapture();
    // Constructed and destroyed at once under a status that holds -1.
    build().reset();
    EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
}

// The block's registers and windows have room for eight ports: a bridge
// that reports more is refused before anything is written.
TEST_F(ConfigPortHelper, APortCountAboveEightIsRefusedAndNothingIsWritten)
{
    for (unsigned count : {9u, 255u}) {
        SCOPED_TRACE(count);
        // 9 is just past the limit and 255 is far beyond it.
        ports().setPortCount(count);
        tStatus2 built;
        const auto before = nStandIn::heldCounts();
        nStandIn::startTraceCapture();
        {
            tConfigPortHelper helper(bridge.base, &bridge, kRegionStart, kRegionEnd, &built);
            EXPECT_EQ(helper.getPortCount(), 0);
            tStatus2 asked;
            // With no ports accepted, port 8 is out of range and is refused.
            EXPECT_EQ(helper.acquireBitBangingPort(8, &asked), nullptr);
            EXPECT_EQ(asked.code, -50150);
        }
        const auto trace = nStandIn::stopTraceCapture();
        EXPECT_EQ(built.code, -50003);
        EXPECT_FALSE(anyWrite(trace));
        // The refused build holds nothing once it is destroyed.
        EXPECT_EQ(nStandIn::heldCounts(), before);
    }

    // Eight is accepted: port 7's target sits at 0xE0 + 4*7 = 0xFC, where the window target lands.
    ports().setPortCount(8);
    auto helper = build();
    ASSERT_FALSE(status.isFatal());
    EXPECT_EQ(helper->getPortCount(), 8);
    ASSERT_NE(helper->acquireBitBangingPort(7, &status), nullptr);
    ASSERT_NE(helper->openMemoryWindow(7, 0x100, &status, 0), nullptr);
    nStandIn::startTraceCapture();
    helper->setMemoryWindowTarget(7, 0x300, &status);
    EXPECT_EQ(writesTo(nStandIn::stopTraceCapture(), "0x000000fc"), std::vector<std::string>{"0x00000300"});
    EXPECT_FALSE(status.isFatal());
}

TEST_F(ConfigPortHelper, EveryFailedAllocationIsReportedAndLeavesNothingBehind)
{
    using nStandIn::tFailKind;
    for (tFailKind kind : {tFailKind::platformAllocation, tFailKind::kernelMalloc, tFailKind::spinLock, tFailKind::kernelMutex}) {
        // nth walks through the calls of one kind, and the span fails the nth such call during
        // construction. When fewer than nth calls happened, no failure fired, the build must
        // succeed, and the walk over that kind ends.
        for (unsigned nth = 1;; ++nth) {
            const auto before = nStandIn::heldCounts();
            tStatus2 local;
            unsigned calls = 0;
            {
                nStandIn::tFailureSpan fail(kind, nth);
                tConfigPortHelper helper(bridge.base, &bridge, kRegionStart, kRegionEnd, &local);
                calls = fail.calls();
            }
            EXPECT_EQ(nStandIn::heldCounts(), before) << static_cast<unsigned>(kind) << " " << nth;
            // Port 0's seeded registers are unchanged whether or not the build failed part way.
            for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(board.readView(0x580 + 4 * i, 32), 0xA0000000 + i);
            if (calls < nth) {
                EXPECT_FALSE(local.isFatal()) << static_cast<unsigned>(kind) << " " << nth;
                // Every kind is asked for at least once by a helper with four ports.
                EXPECT_GT(nth, 1u) << static_cast<unsigned>(kind);
                break;
            }
            // A failed platform allocation shows as kOutOfMemory, while kernel allocation, spin
            // lock and mutex failures show as kPlatformFailure.
            const int32_t expected = kind == tFailKind::platformAllocation ? nQVTRAW100::kOutOfMemory : nQVTRAW100::kPlatformFailure;
            EXPECT_EQ(local.code, expected) << static_cast<unsigned>(kind) << " " << nth;
        }
    }
}

TEST_F(ConfigPortHelper, PortsAreHandedOutOnceWithTheirModeAndOwner)
{
    auto helper = build();
    ASSERT_FALSE(status.isFatal());
    nStandIn::startTraceCapture();
    ASSERT_NE(helper->acquireI2CPort(2, &status), nullptr);
    const auto trace = nStandIn::stopTraceCapture();
    // Mode 3 in field 3 (bits 8-11), port 2 in the I2C engine's field (bits 16-18), then the posting read.
    EXPECT_EQ(trace, (std::vector<std::string>{"R64 0x00000508 0x1f1f1f1f1f1f1f1f", "W32 0x00000514 0x00000300",
                                               "W32 0x00000510 0x00020000", "R32 0x00000410 0x00000000"}));

    // Two ports in SPI mode without exclusivity; an exclusive one only while nobody holds the ownership.
    EXPECT_NE(helper->acquireSPIPort(0, false, &status), nullptr);
    // Exclusive SPI on port 1 is granted while port 0 holds plain SPI; port 3's exclusive request
    // is then refused while port 1 holds exclusivity, and granted after port 1 lets go.
    EXPECT_NE(helper->acquireSPIPort(1, true, &status), nullptr);
    EXPECT_EQ(helper->acquireSPIPort(3, true, &status), nullptr);
    EXPECT_REPORTED(status, -50150, kHelper, 377);
    helper->releasePort(1, &status);
    EXPECT_NE(helper->acquireSPIPort(3, true, &status), nullptr);
    EXPECT_NE(helper->acquireSPIPort(1, false, &status), nullptr);
    // One mode nibble per port, starting at bit 0: ports 0, 1 and 3 hold 4 (SPI), and port 2 holds
    // 3 (I2C).
    EXPECT_EQ(board.readView(0x514, 32), 0x00004344u);

    // The I2C engine's owner releases; another port can then have it.
    helper->releasePort(2, &status);
    // Once released, port 2 can take any free mode: bit-banging, then FPGA.
    EXPECT_NE(helper->acquireBitBangingPort(2, &status), nullptr);
    helper->releasePort(2, &status);
    EXPECT_NE(helper->acquireFPGAPort(2, &status), nullptr);
    helper->releasePort(0, &status);
    EXPECT_NE(helper->acquireI2CPort(0, &status), nullptr);
    // The I2C owner field, bits 16-18, now holds 0, which is port 0.
    EXPECT_EQ(board.readView(0x510, 32), 0x00000200u);
    EXPECT_FALSE(status.isFatal());
}

TEST_F(ConfigPortHelper, AHelperWhoseConstructionFailedHasNoPortsAndRefusesEveryRequest)
{
    using nStandIn::tFailKind;
    using tRequest = const void* (*)(tConfigPortHelper&, tStatus2*);
    // Every public entry plus the two internal I2C steps, each aimed at port 0 or device 0xA0.
    const struct {
        const char* name;
        tRequest request;
    } requests[] = {
        {"parallel", [](tConfigPortHelper& h, tStatus2* s) -> const void* { return h.acquireParallelPort(0, s); }},
        {"SPI", [](tConfigPortHelper& h, tStatus2* s) -> const void* { return h.acquireSPIPort(0, false, s); }},
        {"exclusive SPI", [](tConfigPortHelper& h, tStatus2* s) -> const void* { return h.acquireSPIPort(0, true, s); }},
        {"bit-banging", [](tConfigPortHelper& h, tStatus2* s) -> const void* { return h.acquireBitBangingPort(0, s); }},
        {"FPGA", [](tConfigPortHelper& h, tStatus2* s) -> const void* { return h.acquireFPGAPort(0, s); }},
        {"I2C", [](tConfigPortHelper& h, tStatus2* s) -> const void* { return h.acquireI2CPort(0, s); }},
        {"window", [](tConfigPortHelper& h, tStatus2* s) -> const void* { return h.openMemoryWindow(0, 0x800, s, 0); }},
        {"release", [](tConfigPortHelper& h, tStatus2* s) -> const void* { h.releasePort(0, s); return nullptr; }},
        {"I2C command", [](tConfigPortHelper& h, tStatus2* s) -> const void* { h._i2cWriteCommand(0xA0, *s); return nullptr; }},
        {"I2C wait", [](tConfigPortHelper& h, tStatus2* s) -> const void* { h._i2cWaitForNotBusy(*s); return nullptr; }},
    };
    unsigned failedBuilds = 0;
    for (tFailKind kind : {tFailKind::platformAllocation, tFailKind::kernelMalloc, tFailKind::spinLock, tFailKind::kernelMutex}) {
        for (unsigned nth = 1;; ++nth) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<unsigned>(kind) << ", call " << nth);
            tStatus2 built;
            unsigned calls = 0;
            std::unique_ptr<tConfigPortHelper> helper;
            {
                nStandIn::tFailureSpan fail(kind, nth);
                helper = std::make_unique<tConfigPortHelper>(bridge.base, &bridge, kRegionStart, kRegionEnd, &built);
                calls = fail.calls();
            }
            // This kind has no call number nth, so nothing failed; move on to the next kind.
            if (calls < nth) break;
            if (built.isNotFatal()) continue;   // a creation that may fail quietly
            ++failedBuilds;
            ASSERT_EQ(helper->getPortCount(), 0);
            for (const auto& r : requests) {
                tStatus2 asked;
                nStandIn::startTraceCapture();
                EXPECT_EQ(r.request(*helper, &asked), nullptr) << r.name;
                EXPECT_EQ(nStandIn::stopTraceCapture(), std::vector<std::string>{}) << r.name;
                // Each request is refused with kNotApplicable and makes no register access.
                EXPECT_EQ(asked.code, nQVTRAW100::kNotApplicable) << r.name;
            }
        }
    }
    // More than ten failing builds shows the loop hit failure points across the whole
    // construction, not at just one.
    EXPECT_GT(failedBuilds, 10u);
}

TEST_F(ConfigPortHelper, EveryRefusalReportsAtItsLineAndWritesNothing)
{
    auto helper = build();
    ASSERT_FALSE(status.isFatal());
    // Port 3 takes exclusive SPI and gives it back before taking bit-banging, so each mode with an
    // owner has one and port 3 is in use without owning any mode.
    ASSERT_NE(helper->acquireParallelPort(0, &status), nullptr);
    ASSERT_NE(helper->acquireFPGAPort(1, &status), nullptr);
    ASSERT_NE(helper->acquireI2CPort(2, &status), nullptr);
    ASSERT_NE(helper->acquireSPIPort(3, true, &status), nullptr);
    helper->releasePort(3, &status);
    ASSERT_NE(helper->acquireBitBangingPort(3, &status), nullptr);
    ASSERT_FALSE(status.isFatal());
    tConfigPortHelper& h = *helper;
    // p4 wraps a call on h into the form tRefusalCase takes; the generic lambda lets one wrapper
    // fit every method.
    auto p4 = [&](auto call) { return [call, &h](tStatus2* s) { call(h, s); }; };

    // Each case pairs a call with the code and the kHelper source place it is expected to report.
    std::vector<tRefusalCase> cases = {
        // the port count is 4
        {"bit-banging beyond", p4([](auto& x, tStatus2* s) { x.acquireBitBangingPort(4, s); }), -50150, 339},
        {"SPI beyond", p4([](auto& x, tStatus2* s) { x.acquireSPIPort(4, false, s); }), -50150, 377},
        {"parallel beyond", p4([](auto& x, tStatus2* s) { x.acquireParallelPort(4, s); }), -50150, 420},
        {"I2C beyond", p4([](auto& x, tStatus2* s) { x.acquireI2CPort(4, s); }), -50150, 460},
        {"FPGA beyond", p4([](auto& x, tStatus2* s) { x.acquireFPGAPort(4, s); }), -50150, 500},
        {"release beyond", p4([](auto& x, tStatus2* s) { x.releasePort(4, s); }), -50150, 527},
        {"open beyond", p4([](auto& x, tStatus2* s) { x.openMemoryWindow(4, 0x100, s, 0); }), -50150, 570},
        {"close beyond", p4([](auto& x, tStatus2* s) { x.closeMemoryWindow(4, s); }), -50150, 661},
        {"target beyond", p4([](auto& x, tStatus2* s) { x.setMemoryWindowTarget(4, 0, s); }), -50150, 727},
        {"I2C write 8 beyond", p4([](auto& x, tStatus2* s) { x.i2cWriteRegister8(4, kDevice, 0, 0, s); }), -50150, 760},
        {"I2C write 16 beyond", p4([](auto& x, tStatus2* s) { x.i2cWriteRegister16(4, kDevice, 0, 0, s); }), -50150, 791},
        {"I2C read 8 beyond", p4([](auto& x, tStatus2* s) { x.i2cReadRegister8(4, kDevice, 0, s); }), -50150, 826},
        {"I2C read 16 beyond", p4([](auto& x, tStatus2* s) { x.i2cReadRegister16(4, kDevice, 0, s); }), -50150, 865},
        {"FPGA load beyond", p4([](auto& x, tStatus2* s) { x.loadFPGA(4, 0, 0, s); }), -50150, 916},
        {"FPGA data beyond", p4([](auto& x, tStatus2* s) { x.writeFPGAData(4, 0, s); }), -50150, 942},
        // in use, in any mode
        {"SPI of a port in use", p4([](auto& x, tStatus2* s) { x.acquireSPIPort(3, false, s); }), -50150, 377},
        {"bit-banging of a port in use", p4([](auto& x, tStatus2* s) { x.acquireBitBangingPort(0, s); }), -50150, 339},
        // mode owners: ports 0, 1, 2 hold parallel, FPGA, I2C
        {"I2C of a port that is not the owner", p4([](auto& x, tStatus2* s) { x.i2cReadRegister8(3, kDevice, 0, s); }), -50150, 826},
        {"FPGA load of a port that is not the owner", p4([](auto& x, tStatus2* s) { x.loadFPGA(0, 0, 0, s); }), -50150, 916},
        {"FPGA data of a port that is not the owner", p4([](auto& x, tStatus2* s) { x.writeFPGAData(2, 0, s); }), -50150, 942},
        // no window
        {"close without a window", p4([](auto& x, tStatus2* s) { x.closeMemoryWindow(0, s); }), -50150, 661},
        {"target without a window", p4([](auto& x, tStatus2* s) { x.setMemoryWindowTarget(0, 0x100, s); }), -50150, 727},
    };
    nStandIn::startTraceCapture();
    expectRefusalsReported(cases, kHelper);
    // All of the refused calls together leave no write on the board.
    EXPECT_FALSE(anyWrite(nStandIn::stopTraceCapture()));

    // Owner taken, then no capability: released ports asking for a held mode, or one they cannot do.
    helper->releasePort(3, &status);
    // Clears the fourth capability byte; the cases below show that port 3 then has neither SPI nor
    // bit-banging.
    ports().setCapabilities(0x1F1F1F1F1F1F1F1Full & ~(uint64_t{0x1F} << 24));
    nStandIn::startTraceCapture();
    expectRefusalsReported(
        {
            {"parallel owner taken", p4([](auto& x, tStatus2* s) { x.acquireParallelPort(3, s); }), -50150, 420},
            {"FPGA owner taken", p4([](auto& x, tStatus2* s) { x.acquireFPGAPort(3, s); }), -50150, 500},
            {"I2C owner taken", p4([](auto& x, tStatus2* s) { x.acquireI2CPort(3, s); }), -50150, 460},
            {"no SPI capability", p4([](auto& x, tStatus2* s) { x.acquireSPIPort(3, false, s); }), -50150, 377},
            {"no bit-banging capability", p4([](auto& x, tStatus2* s) { x.acquireBitBangingPort(3, s); }), -50150, 339},
            {"release of a free port", p4([](auto& x, tStatus2* s) { x.releasePort(3, s); }), -50150, 527},
            {"open on a free port", p4([](auto& x, tStatus2* s) { x.openMemoryWindow(3, 0x100, s, 0); }), -50150, 570},
        },
        kHelper);
    EXPECT_FALSE(anyWrite(nStandIn::stopTraceCapture()));

    // A status that already holds an error: nothing at all.
    tStatus2 failed;
    failed.setCode(-7, "test", "test", 1);
    nStandIn::startTraceCapture();
    // -7 stays as it was: these calls add no code and touch no register, and the I2C read gives 0.
    EXPECT_EQ(helper->acquireSPIPort(3, false, &failed), nullptr);
    EXPECT_EQ(helper->i2cReadRegister16(2, kDevice, 0, &failed), 0);
    helper->releasePort(0, &failed);
    EXPECT_TRUE(nStandIn::stopTraceCapture().empty());
    EXPECT_EQ(failed.code, -7);
}

TEST_F(ConfigPortHelper, WindowSizesAndPlacesFollowTheFirstFit)
{
    auto helper = build();
    ASSERT_NE(helper->acquireSPIPort(0, false, &status), nullptr);
    // The rows fit control = window address | 0x80 enable | log2 of the size rounded up to a power
    // of two of at least 256 bytes. So 257 bytes takes 512 (9), 0x800 takes 11, and 0 or 1 byte
    // still takes a whole page (8). Each window here starts at 0x5000.
    const struct {
        uint32_t bytes;
        uint32_t control;
    } sizes[] = {{0, 0x5088}, {1, 0x5088}, {256, 0x5088}, {257, 0x5089}, {0x800, 0x508B}};
    for (const auto& c : sizes) {
        iVOR3BusAccessor* window = helper->openMemoryWindow(0, c.bytes, &status, 0);
        ASSERT_NE(window, nullptr) << c.bytes;
        EXPECT_EQ(control(0), c.control) << c.bytes;
        helper->closeMemoryWindow(0, &status);
        EXPECT_EQ(target(0), 0u);
        EXPECT_EQ(control(0), c.control) << "the control register keeps its value";
    }
    ASSERT_FALSE(status.isFatal());

    // First fit around another port's window; a minimum address skips the pages below it.
    ASSERT_NE(helper->acquireBitBangingPort(1, &status), nullptr);
    ASSERT_NE(helper->openMemoryWindow(1, 0x200, &status, 0), nullptr);
    ASSERT_NE(helper->openMemoryWindow(0, 0x100, &status, 0), nullptr);
    // Port 1's 512 bytes cover 0x5000-0x51FF, so port 0's page is the next free one, 0x5200.
    EXPECT_EQ(control(1), 0x5089u);
    EXPECT_EQ(control(0), 0x5288u);
    helper->closeMemoryWindow(0, &status);
    // A minimum of 0x6001 lies inside the page at 0x6000, so the first page at or above it is
    // 0x6100, which gives 0x6188.
    ASSERT_NE(helper->openMemoryWindow(0, 0x100, &status, 0x6001), nullptr);
    EXPECT_EQ(control(0), 0x6188u);
    helper->closeMemoryWindow(0, &status);
    // Release refused while the window is open, then fine.
    helper->releasePort(1, &status);
    EXPECT_REPORTED(status, -50150, kHelper, 527);
    helper->closeMemoryWindow(1, &status);
    helper->releasePort(1, &status);
    EXPECT_FALSE(status.isFatal());

    // A minimum equal to the region's end leaves no page to choose from.
    helper->openMemoryWindow(0, 0x100, &status, kRegionEnd);
    EXPECT_REPORTED(status, -50150, kHelper, 607);
    // 432 pages: 64 KiB fits at the start, 128 KiB does not.
    ASSERT_NE(helper->openMemoryWindow(0, 0x10000, &status, 0), nullptr);
    // 0x5090 is 0x5000 | 0x80 | 16, and 16 is log2 of 64 KiB.
    EXPECT_EQ(control(0), 0x5090u);
    helper->closeMemoryWindow(0, &status);
    EXPECT_EQ(helper->openMemoryWindow(0, 0x20000, &status, 0), nullptr);
    EXPECT_REPORTED(status, -50150, kHelper, 607);
    // A second open on the same port is refused, because the port already has a window.
    helper->openMemoryWindow(0, 0x100, &status, 0);
    helper->openMemoryWindow(0, 0x100, &status, 0);
    EXPECT_REPORTED(status, -50150, kHelper, 570);
}

TEST_F(ConfigPortHelper, TheRegionsLastPageIsNeverPartOfAWindow)
{
    // 256 pages.
    auto helper = build(kRegionStart, kRegionStart + 0x10000);
    ASSERT_NE(helper->acquireSPIPort(0, false, &status), nullptr);
    // With the last page held back only 255 pages are usable, so 64 KiB does not fit, while 32 KiB
    // (0x508F, size 15) does.
    EXPECT_EQ(helper->openMemoryWindow(0, 0x10000, &status, 0), nullptr);
    EXPECT_REPORTED(status, -50150, kHelper, 607);
    EXPECT_NE(helper->openMemoryWindow(0, 0x8000, &status, 0), nullptr);
    EXPECT_EQ(control(0), 0x508Fu);
}

TEST_F(ConfigPortHelper, AWindowReachesTheDeviceBehindItsPortAtItsTarget)
{
    auto helper = build();
    ASSERT_NE(helper->acquireSPIPort(2, false, &status), nullptr);
    iVOR3BusAccessor* window = helper->openMemoryWindow(2, 0x800, &status, 0);
    ASSERT_NE(window, nullptr);
    window->write32(0x10, 0x44332211, &status);
    // The device memory holds the value little-endian: 0x11 lands at 0x10 and 0x44 at 0x13.
    EXPECT_EQ(ports().memory(2).byte(0x10), 0x11);
    EXPECT_EQ(ports().memory(2).byte(0x13), 0x44);
    // Moves the window to device address 0x1000, so window offset 4 now reaches 0x1004.
    helper->setMemoryWindowTarget(2, 0x1000, &status);
    EXPECT_EQ(target(2), 0x1000u);
    window->write8(0x4, 0x5A, &status);
    EXPECT_EQ(ports().memory(2).byte(0x1004), 0x5A);
    EXPECT_EQ(window->read8(0x4, &status), 0x5A);
    EXPECT_FALSE(status.isFatal());

    // Unlike 0x1000, 0x1080 is not a multiple of this window's 0x800 bytes, and it is refused.
    helper->setMemoryWindowTarget(2, 0x1080, &status);
    EXPECT_REPORTED(status, -50150, kHelper, 727);
    // The enable bit gone: target and close refused, the window kept.
    board.setReadView(0xC8, 32, control(2) & ~0x80u);
    helper->setMemoryWindowTarget(2, 0x2000, &status);
    EXPECT_REPORTED(status, -50150, kHelper, 735);
    helper->closeMemoryWindow(2, &status);
    EXPECT_REPORTED(status, -50150, kHelper, 669);
    // A control register pointing below the region, or a window running past its end.
    board.setReadView(0xC8, 32, 0x4F8B);
    helper->closeMemoryWindow(2, &status);
    EXPECT_REPORTED(status, -50150, kHelper, 678);
    board.setReadView(0xC8, 32, 0x1FF88);
    helper->closeMemoryWindow(2, &status);
    EXPECT_REPORTED(status, -50150, kHelper, 687);
    // With the value the helper wrote, 0x508B, the close goes through and frees the pages.
    board.setReadView(0xC8, 32, 0x508B);
    helper->closeMemoryWindow(2, &status);
    EXPECT_FALSE(status.isFatal());
    // The freed run is found again.
    ASSERT_NE(helper->openMemoryWindow(2, 0x800, &status, 0), nullptr);
    EXPECT_EQ(control(2), 0x508Bu);
}

TEST_F(ConfigPortHelper, AWindowWhoseEnableDoesNotHoldIsReportedAndUndone)
{
    auto helper = build();
    ASSERT_NE(helper->acquireSPIPort(0, false, &status), nullptr);
    // A recognisable value in port 0's control register before the attempt.
    board.setReadView(0xC0, 32, 0x7788);
    ports().setWindowEnableStuckOff(0, true);
    EXPECT_EQ(helper->openMemoryWindow(0, 0x800, &status, 0), nullptr);
    EXPECT_REPORTED(status, -50152, kHelper, 0);
    EXPECT_EQ(board.writeView(0xC0, 32), 0x7788u) << "the control register is put back";
    // No page was marked, and the port has no window.
    ports().setWindowEnableStuckOff(0, false);
    // The same request then succeeds at 0x5000, so the failed open left no page taken.
    ASSERT_NE(helper->openMemoryWindow(0, 0x800, &status, 0), nullptr);
    EXPECT_EQ(control(0), 0x508Bu);
}

TEST_F(ConfigPortHelper, AWindowAccessorThatCannotBeHadLeavesNoPageMarkedAndNoWindowEnabled)
{
    auto helper = build();
    ASSERT_NE(helper->acquireSPIPort(0, false, &status), nullptr);
    using nStandIn::tFailKind;
    for (tFailKind kind : {tFailKind::platformAllocation, tFailKind::kernelMalloc, tFailKind::spinLock}) {
        const auto before = nStandIn::heldCounts();
        {
            nStandIn::tFailureSpan fail(kind, 1);
            EXPECT_EQ(helper->openMemoryWindow(0, 0x800, &status, 0), nullptr);
        }
        EXPECT_EQ(status.code, kind == tFailKind::platformAllocation ? -50352 : -52000);
        status.clear();
        EXPECT_EQ(nStandIn::heldCounts(), before);
        // Bit 7, the enable, stays clear in port 0's control register after each failed open.
        EXPECT_EQ(control(0) & 0x80u, 0u);
        // The port can be released (no window), and taken again.
        helper->releasePort(0, &status);
        ASSERT_NE(helper->acquireSPIPort(0, false, &status), nullptr);
    }
    ASSERT_NE(helper->openMemoryWindow(0, 0x800, &status, 0), nullptr);
    EXPECT_EQ(control(0), 0x508Bu);
}

TEST_F(ConfigPortHelper, I2CTransfersSendTheirCommandsInOrder)
{
    auto helper = build();
    ASSERT_NE(helper->acquireI2CPort(1, &status), nullptr);

    nStandIn::startTraceCapture();
    helper->i2cWriteRegister8(1, kDevice, 0x10, 0x5A, &status);
    auto trace = nStandIn::stopTraceCapture();
    // Each command carries its byte in the low eight bits: device 0xA0, register 0x10, value 0x5A.
    // The bits above differ between the first, middle and last commands.
    EXPECT_EQ(writesTo(trace, "0x00000530"), (std::vector<std::string>{"0x00000ca0", "0x00000810", "0x0000095a"}));
    // Each byte: the command, busy polled until clear, then the acknowledge read.
    EXPECT_EQ(places({trace.begin(), trace.begin() + 4}),
              (std::vector<std::string>{"W32 0x00000530", "R32 0x00000534", "R32 0x00000534", "R32 0x00000534"}));
    EXPECT_EQ(ports().i2cRegister(0x10), 0x5A);

    nStandIn::startTraceCapture();
    helper->i2cWriteRegister16(1, kDevice, 0x20, 0x1234, &status);
    trace = nStandIn::stopTraceCapture();
    // A 16-bit write sends the high byte 0x12 before the low byte 0x34.
    EXPECT_EQ(writesTo(trace, "0x00000530"),
              (std::vector<std::string>{"0x00000ca0", "0x00000820", "0x00000812", "0x00000934"}));
    EXPECT_EQ(ports().i2cRegister(0x20), 0x12);
    EXPECT_EQ(ports().i2cRegister(0x21), 0x34);

    nStandIn::startTraceCapture();
    EXPECT_EQ(helper->i2cReadRegister8(1, kDevice, 0x10, &status), 0x5A);
    trace = nStandIn::stopTraceCapture();
    // The read first addresses the register in a write phase, then sends 0xA1, the device address
    // with the I2C read bit set, and then one receive command.
    EXPECT_EQ(writesTo(trace, "0x00000530"),
              (std::vector<std::string>{"0x00000ca0", "0x00000810", "0x00000ca1", "0x00000100"}));

    // The first byte received is the high byte.
    nStandIn::startTraceCapture();
    EXPECT_EQ(helper->i2cReadRegister16(1, kDevice, 0x20, &status), 0x1234);
    trace = nStandIn::stopTraceCapture();
    // Two receive commands, 0x200 then 0x100; the last one differs from those before it.
    EXPECT_EQ(writesTo(trace, "0x00000530"),
              (std::vector<std::string>{"0x00000ca0", "0x00000820", "0x00000ca1", "0x00000200", "0x00000100"}));
    EXPECT_FALSE(status.isFatal());
}

TEST_F(ConfigPortHelper, AMissingAcknowledgeOrAnEndlessBusyStopsTheTransfer)
{
    auto helper = build();
    ASSERT_NE(helper->acquireI2CPort(0, &status), nullptr);

    ports().setI2CAcknowledges(false);
    nStandIn::startTraceCapture();
    helper->i2cWriteRegister8(0, kDevice, 0x10, 0x5A, &status);
    // Only the first command goes out: without an acknowledge the transfer stops there, and the
    // helper reports it.
    EXPECT_EQ(writesTo(nStandIn::stopTraceCapture(), "0x00000530"), std::vector<std::string>{"0x00000ca0"});
    EXPECT_REPORTED(status, -50152, kHelper, 184);
    ports().setI2CAcknowledges(true);

    ports().setI2CBusyForever(true);
    nStandIn::startTraceCapture();
    helper->i2cReadRegister8(0, kDevice, 0x10, &status);
    EXPECT_EQ(writesTo(nStandIn::stopTraceCapture(), "0x00000530"), std::vector<std::string>{"0x00000ca0"});
    // With busy never clearing, the polling timer runs out after the first command and reports
    // under its own component.
    EXPECT_REPORTED(status, -50152, "qvvor3/tHardwarePollingTimer", 62);
}

TEST_F(ConfigPortHelper, AnFPGALoadWaitsForItsStatusAndGivesUpInTime)
{
    auto helper = build();
    ASSERT_NE(helper->acquireFPGAPort(3, &status), nullptr);

    nStandIn::startTraceCapture();
    helper->loadFPGA(3, 3, 0x1000, &status);
    auto trace = nStandIn::stopTraceCapture();
    EXPECT_FALSE(status.isFatal());
    ASSERT_GE(trace.size(), 5u);
    // The first three writes go to 0x444, 0x458 and 0x440, and 0x1000 reaches 0x458 unchanged.
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 3),
              (std::vector<std::string>{"W32 0x00000444 0x00000001", "W32 0x00000458 0x00001000",
                                        "W32 0x00000440 0x00000001"}));
    // The trace ends on reads of 0x448 while the load's status is polled.
    EXPECT_EQ(place(trace.back()), "R32 0x00000448");
    EXPECT_EQ(ports().fpgaLoadsStarted(), 1u);

    nStandIn::startTraceCapture();
    helper->writeFPGAData(3, 0x0102030405060708, &status);
    // The 64-bit data goes out as a single 64-bit write to 0x460.
    EXPECT_EQ(nStandIn::stopTraceCapture(), std::vector<std::string>{"W64 0x00000460 0x0102030405060708"});

    // A load that never finishes no longer holds the helper for ever.
    ports().setFPGALoadCompletes(false);
    // With the load never completing, the timer ends the wait and reports, and the load still
    // counts as started.
    helper->loadFPGA(3, 0, 0x1000, &status);
    EXPECT_REPORTED(status, -50152, "qvvor3/tHardwarePollingTimer", 62);
    EXPECT_EQ(ports().fpgaLoadsStarted(), 2u);
}

} // namespace

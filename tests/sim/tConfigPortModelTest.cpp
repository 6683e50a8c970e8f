// The simulated configuration ports as the kernel layer sees them: a window
// opened through the control register reaches the device plugged in behind
// its port, moved by the window target, and disappears when disabled.

#include "tBridgeModel.h"
#include "tConfigPortModel.h"
#include "tSimulatedBoard.h"
#include "nQVRSK/nQVRSK.h"
#include "nQVRSK/registerWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A device that records what reaches it.
struct tRecordingDevice final : nStandIn::iRegisterWindowDevice {
    struct tAccess {
        char kind;
        uint64_t offset;
        unsigned width;
        uint32_t value;
        bool operator==(const tAccess&) const = default;
    };
    uint32_t readRegister(uint64_t offset, unsigned widthBits) override
    {
        accesses.push_back({'R', offset, widthBits, 0x5A});
        return 0x5A;
    }
    void writeRegister(uint64_t offset, unsigned widthBits, uint32_t value) override
    {
        accesses.push_back({'W', offset, widthBits, value});
    }
    std::vector<tAccess> accesses;
};

TEST(ConfigPortModel, AnOpenWindowReachesThePluggedDeviceAtItsTarget)
{
    nSim::tSimulatedBoard board;
    auto& ports = board.bridge().configPorts();
    unsigned char* bar = board.window();
    auto at = [bar](uint64_t offset) { return static_cast<volatile void*>(bar + offset); };

    EXPECT_EQ(nQVRSK100_memoryRead32(at(0x18)) >> 24, nSim::tConfigPortModel::kDefaultPortCount);

    tRecordingDevice device;
    ports.plugDevice(1, &device);
    nQVRSK100_memoryWrite32(at(0xE4), 0x300);
    nQVRSK100_memoryWrite32(at(0xC4), 0x600B | 0x80);   // 2 KiB at 0x6000
    EXPECT_EQ(nQVRSK100_memoryRead32(at(0xC4)), 0x608Bu);
    nQVRSK100_memoryWrite8(at(0x6010), 0x77);
    EXPECT_EQ(nQVRSK100_memoryRead8(at(0x67FF)), 0x5A);
    EXPECT_EQ(device.accesses, (std::vector<tRecordingDevice::tAccess>{{'W', 0x310, 8, 0x77}, {'R', 0xAFF, 8, 0x5A}}));

    // Disabled: the offsets are plain memory again; unplugged: the port's own memory.
    nQVRSK100_memoryWrite32(at(0xC4), 0x600B);
    nQVRSK100_memoryWrite8(at(0x6010), 0x11);
    EXPECT_EQ(device.accesses.size(), 2u);
    ports.plugDevice(1, nullptr);
    nQVRSK100_memoryWrite32(at(0xE4), 0);
    nQVRSK100_memoryWrite32(at(0xC4), 0x608B);
    nQVRSK100_memoryWrite16(at(0x6020), 0xBEEF);
    EXPECT_EQ(ports.memory(1).byte(0x20), 0xEF);
    EXPECT_EQ(nQVRSK100_memoryRead16(at(0x6020)), 0xBEEF);

    // The switch: the enable bit reads back 0 and no window opens.
    ports.setWindowEnableStuckOff(2, true);
    nQVRSK100_memoryWrite32(at(0xC8), 0x708B);
    EXPECT_EQ(nQVRSK100_memoryRead32(at(0xC8)), 0x700Bu);
}

// A closed window keeps its control value and stays decoded; another port's
// window programmed over it later answers there, and moving the stale window
// away takes nothing from the newer one.
TEST(ConfigPortModel, OverlappingWindowsAnswerForThePortProgrammedLast)
{
    nSim::tSimulatedBoard board;
    auto& ports = board.bridge().configPorts();
    unsigned char* bar = board.window();
    auto at = [bar](uint64_t offset) { return static_cast<volatile void*>(bar + offset); };

    nQVRSK100_memoryWrite32(at(0xC0), 0x508A);   // port 0: 1 KiB at 0x5000, left enabled
    nQVRSK100_memoryWrite32(at(0xC4), 0x5088);   // port 1: 256 bytes at 0x5000
    nQVRSK100_memoryWrite32(at(0xC8), 0x5288);   // port 2: 256 bytes at 0x5200
    nQVRSK100_memoryWrite8(at(0x5000), 0x11);
    nQVRSK100_memoryWrite8(at(0x5100), 0x22);
    nQVRSK100_memoryWrite8(at(0x5200), 0x33);
    nQVRSK100_memoryWrite8(at(0x5300), 0x44);
    EXPECT_EQ(ports.memory(1).byte(0x0), 0x11);
    EXPECT_EQ(ports.memory(0).byte(0x100), 0x22);
    EXPECT_EQ(ports.memory(2).byte(0x0), 0x33);
    EXPECT_EQ(ports.memory(0).byte(0x300), 0x44);

    // Port 0 moves on: ports 1 and 2 keep their windows.
    nQVRSK100_memoryWrite32(at(0xC0), 0x6088);
    nQVRSK100_memoryWrite8(at(0x5000), 0x55);
    nQVRSK100_memoryWrite8(at(0x5200), 0x66);
    EXPECT_EQ(ports.memory(1).byte(0x0), 0x55);
    EXPECT_EQ(ports.memory(2).byte(0x0), 0x66);
    EXPECT_EQ(nQVRSK100_memoryRead8(at(0x5000)), 0x55);
    EXPECT_EQ(ports.memory(0).byte(0x0), 0x0);
}

} // namespace

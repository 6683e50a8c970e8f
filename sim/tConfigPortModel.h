#pragma once
// The bridge's configuration ports on the simulated board: the port count
// (bridge register 0x18), each port's window control and window target, the
// ports' register windows at 0x580 + 16p (plain registers), and the
// configuration-port block at 0x400 with its capability register, a small
// I2C device on the I2C engine and an FPGA load that finishes a few status
// reads after it starts. An open window (control bit 7 set) reaches the
// device plugged in behind its port: plain memory unless a test plugs in
// another one (the board's SPI EEPROM, for instance).

#include "nQVRSK/registerWindow.h"
#include "tSimulatedBoard.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace nSim {

// Plain memory behind a port: what is written reads back, at any width.
class tPortMemoryDevice final : public nStandIn::iRegisterWindowDevice {
public:
    static constexpr uint64_t kSize = 0x20000;
    uint32_t readRegister(uint64_t offset, unsigned widthBits) override;
    void writeRegister(uint64_t offset, unsigned widthBits, uint32_t value) override;
    uint8_t byte(uint64_t offset) const { return bytes_[offset % kSize]; }

private:
    std::vector<uint8_t> bytes_ = std::vector<uint8_t>(kSize, 0);
};

class tConfigPortModel {
public:
    static constexpr uint64_t kPortCountOffset = 0x18;
    static constexpr uint64_t kBlockBase = 0x400;
    static constexpr uint64_t kFPGALoadingControl = kBlockBase + 0x040;
    static constexpr uint64_t kFPGALoadStatus = kBlockBase + 0x048;
    static constexpr uint64_t kCapability = kBlockBase + 0x108;
    static constexpr uint64_t kI2CCommand = kBlockBase + 0x130;
    static constexpr uint64_t kI2CReadDataStatus = kBlockBase + 0x134;
    static constexpr unsigned kMaxPorts = 8;
    static constexpr unsigned kDefaultPortCount = 4;
    // Every port supports all five modes.
    static constexpr uint64_t kAllCapabilities = 0x1F1F1F1F1F1F1F1Full;
    static constexpr uint8_t kDefaultI2CAddressByte = 0xA0;

    static constexpr uint64_t windowControl(unsigned port) { return 0xC0 + 4 * port; }
    static constexpr uint64_t windowTarget(unsigned port) { return 0xE0 + 4 * port; }
    static constexpr uint64_t portRegister(unsigned port, unsigned index) { return 0x580 + 16 * port + 4 * index; }

    explicit tConfigPortModel(tSimulatedBoard& board);
    tConfigPortModel(const tConfigPortModel&) = delete;
    tConfigPortModel& operator=(const tConfigPortModel&) = delete;

    void setPortCount(unsigned count);
    void setCapabilities(uint64_t capabilities);
    // The enable bit of this port's window control reads back 0.
    void setWindowEnableStuckOff(unsigned port, bool stuck);
    // The device a window of this port reaches; null puts the port's plain
    // memory back. Not owned.
    void plugDevice(unsigned port, nStandIn::iRegisterWindowDevice* device);
    tPortMemoryDevice& memory(unsigned port) { return *memory_[port]; }

    // The I2C device: its address byte (bit 0 clear) and 256 byte registers.
    void setI2CAddressByte(uint8_t address) { i2cAddress_ = address; }
    uint8_t i2cRegister(uint8_t index) const { return i2cRegisters_[index]; }
    void setI2CRegister(uint8_t index, uint8_t value) { i2cRegisters_[index] = value; }
    // Switches: no byte is acknowledged; the busy bit never clears.
    void setI2CAcknowledges(bool acknowledges) { i2cAcknowledges_ = acknowledges; }
    void setI2CBusyForever(bool busy) { i2cBusyForever_ = busy; }

    // The load finishes this many status reads after it starts; never when false.
    void setFPGALoadCompletes(bool completes) { fpgaCompletes_ = completes; }
    unsigned fpgaLoadsStarted() const { return fpgaLoads_; }

private:
    void windowControlWritten(unsigned port, uint32_t value);
    void i2cCommand(uint32_t value);
    void decodeWindows();

    tSimulatedBoard& board_;
    std::array<bool, kMaxPorts> stuckOff_{};
    std::array<nStandIn::iRegisterWindowDevice*, kMaxPorts> devices_{};
    std::array<std::unique_ptr<tPortMemoryDevice>, kMaxPorts> memory_;
    struct tWindowDecode {
        uint64_t base = 0;
        uint64_t size = 0;
        uint64_t programmed = 0;   // order of the control write that enabled it, 0 for none
    };
    std::array<tWindowDecode, kMaxPorts> windows_{};
    uint64_t programmedCount_ = 0;
    std::vector<uint64_t> segments_;   // bases of the ranges registered on the board

    uint8_t i2cAddress_ = kDefaultI2CAddressByte;
    std::array<uint8_t, 256> i2cRegisters_{};
    bool i2cAcknowledges_ = true;
    bool i2cBusyForever_ = false;
    bool i2cAddressed_ = false;
    bool i2cReading_ = false;
    bool i2cPointerNext_ = false;
    uint8_t i2cPointer_ = 0;
    unsigned i2cBusyReads_ = 0;

    bool fpgaCompletes_ = true;
    unsigned fpgaLoads_ = 0;
    unsigned fpgaReadsToGo_ = 0;
    bool fpgaLoading_ = false;
};

} // namespace nSim

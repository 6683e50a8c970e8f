#pragma once
// The board's serial EEPROM as it sits behind a configuration port: plugged
// in as the device of the port's window, it reads the port's SPI registers
// to see what each window access sends. A read sends the prefix register's
// read instruction (bits 16-23) followed by as many address bits as the
// read-mode register's bits 16-21 say; a write sends the prefix's write
// instruction (bits 0-7), the write-mode register's address bits and the
// byte.
//
// Instructions: 0x03 read data, 0x05 read status (bit 0 write in progress,
// bit 1 write-enable latch), 0x06 write enable, 0x02 write data (needs the
// latch; clears it; keeps the chip busy for a chosen number of status reads,
// or for ever). While busy the chip ignores everything but the status read.
// Every instruction received is logged.

#include "nQVRSK/registerWindow.h"
#include "tSimulatedBoard.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nSim {

class tSPIEEPROMModel final : public nStandIn::iRegisterWindowDevice {
public:
    static constexpr uint32_t kSize = 0x800;
    static constexpr uint8_t kReadData = 0x03;
    static constexpr uint8_t kWriteData = 0x02;
    static constexpr uint8_t kWriteEnable = 0x06;
    static constexpr uint8_t kReadStatus = 0x05;
    static constexpr unsigned kBusyForever = ~0u;

    struct tInstruction {
        uint8_t code;
        uint32_t addressBits;
        uint32_t address;
        uint8_t data;      // written, or answered
        bool ignored;      // busy, no latch, or outside the chip

        bool operator==(const tInstruction&) const = default;
    };

    // The chip behind the port's window; its registers are read from the
    // board at 0x580 + 16 * port.
    tSPIEEPROMModel(tSimulatedBoard& board, unsigned port, std::vector<uint8_t> content);

    uint32_t readRegister(uint64_t offset, unsigned widthBits) override;
    void writeRegister(uint64_t offset, unsigned widthBits, uint32_t value) override;

    // Status reads a byte write stays busy for (kBusyForever: never done).
    void setBusyReads(unsigned reads);
    // Busy at once, for this many status reads.
    void makeBusy(unsigned reads);

    std::vector<uint8_t> content() const;
    uint8_t byte(uint32_t offset) const;
    void setByte(uint32_t offset, uint8_t value);
    // From now on every instruction received is logged (on), or none (off,
    // as the chip starts); the log kept so far stays until cleared.
    void keepLog(bool on);
    std::vector<tInstruction> log() const;
    void clearLog();
    // The log as text, one line per instruction: "03 @0123 -> 5a", "06",
    // "02 @0123 <- 5a", "05 -> 01", with " ignored" appended when it was.
    std::vector<std::string> logText() const;
    unsigned statusReads() const;
    // Bytes of memory the model holds: its content and its log.
    std::size_t heldBytes() const;

private:
    uint32_t portRegister(unsigned index) const;

    tSimulatedBoard& board_;
    unsigned port_;
    std::vector<uint8_t> bytes_;
    std::vector<tInstruction> log_;
    bool keepLog_ = false;
    unsigned busyReads_ = 0;
    unsigned busyLeft_ = 0;
    bool latch_ = false;
    unsigned statusReads_ = 0;
};

} // namespace nSim

/*
 * Models an SPI EEPROM plugged into a configuration port's register window. Each window access
 * decodes its instruction from the port's prefix register and its address width from the read-mode
 * or write-mode register. It then acts on a 2048-byte array, a write-enable latch and a busy
 * counter. A data write or makeBusy() sets the counter, and each status read counts it down. The
 * remaining methods let tests set and inspect the content, the instruction log and the status-read
 * count, all under the board's mutex.
 */
#include "tSPIEEPROMModel.h"

#include <cstdio>
#include <mutex>

namespace nSim {

tSPIEEPROMModel::tSPIEEPROMModel(tSimulatedBoard& board, unsigned port, std::vector<uint8_t> content)
    : board_(board), port_(port), bytes_(std::move(content))
{
    // Shorter content is padded with 0xFF and longer content is cut to kSize.
    bytes_.resize(kSize, 0xFF);
}

uint32_t tSPIEEPROMModel::portRegister(unsigned index) const
{
    // Registers are 4 bytes apart and ports 16 apart, taken as last written: port 2's prefix
    // register (index 3) is at 0x580 + 32 + 12 = 0x5AC.
    return board_.writeView(0x580 + 16 * port_ + 4 * index, 32);
}

uint32_t tSPIEEPROMModel::readRegister(uint64_t offset, unsigned widthBits)
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    const uint8_t code = static_cast<uint8_t>((portRegister(3) >> 16) & 0xFF);
    const uint32_t addressBits = (portRegister(1) >> 16) & 0x3F;
    // With no address bits the window offset is ignored and address 0 is used.
    const uint32_t address = addressBits == 0 ? 0 : static_cast<uint32_t>(offset);
    tInstruction instruction{code, addressBits, address, 0xFF, false};
    if (code == kReadStatus) {
        ++statusReads_;
        const bool busy = busyLeft_ != 0;
        // A busy chip with the latch set answers 0x03.
        instruction.data = static_cast<uint8_t>((busy ? 0x01 : 0) | (latch_ ? 0x02 : 0));
        // With busyReads_ at 2 after a data write, two status reads answer busy and the third
        // answers not busy; kBusyForever is never counted down.
        if (busy && busyLeft_ != kBusyForever) --busyLeft_;
    } else if (code == kReadData && busyLeft_ == 0 && address < kSize) {
        instruction.data = bytes_[address];
    } else {
        // Ignored reads answer 0xFF.
        instruction.ignored = true;
    }
    if (keepLog_) log_.push_back(instruction);
    (void)widthBits;
    return instruction.data;
}

void tSPIEEPROMModel::writeRegister(uint64_t offset, unsigned widthBits, uint32_t value)
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    const uint8_t code = static_cast<uint8_t>(portRegister(3) & 0xFF);
    const uint32_t addressBits = (portRegister(2) >> 16) & 0x3F;
    const uint32_t address = addressBits == 0 ? 0 : static_cast<uint32_t>(offset);
    tInstruction instruction{code, addressBits, address, static_cast<uint8_t>(value), false};
    // While busy, every write is refused, the write enable included.
    if (busyLeft_ != 0) {
        instruction.ignored = true;
    } else if (code == kWriteEnable) {
        // A data write clears the latch, so each byte written needs its own write enable first.
        latch_ = true;
    } else if (code == kWriteData && latch_ && address < kSize) {
        bytes_[address] = static_cast<uint8_t>(value);
        latch_ = false;
        // With busyReads_ at 0 the write completes at once.
        busyLeft_ = busyReads_;
    } else {
        instruction.ignored = true;
    }
    if (keepLog_) log_.push_back(instruction);
    (void)widthBits;
}

void tSPIEEPROMModel::setBusyReads(unsigned reads)
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    busyReads_ = reads;
}

void tSPIEEPROMModel::makeBusy(unsigned reads)
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    busyLeft_ = reads;
}

std::vector<uint8_t> tSPIEEPROMModel::content() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return bytes_;
}

uint8_t tSPIEEPROMModel::byte(uint32_t offset) const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    // at() throws std::out_of_range for offsets of kSize and above.
    return bytes_.at(offset);
}

void tSPIEEPROMModel::setByte(uint32_t offset, uint8_t value)
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    bytes_.at(offset) = value;
}

void tSPIEEPROMModel::keepLog(bool on)
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    keepLog_ = on;
}

std::vector<tSPIEEPROMModel::tInstruction> tSPIEEPROMModel::log() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return log_;
}

void tSPIEEPROMModel::clearLog()
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    log_.clear();
    // Clearing also resets the status-read count.
    statusReads_ = 0;
}

unsigned tSPIEEPROMModel::statusReads() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return statusReads_;
}

std::size_t tSPIEEPROMModel::heldBytes() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    // Capacities rather than sizes, so memory reserved but not yet used counts too.
    return bytes_.capacity() + log_.capacity() * sizeof(tInstruction);
}

std::vector<std::string> tSPIEEPROMModel::logText() const
{
    std::vector<std::string> lines;
    // log() copies under the mutex; the formatting runs on the copy.
    for (const tInstruction& i : log()) {
        char text[48];
        if (i.code == kReadData) {
            std::snprintf(text, sizeof text, "03 @%04x -> %02x", i.address, i.data);
        } else if (i.code == kWriteData) {
            std::snprintf(text, sizeof text, "02 @%04x <- %02x", i.address, i.data);
        } else if (i.code == kReadStatus) {
            std::snprintf(text, sizeof text, "05 -> %02x", i.data);
        } else if (i.code == kWriteEnable) {
            std::snprintf(text, sizeof text, "06");
        } else {
            // Other codes are shown with their address.
            std::snprintf(text, sizeof text, "%02x @%04x", i.code, i.address);
        }
        std::string line = text;
        if (i.ignored) line += " ignored";
        lines.push_back(line);
    }
    return lines;
}

} // namespace nSim

/*
 * Wires the bridge's configuration-port registers onto the simulated board with read and write
 * hooks. A window-control write decodes that port's window, then re-cuts all windows into board
 * ranges that reach each port's device. An I2C command drives a small byte-register device, with
 * the result and a busy bit in its status register. The FPGA loading control starts a load that
 * finishes after a count of status reads. tPortMemoryDevice is each port's default device.
 */
#include "tConfigPortModel.h"

#include "standIn/callLog.h"

#include <algorithm>
#include <cstring>

namespace nSim {

uint32_t tPortMemoryDevice::readRegister(uint64_t offset, unsigned widthBits)
{
    uint32_t value = 0;
    // Bytes are assembled little-endian, and the offset wraps modulo kSize. A 16-bit read at
    // 0x1FFFF takes its low byte from 0x1FFFF and its high byte from 0.
    for (unsigned i = 0; i < widthBits / 8; ++i) value |= uint32_t{bytes_[(offset + i) % kSize]} << (8 * i);
    return value;
}

void tPortMemoryDevice::writeRegister(uint64_t offset, unsigned widthBits, uint32_t value)
{
    // The value's low byte goes to the lowest offset, and the widthBits / 8 bytes are written with
    // the same wrap as reads.
    for (unsigned i = 0; i < widthBits / 8; ++i) bytes_[(offset + i) % kSize] = static_cast<uint8_t>(value >> (8 * i));
}

namespace {
constexpr uint32_t kSendStop = 0x100;
constexpr uint32_t kSendStart = 0x400;
constexpr uint32_t kWriteByte = 0x800;
constexpr uint32_t kAcknowledged = 0x100;
constexpr uint32_t kBusy = 0x10000;
constexpr uint32_t kFPGALoaded = 0x4;
// Reads of the busy bit and of the load status before the engine is done.
constexpr unsigned kI2CBusyReads = 1;
constexpr unsigned kFPGALoadReads = 2;
} // namespace

tConfigPortModel::tConfigPortModel(tSimulatedBoard& board) : board_(board)
{
    for (auto& m : memory_) m = std::make_unique<tPortMemoryDevice>();
    // Writes to the port-count offset then leave the count that reads return unchanged.
    board.separateViews(kPortCountOffset);
    // The count sits in the top byte, so 4 reads as 0x04000000.
    setPortCount(kDefaultPortCount);
    setCapabilities(kAllCapabilities);

    // Hooks go on all kMaxPorts controls, whatever port count is advertised.
    for (unsigned p = 0; p < kMaxPorts; ++p) {
        board.onWrite(windowControl(p), [this, p](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
            windowControlWritten(p, value);
        });
    }

    board.onWrite(kI2CCommand, [this](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) { i2cCommand(value); });
    board.onRead(kI2CReadDataStatus, [this](tSimulatedBoard& b, uint64_t offset, unsigned width) {
        uint32_t value = b.readView(offset, 32);
        // The forever switch wins over the countdown and leaves the countdown untouched.
        if (i2cBusyForever_) return value | kBusy;
        // Each command arms kI2CBusyReads reads. With 1, the first read after a command shows busy
        // and the next shows it clear.
        if (i2cBusyReads_ > 0) {
            --i2cBusyReads_;
            return value | kBusy;
        }
        return value & ~kBusy;
    });

    board.onWrite(kFPGALoadingControl, [this](tSimulatedBoard& b, uint64_t, unsigned, uint32_t value) {
        // Only bit 0 starts a load, and the loaded bit drops at once so polling sees it
        // unfinished.
        if ((value & 1) == 0) return;
        ++fpgaLoads_;
        fpgaLoading_ = true;
        fpgaReadsToGo_ = kFPGALoadReads;
        b.setReadView(kFPGALoadStatus, 32, b.readView(kFPGALoadStatus, 32) & ~kFPGALoaded);
    });
    board.onRead(kFPGALoadStatus, [this](tSimulatedBoard& b, uint64_t offset, unsigned) {
        // With kFPGALoadReads at 2, the first status read counts down to 1 and returns not loaded.
        // The second counts down to 0, sets the loaded bit and returns it.
        if (fpgaLoading_ && fpgaCompletes_) {
            if (fpgaReadsToGo_ > 0) --fpgaReadsToGo_;
            if (fpgaReadsToGo_ == 0) {
                fpgaLoading_ = false;
                b.setReadView(offset, 32, b.readView(offset, 32) | kFPGALoaded);
            }
        }
        return b.readView(offset, 32);
    });
}

void tConfigPortModel::setPortCount(unsigned count) { board_.setReadView(kPortCountOffset, 32, count << 24); }

void tConfigPortModel::setCapabilities(uint64_t capabilities)
{
    // The low 32 capability bits read at kCapability and the high 32 at kCapability + 4.
    board_.setReadView(kCapability, 32, static_cast<uint32_t>(capabilities));
    board_.setReadView(kCapability + 4, 32, static_cast<uint32_t>(capabilities >> 32));
}

void tConfigPortModel::setWindowEnableStuckOff(unsigned port, bool stuck)
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    stuckOff_[port] = stuck;
}

void tConfigPortModel::plugDevice(unsigned port, nStandIn::iRegisterWindowDevice* device)
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    devices_[port] = device;
}

void tConfigPortModel::windowControlWritten(unsigned port, uint32_t value)
{
    // The model's own bookkeeping is not the module's memory.
    nStandIn::tInternalScope internal;
    // A stuck port reads back with bit 7 clear and never opens a window.
    if (stuckOff_[port]) value &= ~0x80u;
    board_.setReadView(windowControl(port), 32, value);
    // The port's old window is dropped even when the new value does not enable one.
    windows_[port] = tWindowDecode{};
    const uint64_t base = value & ~0xFFu;
    // 0x00012090 gives base 0x12000, bit 7 set and size 1 << 0x10 = 0x10000.
    const uint64_t size = uint64_t{1} << (value & 0x1F);
    // A zero base, or a window that runs past the board's window, leaves the port with none.
    if ((value & 0x80) != 0 && base != 0 && base + size <= tSimulatedBoard::kWindowSize) {
        // The count rises only for accepted windows, so a later accepted write always outranks
        // every earlier one.
        windows_[port] = tWindowDecode{base, size, ++programmedCount_};
    }
    decodeWindows();
}

// The board dispatches on ranges that do not overlap, so the windows are cut
// at every edge and each piece goes to the window programmed last over it.
// One port's write never takes away a range another port's window answers on.
void tConfigPortModel::decodeWindows()
{
    // Every range from the last decode is removed by its base before the ranges are rebuilt from
    // scratch.
    for (uint64_t segment : segments_) board_.removeRange(segment);
    segments_.clear();

    std::vector<uint64_t> edges;
    for (const auto& w : windows_) {
        if (w.programmed == 0) continue;
        edges.push_back(w.base);
        edges.push_back(w.base + w.size);
    }
    std::sort(edges.begin(), edges.end());
    // Equal edges are merged so no piece has zero length.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const uint64_t from = edges[i];
        const uint64_t to = edges[i + 1];
        unsigned owner = kMaxPorts;
        for (unsigned p = 0; p < kMaxPorts; ++p) {
            const auto& w = windows_[p];
            if (w.programmed == 0 || from < w.base || to > w.base + w.size) continue;
            // Port 0 at 0x10000 size 0x10000 programmed 1, with port 1 at 0x18000 size 0x8000
            // programmed 2, gives [0x10000,0x18000) to port 0 and [0x18000,0x20000) to port 1.
            if (owner == kMaxPorts || w.programmed > windows_[owner].programmed) owner = p;
        }
        // Gaps between windows get no range.
        if (owner == kMaxPorts) continue;
        const uint64_t windowBase = windows_[owner].base;
        // Offsets inside the window go to the port's device, moved by the window target.
        auto deviceOffset = [owner, windowBase](tSimulatedBoard& b, uint64_t offset) {
            // The target is read at each access, so writing a new target moves the window's view
            // without a new decode.
            return b.writeView(windowTarget(owner), 32) + (offset - windowBase);
        };
        auto device = [this, owner]() -> nStandIn::iRegisterWindowDevice& {
            // The device is looked up at each access, so plugDevice takes effect without a new
            // decode.
            return devices_[owner] != nullptr ? *devices_[owner] : *memory_[owner];
        };
        board_.onRange(
            from, to - from,
            [deviceOffset, device](tSimulatedBoard& b, uint64_t offset, unsigned width, uint32_t value) {
                device().writeRegister(deviceOffset(b, offset), width, value);
            },
            [deviceOffset, device](tSimulatedBoard& b, uint64_t offset, unsigned width) {
                return device().readRegister(deviceOffset(b, offset), width);
            });
        segments_.push_back(from);
    }
}

// Start with the address byte, the register pointer, data bytes written,
// bytes read from the pointer on, stop.
void tConfigPortModel::i2cCommand(uint32_t value)
{
    const uint8_t byte = static_cast<uint8_t>(value & 0xFF);
    // The upper status bits are kept, and the data byte and acknowledge bit are cleared for this
    // command.
    uint32_t status = board_.readView(kI2CReadDataStatus, 32) & ~0x1FFu;
    bool acknowledged = false;
    if ((value & kWriteByte) != 0) {
        if ((value & kSendStart) != 0) {
            // Bit 0 of the address byte is the direction, so it is masked off for the match and
            // kept as the read flag.
            i2cAddressed_ = (byte & 0xFE) == i2cAddress_;
            i2cReading_ = (byte & 1) != 0;
            // In a write transaction the first data byte sets the register pointer, and the bytes
            // after it fill registers.
            i2cPointerNext_ = !i2cReading_;
            acknowledged = i2cAddressed_;
        } else if (i2cAddressed_ && !i2cReading_) {
            if (i2cPointerNext_) i2cPointer_ = byte;
            else i2cRegisters_[i2cPointer_++] = byte;
            i2cPointerNext_ = false;
            acknowledged = true;
        }
        if (!i2cAcknowledges_) acknowledged = false;
        status |= acknowledged ? kAcknowledged : 0;
    } else {
        // A read with no addressed read transaction returns 0xFF.
        const uint8_t read = (i2cAddressed_ && i2cReading_) ? i2cRegisters_[i2cPointer_++] : 0xFF;
        status |= read;
    }
    // A stop ends addressing only after this command's byte has been handled.
    if ((value & kSendStop) != 0) i2cAddressed_ = false;
    board_.setReadView(kI2CReadDataStatus, 32, status);
    i2cBusyReads_ = kI2CBusyReads;
}

} // namespace nSim

/*
 * Shares one configuration-port block among up to eight ports. The constructor saves four bridge
 * registers, builds a page table for the window region, and for each reported port builds an
 * accessor with five mode maps; only when all of that and a mutex succeed does it set portCount_,
 * which every request checks first. acquire puts a port into one mode at a time after checking its
 * capability bit, writes the mode and, for modes with an active-port field, records the single
 * owner; releasePort undoes this once any window is closed. Memory windows claim runs of free
 * pages and program the port's window control register. The FPGA and I2C calls drive the shared
 * block under the lock, and the destructor frees everything in reverse and writes the saved
 * registers back.
 */
#include "qvvor3/configPort/tConfigPortHelper.h"

#include "nQVRSK/nQVRSK.h"
#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvmirl/quarks/synchronization/tAutoLock.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvvor3/tHardwarePollingTimer.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "qvvor3/tStatusWrangler.h"

namespace nQVVOR3100 {

namespace {
constexpr const char* kSource = "qvvor3/configPort/tConfigPortHelper";
constexpr struct {
    nQVTRAW100::tReportSite noAcknowledge{kSource, 184};
    nQVTRAW100::tReportSite bitBangingRefused{kSource, 339};
    nQVTRAW100::tReportSite spiRefused{kSource, 377};
    nQVTRAW100::tReportSite parallelRefused{kSource, 420};
    nQVTRAW100::tReportSite i2cRefused{kSource, 460};
    nQVTRAW100::tReportSite fpgaRefused{kSource, 500};
    nQVTRAW100::tReportSite releaseRefused{kSource, 527};
    nQVTRAW100::tReportSite openRefused{kSource, 570};
    nQVTRAW100::tReportSite noFreePages{kSource, 607};
    nQVTRAW100::tReportSite windowNotEnabled{kSource, 0};
    nQVTRAW100::tReportSite windowAccessorNotAllocated{kSource, 0};
    nQVTRAW100::tReportSite pageTableNotAllocated{kSource, 0};
    nQVTRAW100::tReportSite closeRefused{kSource, 661};
    nQVTRAW100::tReportSite closeNotEnabled{kSource, 669};
    nQVTRAW100::tReportSite closeFirstPageOutside{kSource, 678};
    nQVTRAW100::tReportSite closeEndPageOutside{kSource, 687};
    nQVTRAW100::tReportSite closePageNotMarked{kSource, 706};
    nQVTRAW100::tReportSite targetRefused{kSource, 727};
    nQVTRAW100::tReportSite targetNotEnabled{kSource, 735};
    nQVTRAW100::tReportSite i2cWrite8Refused{kSource, 760};
    nQVTRAW100::tReportSite i2cWrite16Refused{kSource, 791};
    nQVTRAW100::tReportSite i2cRead8Refused{kSource, 826};
    nQVTRAW100::tReportSite i2cRead16Refused{kSource, 865};
    nQVTRAW100::tReportSite loadFPGARefused{kSource, 916};
    nQVTRAW100::tReportSite writeFPGADataRefused{kSource, 942};
    nQVTRAW100::tReportSite i2cStepRefused{kSource, 0};
    nQVTRAW100::tReportSite tooManyPorts{kSource, 0};
} kSites;

using tLock = nQVMERLR100::nQVMIRL000::tAutoLock<tMIRLMutex>;
using tBlock = tHollinConfigPortTable;

// These four bridge registers are read by the constructor and written back by the destructor, and
// only while savedRead_ is set.
constexpr uint32_t kSavedRegisters[4] = {0x580, 0x584, 0x588, 0x58C};
// The port count is taken from the top byte of this bridge register.
constexpr uint32_t kPortCountRegister = 0x18;
// The capability and mode registers and the port windows have room for eight.
constexpr uint32_t kMaxPorts = 8;
constexpr uint32_t kBlockOffset = 0x400;
constexpr uint32_t kBlockSize = 0x1FF;
constexpr uint32_t kBlockFlushOffset = 0x10;
// Port p's own 16-byte window starts at barBase + 0x580 + 16 * p; for p = 2 that is barBase +
// 0x5A0.
constexpr uint32_t kPortWindowBase = 0x580;
constexpr uint32_t kPortWindowSize = 16;
constexpr uint32_t kFPGADataOffset = 0x60;

// Per-port bridge registers, four bytes apart: for port 3 the control register is at 0xCC and the
// target register at 0xEC.
constexpr uint32_t windowControl(uint32_t port) { return 0xC0 + 4 * port; }
constexpr uint32_t windowTarget(uint32_t port) { return 0xE0 + 4 * port; }
// Enable bit of the window control register, read back after a write to confirm the window took.
constexpr uint32_t kWindowEnabled = 0x80;

// I2C command bits.
constexpr uint32_t kSendStop = 0x100;
constexpr uint32_t kAcknowledgeRead = 0x200;
// _i2cWriteCommand keeps these bits of the pending command value (send stop, acknowledge read and
// 0x400) and adds the write-byte bit and the data byte.
constexpr uint32_t kKeptCommandBits = 0x700;
constexpr uint32_t kWriteByte = 0x800;
// Read-data/status bits.
constexpr uint32_t kDeviceAcknowledged = 0x100;
// Bit of the I2C read-data register that is polled until it clears.
constexpr uint32_t kI2CBusy = 0x10000;
// FPGA load status: the load has finished.
constexpr uint32_t kFPGALoaded = 0x4;

// Allocation with flags 4; the allocator's code, or -50352 when it left none.
template <class tObject, class... tArgs>
tObject* allocate(nQVTRAW100::tStatus2& status, const nQVTRAW100::tReportSite& site, tArgs&&... args)
{
    // The allocator may leave its own failure code here; when it returns null without one, -50352
    // is reported instead.
    int32_t allocation = 0;
    auto* object = new (nQVMIRLS100::kAllocDefault, &allocation) tObject(static_cast<tArgs&&>(args)...);
    if (object == nullptr) nQVTRAW100::reportAt(status, allocation < 0 ? allocation : nQVTRAW100::kOutOfMemory, site);
    return object;
}

template <class tEntry>
tEntry* allocateTable(uint32_t count, nQVTRAW100::tStatus2& status, const nQVTRAW100::tReportSite& site)
{
    int32_t allocation = 0;
    // A count of 0 still allocates one value-initialised entry, so the tables of a zero-port
    // helper are not null and construction goes on.
    auto* table = new (nQVMIRLS100::kAllocDefault, &allocation) tEntry[count == 0 ? 1 : count]();
    if (table == nullptr) nQVTRAW100::reportAt(status, allocation < 0 ? allocation : nQVTRAW100::kOutOfMemory, site);
    return table;
}

constexpr nQVTRAW100::tReportSite kConstructionSite{kSource, 0};

} // namespace

tConfigPortHelper::tConfigPortHelper(uint64_t barBase, tBridgeRegisters* bridgeRegisters, uint32_t windowRegionStart,
                                     uint32_t windowRegionEnd, nQVTRAW100::tStatus2* status)
    : barBase_(barBase), bridgeRegisters_(bridgeRegisters), regionStart_(windowRegionStart), regionEnd_(windowRegionEnd)
{
    // With no status, or one already in error, nothing is read, allocated or configured.
    if (status == nullptr || status->isFatal()) return;

    for (uint32_t i = 0; i < 4; ++i) saved_[i] = readBridge(kSavedRegisters[i]);
    // Only what was read is ever written back.
    savedRead_ = true;

    // Rounds the start up to a page boundary, and the mask is correct only when kPageSize is a
    // power of two. pageCount_ counts whole pages up to the end, and is 0 when the end is not past
    // the rounded start.
    regionStart_ = (regionStart_ + (kPageSize - 1)) & ~(kPageSize - 1);
    pageCount_ = regionEnd_ > regionStart_ ? (regionEnd_ - regionStart_) / kPageSize : 0;
    // A table that could not be had is reported: every window operation
    // would go through it.
    pageTable_ = new (nQVMIRLS100::kAllocContainer) uint32_t[pageCount_ == 0 ? 1 : pageCount_];
    if (pageTable_ == nullptr) {
        nQVTRAW100::reportAt(*status, nQVTRAW100::kOutOfMemory, kSites.pageTableNotAllocated);
        return;
    }
    // 0 marks a free page; openMemoryWindow marks claimed pages 1 and closeMemoryWindow clears
    // them.
    for (uint32_t i = 0; i < pageCount_; ++i) pageTable_[i] = 0;

    // The block map wraps this accessor, so the accessor must exist first and the destructor
    // deletes it last.
    blockAccessor_ = allocate<tHollinVOR3BusAccessor>(*status, kConstructionSite, barBase_ + kBlockOffset, kBlockSize,
                                                      kBlockFlushOffset, *status);
    if (status->isFatal() || blockAccessor_ == nullptr) return;
    blockMap_ = allocate<tHollinConfigPort>(*status, kConstructionSite, blockAccessor_, status);
    if (status->isFatal() || blockMap_ == nullptr) return;

    // For example, a register value of 0x04000000 reports 4 ports.
    const uint32_t reportedPorts = readBridge(kPortCountRegister) >> 24;
    if (reportedPorts > kMaxPorts) {
        // A larger count would run the port loops over the registers that
        // follow the eight windows. Nothing was changed, so nothing is put back.
        nQVTRAW100::reportAt(*status, nQVTRAW100::kBadArgument, kSites.tooManyPorts);
        savedRead_ = false;
        return;
    }
    // portSlots_ counts the entries of every per-port table even when construction stops part-way,
    // and the destructor walks exactly that many.
    portSlots_ = static_cast<uint8_t>(reportedPorts);

    // Each table is allocated only when the one before it succeeded, so a failure leaves the later
    // tables unallocated.
    inUse_ = allocateTable<uint32_t>(portSlots_, *status, kConstructionSite);
    if (inUse_ != nullptr) portAccessors_ = allocateTable<iVOR3BusAccessor*>(portSlots_, *status, kConstructionSite);
    if (portAccessors_ != nullptr) bitBangingMaps_ = allocateTable<tHollinConfigPortBitBanging*>(portSlots_, *status, kConstructionSite);
    if (bitBangingMaps_ != nullptr) spiMaps_ = allocateTable<tHollinConfigPortSPI*>(portSlots_, *status, kConstructionSite);
    if (spiMaps_ != nullptr) parallelMaps_ = allocateTable<tHollinConfigPortParallel*>(portSlots_, *status, kConstructionSite);
    if (parallelMaps_ != nullptr) i2cMaps_ = allocateTable<tHollinConfigPortI2C*>(portSlots_, *status, kConstructionSite);
    if (i2cMaps_ != nullptr) fpgaMaps_ = allocateTable<tHollinConfigPortFPGA*>(portSlots_, *status, kConstructionSite);
    if (fpgaMaps_ != nullptr) windowAccessors_ = allocateTable<iVOR3BusAccessor*>(portSlots_, *status, kConstructionSite);
    if (status->isFatal() || windowAccessors_ == nullptr) return;

    // For each port, the window target is cleared and the port marked free, then its accessor and
    // the five maps are built, each only after the previous one.
    for (uint32_t p = 0; p < portSlots_; ++p) {
        writeBridge(windowTarget(p), 0);
        inUse_[p] = 0;
        iVOR3BusAccessor* accessor = allocate<tHollinVOR3BusAccessor>(
            *status, kConstructionSite, barBase_ + kPortWindowBase + kPortWindowSize * p, kPortWindowSize, 0, *status);
        portAccessors_[p] = accessor;
        if (status->isFatal() || accessor == nullptr) return;
        bitBangingMaps_[p] = allocate<tHollinConfigPortBitBanging>(*status, kConstructionSite, accessor, status);
        if (bitBangingMaps_[p] != nullptr) spiMaps_[p] = allocate<tHollinConfigPortSPI>(*status, kConstructionSite, accessor, status);
        if (spiMaps_[p] != nullptr) parallelMaps_[p] = allocate<tHollinConfigPortParallel>(*status, kConstructionSite, accessor, status);
        if (parallelMaps_[p] != nullptr) i2cMaps_[p] = allocate<tHollinConfigPortI2C>(*status, kConstructionSite, accessor, status);
        if (i2cMaps_[p] != nullptr) fpgaMaps_[p] = allocate<tHollinConfigPortFPGA>(*status, kConstructionSite, accessor, status);
        // A null entry here means the port has no open window, and the window calls test exactly
        // that.
        windowAccessors_[p] = nullptr;
        if (status->isFatal() || fpgaMaps_[p] == nullptr) return;
    }

    // The mutex reports through a short platform status, which fold merges into status; a mutex
    // made while the status ends in error is deleted again, and portCount_ then stays unset.
    nQVMIRLS100::tStatus platform = nQVMIRLS100::makeShortStatus();
    lock_ = new (platform) tMIRLMutex(platform);
    tStatusWrangler::fold(platform, *status);
    if (lock_ != nullptr && status->isFatal()) {
        delete lock_;
        lock_ = nullptr;
    }
    // Only a whole helper has ports: on one that stopped part-way every
    // request fails the port check, with its code, instead of handing out
    // a map that was never built.
    if (lock_ != nullptr) portCount_ = portSlots_;
}

// Tears down in reverse: first the mutex, then each port from the highest down, with any open
// window (clearing its target), the five maps and the port accessor; then the tables, the block
// map before its accessor, and the page table.
tConfigPortHelper::~tConfigPortHelper()
{
    delete lock_;
    lock_ = nullptr;

    if (portAccessors_ != nullptr) {
        // p-- > 0 visits portSlots_ - 1 down to 0 and stops without the unsigned index wrapping.
        for (uint32_t p = portSlots_; p-- > 0;) {
            // Each table is checked first, because a helper that stopped part-way may lack the
            // later ones.
            if (windowAccessors_ != nullptr && windowAccessors_[p] != nullptr) {
                delete windowAccessors_[p];
                windowAccessors_[p] = nullptr;
                writeBridge(windowTarget(p), 0);
            }
            if (fpgaMaps_ != nullptr) delete fpgaMaps_[p];
            if (i2cMaps_ != nullptr) delete i2cMaps_[p];
            if (parallelMaps_ != nullptr) delete parallelMaps_[p];
            if (spiMaps_ != nullptr) delete spiMaps_[p];
            if (bitBangingMaps_ != nullptr) delete bitBangingMaps_[p];
            delete portAccessors_[p];
        }
    }

    delete[] inUse_;
    delete[] portAccessors_;
    delete[] bitBangingMaps_;
    delete[] spiMaps_;
    delete[] parallelMaps_;
    delete[] i2cMaps_;
    delete[] fpgaMaps_;
    delete[] windowAccessors_;
    delete blockMap_;
    delete blockAccessor_;
    delete[] pageTable_;

    if (savedRead_) {
        for (uint32_t i = 0; i < 4; ++i) writeBridge(kSavedRegisters[i], saved_[i]);
    }
}

// Offsets are relative to the bridge register base, accessed as 32-bit memory reads and writes.
uint32_t tConfigPortHelper::readBridge(uint32_t offset) const
{
    return nQVRSK100_memoryRead32(reinterpret_cast<volatile void*>(bridgeRegisters_->base + offset));
}

void tConfigPortHelper::writeBridge(uint32_t offset, uint32_t value) const
{
    nQVRSK100_memoryWrite32(reinterpret_cast<volatile void*>(bridgeRegisters_->base + offset), value);
}

// --- ports ---

uint8_t* tConfigPortHelper::ownerOf(tMode mode)
{
    // Bit-banging, and any other mode, has no owner slot and gets null; acquire reads the slot
    // only for modes that have one.
    switch (mode) {
    case tMode::parallel: return &parallelOwner_;
    case tMode::fpga: return &fpgaOwner_;
    case tMode::i2c: return &i2cOwner_;
    case tMode::spi: return &spiOwner_;
    default: return nullptr;
    }
}

bool tConfigPortHelper::acquire(uint8_t port, tMode mode, bool exclusive, uint32_t refusalLine,
                                nQVTRAW100::tStatus2* status)
{
    // Capability bit k - 1 of port p's byte, with the mode value the ports-mode register takes.
    struct tModeRow {
        uint32_t capability;
        uint32_t modeValue;
        uint32_t activePortMask;   // 0: the mode has no engine of its own
        uint32_t activePortShift;
    };
    static constexpr tModeRow kRows[] = {
        {1, 0, 0x7, 0},       // parallel
        {2, 1, 0x700, 8},     // FPGA
        {3, 4, 0, 0},         // SPI
        {4, 3, 0x70000, 16},  // I2C
        {5, 2, 0, 0},         // bit-banging
    };
    // The row is picked by the mode's numeric value, so kRows must stay in the order of tMode.
    const tModeRow& row = kRows[static_cast<uint8_t>(mode)];
    // The site is built from the caller's value, so each public acquire reports at its own
    // location.
    const nQVTRAW100::tReportSite refused{kSource, refusalLine};
    uint8_t* owner = ownerOf(mode);
    // A mode with an active-port field admits a single owner across all ports, because that field
    // names one port.
    const bool alwaysExclusive = row.activePortMask != 0;

    // The port is checked against portCount_ before inUse_ is read, so an incomplete helper
    // (portCount_ 0) is refused without touching the tables.
    if (port >= portCount_ || inUse_[port] != 0 || (alwaysExclusive && *owner != kNoOwner)) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, refused);
        return false;
    }
    auto& capabilities = blockMap_->reg<tBlock::tConfigurationPortsCapabilityRegister>();
    // Each port has six capability fields, so for port 2 and the I2C row the field is 6 * 2 + 4 =
    // 16; only a value of 1 counts as capable.
    const uint32_t capable = capabilities.readField(6 * port + row.capability, status);
    if (status->isFatal()) return false;
    // Exclusive SPI is refused while another port holds SPI exclusively; non-exclusive SPI is not
    // checked against that owner.
    if (capable != 1 || (mode == tMode::spi && exclusive && spiOwner_ != kNoOwner)) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, refused);
        return false;
    }

    // Mode fields are numbered from 1, so port 0 writes field 1.
    blockMap_->reg<tBlock::tConfigurationPortsModeRegister>().writeField(port + 1u, row.modeValue, status, false);
    if (alwaysExclusive) {
        auto& active = blockMap_->reg<tBlock::tConfigurationActivePortRegister>();
        // Replaces only this mode's port field: for I2C and port 3, (3 << 16) & 0x70000 gives
        // 0x30000 within the 0x70000 bits.
        const uint32_t value = (active.getRegister() & ~row.activePortMask) | ((uint32_t{port} << row.activePortShift) & row.activePortMask);
        active.setRegister(value, status);
        active.flush(status, false);
    }
    // The block flush comes after every register change, and a failure there leaves the port
    // unmarked.
    blockAccessor_->flush(status);
    if (status->isFatal()) return false;

    // The port is marked in use only after the hardware writes succeed, so a failed acquire needs
    // no release.
    inUse_[port] = 1;
    if (alwaysExclusive || (mode == tMode::spi && exclusive)) *owner = port;
    return true;
}

tHollinConfigPortParallel* tConfigPortHelper::acquireParallelPort(uint8_t port, nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return nullptr;
    tLock guard(lock_);
    // The lock is taken before acquire runs, because acquire reads and writes the shared owner and
    // in-use state.
    return acquire(port, tMode::parallel, true, kSites.parallelRefused.line, status) ? parallelMaps_[port] : nullptr;
}

tHollinConfigPortSPI* tConfigPortHelper::acquireSPIPort(uint8_t port, bool exclusive, nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return nullptr;
    tLock guard(lock_);
    // exclusive only decides whether this port becomes the single SPI owner; without it, several
    // ports may run SPI at once.
    return acquire(port, tMode::spi, exclusive, kSites.spiRefused.line, status) ? spiMaps_[port] : nullptr;
}

tHollinConfigPortBitBanging* tConfigPortHelper::acquireBitBangingPort(uint8_t port, nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return nullptr;
    tLock guard(lock_);
    return acquire(port, tMode::bitBanging, false, kSites.bitBangingRefused.line, status) ? bitBangingMaps_[port]
                                                                                           : nullptr;
}

tHollinConfigPortFPGA* tConfigPortHelper::acquireFPGAPort(uint8_t port, nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return nullptr;
    tLock guard(lock_);
    return acquire(port, tMode::fpga, true, kSites.fpgaRefused.line, status) ? fpgaMaps_[port] : nullptr;
}

tHollinConfigPortI2C* tConfigPortHelper::acquireI2CPort(uint8_t port, nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return nullptr;
    tLock guard(lock_);
    return acquire(port, tMode::i2c, true, kSites.i2cRefused.line, status) ? i2cMaps_[port] : nullptr;
}

void tConfigPortHelper::releasePort(uint8_t port, nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return;
    tLock guard(lock_);
    // A port with an open window cannot be released until closeMemoryWindow has run.
    if (port >= portCount_ || inUse_[port] == 0 || windowAccessors_[port] != nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.releaseRefused);
        return;
    }
    inUse_[port] = 0;
    // A port owns at most one slot, because inUse_ bars a second mode, so the first match is the
    // only one.
    for (uint8_t* owner : {&parallelOwner_, &i2cOwner_, &fpgaOwner_, &spiOwner_}) {
        if (*owner == port) {
            *owner = kNoOwner;
            break;
        }
    }
}

// --- windows ---

iVOR3BusAccessor* tConfigPortHelper::openMemoryWindow(uint8_t port, uint32_t byteCount, nQVTRAW100::tStatus2* status,
                                                      uint32_t minimumAddress)
{
    if (status == nullptr || status->isFatal()) return nullptr;
    tLock guard(lock_);
    if (port >= portCount_ || inUse_[port] == 0 || windowAccessors_[port] != nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.openRefused);
        return nullptr;
    }

    // Rounds the size up to a power of two of at least 256 bytes: a byteCount of 0 to 256 gives 8,
    // and 300 gives 9, a 512-byte window.
    uint32_t log2Size = 8;
    while ((uint64_t{1} << log2Size) < byteCount) ++log2Size;
    const uint64_t windowSize = uint64_t{1} << log2Size;
    const uint64_t pages = windowSize / kPageSize;

    uint64_t start = 0;
    // A minimum address above the region moves the first page tried up, rounded up to whole pages
    // and capped at pageCount_.
    if (regionStart_ < minimumAddress) {
        const uint64_t below = uint64_t{minimumAddress} - regionStart_;
        start = (below + kPageSize - 1) / kPageSize;
        if (start > pageCount_) start = pageCount_;
    }
    // The region's last page is never part of a window.
    bool found = false;
    // First fit. With pageCount_ 10 and 2 pages needed, starts run only up to 7 (pages 7 and 8),
    // so page 9 is never claimed.
    for (; start + pages < pageCount_; ++start) {
        found = true;
        for (uint64_t i = 0; i < pages; ++i) {
            if (pageTable_[start + i] != 0) {
                found = false;
                break;
            }
        }
        if (found) break;
    }
    if (!found) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.noFreePages);
        return nullptr;
    }

    // The window's bus address is the page start within the region.
    const uint32_t address = regionStart_ + static_cast<uint32_t>(start) * kPageSize;
    // What the control register held, put back when the window cannot be had.
    const uint32_t previousControl = readBridge(windowControl(port));
    // The control word packs the address with its low byte cleared, the enable bit, and log2Size
    // in the low bits.
    writeBridge(windowControl(port), (address & ~0xFFu) | kWindowEnabled | log2Size);
    // An enable bit that does not read back means the hardware refused the window.
    if ((readBridge(windowControl(port)) & kWindowEnabled) == 0) {
        writeBridge(windowControl(port), previousControl);
        nQVTRAW100::reportAt(status, nQVTRAW100::kHardwareTimeout, kSites.windowNotEnabled);
        return nullptr;
    }

    // Pages are marked before the accessor is built, and the failure path below clears them again.
    for (uint64_t i = 0; i < pages; ++i) pageTable_[start + i] = 1;
    iVOR3BusAccessor* window = allocate<tHollinVOR3BusAccessor>(*status, kSites.windowAccessorNotAllocated,
                                                                 barBase_ + address, windowSize, 0, *status);
    if (window == nullptr || status->isFatal()) {
        // No window that nobody can close: pages free and the control register as it was.
        delete window;
        for (uint64_t i = 0; i < pages; ++i) pageTable_[start + i] = 0;
        writeBridge(windowControl(port), previousControl);
        return nullptr;
    }
    // Recording the window here ties it to the port, which makes releasePort refuse until it is
    // closed.
    windowAccessors_[port] = window;
    return window;
}

void tConfigPortHelper::closeMemoryWindow(uint8_t port, nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return;
    tLock guard(lock_);
    if (port >= portCount_ || inUse_[port] == 0 || windowAccessors_[port] == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.closeRefused);
        return;
    }
    // The pages come from the hardware register, not from a record of the helper.
    const uint32_t control = readBridge(windowControl(port));
    if ((control & kWindowEnabled) == 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.closeNotEnabled);
        return;
    }
    const uint32_t first = ((control & ~0xFFu) - regionStart_) / kPageSize;
    if (first >= pageCount_) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.closeFirstPageOutside);
        return;
    }
    const uint64_t end = first + (uint64_t{1} << (control & 0x1F)) / kPageSize;
    // open never uses the region's last page, so a window reaching it was not opened here.
    if (end >= pageCount_) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.closeEndPageOutside);
        return;
    }
    // The target is cleared before the accessor is deleted.
    writeBridge(windowTarget(port), 0);
    delete windowAccessors_[port];
    windowAccessors_[port] = nullptr;
    // Pages are freed in order, and a page found already free stops the loop after the window
    // itself is gone.
    for (uint64_t page = first; page < end; ++page) {
        if (pageTable_[page] == 0) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.closePageNotMarked);
            return;
        }
        pageTable_[page] = 0;
    }
}

void tConfigPortHelper::setMemoryWindowTarget(uint8_t port, uint32_t target, nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return;
    tLock guard(lock_);
    // The target must be 256-byte aligned, with its low byte zero, like the control address.
    if (port >= portCount_ || inUse_[port] == 0 || windowAccessors_[port] == nullptr || (target & 0xFF) != 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.targetRefused);
        return;
    }
    if ((readBridge(windowControl(port)) & kWindowEnabled) == 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.targetNotEnabled);
        return;
    }
    writeBridge(windowTarget(port), target);
}

// --- FPGA ---

void tConfigPortHelper::writeFPGAData(uint8_t port, uint64_t value, nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return;
    tLock guard(lock_);
    if (!isFPGAOwner(port)) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.writeFPGADataRefused);
        return;
    }
    // A single 64-bit write to the block at offset 0x60, refused unless isFPGAOwner accepts the
    // port.
    blockAccessor_->write64(kFPGADataOffset, value, status);
}

void tConfigPortHelper::loadFPGA(uint8_t port, uint32_t serial, uint32_t byteCount, nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return;
    tLock guard(lock_);
    if (!isFPGAOwner(port)) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.loadFPGARefused);
        return;
    }
    auto& mode = blockMap_->reg<tBlock::tFPGALoadingModeRegister>();
    // Only the low bit of serial is used.
    mode.setSerialFPGA(serial & 1, status);
    mode.flush(status, false);
    auto& count = blockMap_->reg<tBlock::tFPGALoadingByteCountRegister>();
    count.setRegister(byteCount, status);
    count.flush(status, false);
    // Writing 1 to the control register starts the load once the mode and byte count are flushed.
    blockMap_->reg<tBlock::tFPGALoadingControlRegister>().writeRegister(1, status);
    if (status->isFatal()) return;

    // A board that never finishes the load must not hold the lock for ever.
    auto& loadStatus = blockMap_->reg<tBlock::tFPGALoadStatusRegister>();
    // The loop stops either when the loaded bit appears or when the timer runs out.
    tHardwarePollingTimer timer(status);
    do {
        loadStatus.refresh(status);
    } while ((loadStatus.getRegister() & kFPGALoaded) == 0 && !timer.isTimeout());
}

// --- I2C ---

void tConfigPortHelper::waitForI2CNotBusy(nQVTRAW100::tStatus2& status)
{
    // The caller must already hold the lock; the loop ends on a clear busy bit, an error, or the
    // timer.
    auto& readData = blockMap_->reg<tBlock::tI2CReadDataStatusRegister>();
    tHardwarePollingTimer timer(&status);
    do {
        readData.refresh(&status);
    } while (!status.isFatal() && (readData.getRegister() & kI2CBusy) != 0 && !timer.isTimeout());
}

// The two I2C steps name no port: on a helper that was never completed
// there is no block map to run them on, so they are refused like a port.
bool tConfigPortHelper::refuseI2CStepWithoutPorts(nQVTRAW100::tStatus2& status) const
{
    // Only a completed helper has a non-zero portCount_, so this check guards every block-map
    // access of the two steps.
    if (portCount_ != 0) return false;
    nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.i2cStepRefused);
    return true;
}

void tConfigPortHelper::_i2cWaitForNotBusy(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal() || refuseI2CStepWithoutPorts(status)) return;
    tLock guard(lock_);
    waitForI2CNotBusy(status);
}

void tConfigPortHelper::_i2cWriteCommand(uint32_t byte, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal() || refuseI2CStepWithoutPorts(status)) return;
    tLock guard(lock_);
    auto& command = blockMap_->reg<tBlock::tI2CCommandRegister>();
    // Starting from a pending value of 0, byte 0x1A3 becomes 0x800 | 0xA3 = 0x8A3; bits outside
    // 0x700 are dropped and only the low byte of the data is kept.
    command.setRegister((command.getRegister() & kKeptCommandBits) | kWriteByte | (byte & 0xFF), &status);
    command.flush(&status, true);
    waitForI2CNotBusy(status);
    if (status.isFatal()) return;
    auto& readData = blockMap_->reg<tBlock::tI2CReadDataStatusRegister>();
    readData.refresh(&status);
    // After the wait, a clear acknowledge bit is reported as -50152.
    if (!status.isFatal() && (readData.getRegister() & kDeviceAcknowledged) == 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kHardwareTimeout, kSites.noAcknowledge);
    }
}

// Start and the device byte, then the register byte.
void tConfigPortHelper::i2cSendAddressAndRegister(uint32_t device, uint32_t reg, nQVTRAW100::tStatus2& status)
{
    // Clearing the command before each byte keeps an earlier start or stop bit from carrying into
    // the next byte.
    auto& command = blockMap_->reg<tBlock::tI2CCommandRegister>();
    command.setRegister(0, &status);
    command.setSendStart(1, &status);
    _i2cWriteCommand(device, status);
    command.setRegister(0, &status);
    _i2cWriteCommand(reg & 0xFF, status);
}

// One byte read: the command as given (bit 11 clear), then the wait.
void tConfigPortHelper::i2cReadStep(uint32_t commandValue, nQVTRAW100::tStatus2& status)
{
    // A command without the write-byte bit asks the device for one byte, which appears in the
    // read-data register once busy clears.
    auto& command = blockMap_->reg<tBlock::tI2CCommandRegister>();
    command.setRegister(commandValue, &status);
    command.flush(&status, true);
    _i2cWaitForNotBusy(status);
}

// The address and register are sent, then the value byte with stop set, so a single transaction
// writes it.
void tConfigPortHelper::i2cWriteRegister8(uint32_t port, uint32_t device, uint32_t reg, uint8_t value,
                                          nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return;
    tLock guard(lock_);
    if (!isI2COwner(port)) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.i2cWrite8Refused);
        return;
    }
    auto& command = blockMap_->reg<tBlock::tI2CCommandRegister>();
    i2cSendAddressAndRegister(device, reg, *status);
    command.setRegister(0, status);
    command.setSendStop(1, status);
    _i2cWriteCommand(value, *status);
}

// The high byte goes first without stop, and the low byte follows with stop.
void tConfigPortHelper::i2cWriteRegister16(uint32_t port, uint32_t device, uint32_t reg, uint32_t value,
                                           nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return;
    tLock guard(lock_);
    if (!isI2COwner(port)) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.i2cWrite16Refused);
        return;
    }
    auto& command = blockMap_->reg<tBlock::tI2CCommandRegister>();
    i2cSendAddressAndRegister(device, reg, *status);
    command.setRegister(0, status);
    _i2cWriteCommand((value >> 8) & 0xFF, *status);
    command.setRegister(0, status);
    command.setSendStop(1, status);
    _i2cWriteCommand(value & 0xFF, *status);
}

// After the address and register, a repeated start selects the device for reading; one byte is
// then read with stop, and its low 8 bits are returned.
uint8_t tConfigPortHelper::i2cReadRegister8(uint32_t port, uint32_t device, uint32_t reg, nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return 0;
    tLock guard(lock_);
    if (!isI2COwner(port)) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.i2cRead8Refused);
        return 0;
    }
    auto& command = blockMap_->reg<tBlock::tI2CCommandRegister>();
    i2cSendAddressAndRegister(device, reg, *status);
    command.setRegister(0, status);
    command.setSendStart(1, status);
    // Setting the low bit of the device byte makes it a read address.
    _i2cWriteCommand(device | 1, *status);
    i2cReadStep(kSendStop, *status);
    return static_cast<uint8_t>(blockMap_->reg<tBlock::tI2CReadDataStatusRegister>().getRegister() & 0xFF);
}

uint16_t tConfigPortHelper::i2cReadRegister16(uint32_t port, uint32_t device, uint32_t reg,
                                              nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return 0;
    tLock guard(lock_);
    if (!isI2COwner(port)) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.i2cRead16Refused);
        return 0;
    }
    auto& command = blockMap_->reg<tBlock::tI2CCommandRegister>();
    auto& readData = blockMap_->reg<tBlock::tI2CReadDataStatusRegister>();
    i2cSendAddressAndRegister(device, reg, *status);
    command.setRegister(0, status);
    command.setSendStart(1, status);
    _i2cWriteCommand(device | 1, *status);
    // The first read acknowledges so that the device sends a second byte; the last read sends stop
    // instead.
    i2cReadStep(kAcknowledgeRead, *status);
    const uint32_t high = readData.getRegister() & 0xFF;
    i2cReadStep(kSendStop, *status);
    const uint32_t low = readData.getRegister() & 0xFF;
    // The high byte comes first: 0x12 and then 0x34 give 0x1234.
    return static_cast<uint16_t>(high * 256 + low);
}

} // namespace nQVVOR3100

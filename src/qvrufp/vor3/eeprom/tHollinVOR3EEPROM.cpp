/*
 * Drives the EEPROM behind a SPI config port through a memory window, on top of the image kept by
 * tBaseVOR3EEPROM, and is the commit strategy the image hands its changed bytes to. An open from
 * closed mode acquires the port and window and programs the bus, read-mode, write-mode and prefix
 * registers. The read and write opens then program them differently, and close releases both.
 * Reads fetch chip bytes into the image before copying them out and checking region CRCs. Writes
 * go to the image and are committed a byte at a time. lock_ is re-entered by nested calls such as
 * write, commitBytes and writeByte.
 */
#include "qvrufp/vor3/eeprom/tHollinVOR3EEPROM.h"

#include "platformLayer/timeServices.h"
#include "qvmirl/quarks/timers/tTimerTimeout.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvvor3/tStatusWrangler.h"

namespace nQVMERLP100 {

using nQVTRAW100::reportAt;
using nQVTRAW100::tStatus2;
using nQVVOR3100::tHollinConfigPortSPI;

namespace {
constexpr const char* kSource = "qvrufp/vor3/eeprom/tHollinVOR3EEPROM";
constexpr struct {
    nQVTRAW100::tReportSite sizeTooLarge{kSource, 46};
    nQVTRAW100::tReportSite readMode{kSource, 115};
    nQVTRAW100::tReportSite writeMode{kSource, 154};
    nQVTRAW100::tReportSite reloadMode{kSource, 198};
    nQVTRAW100::tReportSite commitMode{kSource, 217};
    nQVTRAW100::tReportSite noWindow{kSource, 402};
    nQVTRAW100::tReportSite stillBusy{kSource, 459};
    nQVTRAW100::tReportSite fetchMode{kSource, 660};
} kSites;

// This size is refused here as it is in the base.
constexpr uint32_t kNoSize = 0xFFFFFFFF;
constexpr uint16_t kUnwrittenCRC = 0xFFFF;
// The address width used for data transfers. The same field takes 0 for the write-enable and
// read-status prefixes.
constexpr uint32_t kAddressBits = 16;

// One field of a soft copy changed through the register's whole-register
// setter, so that it is marked dirty only when its value changes.
template <class tRegister>
void setBits(tRegister& reg, uint32_t mask, uint32_t shift, uint32_t value, tStatus2& status)
{
    if (status.isFatal()) return;
    // With current 0x12345678, mask 0x0000FF00, shift 8 and value 0xAB, the register gets
    // 0x1234AB78; value bits outside the mask are dropped.
    const uint32_t current = reg.getRegister();
    reg.setRegister((current & ~mask) | ((value << shift) & mask), &status);
}

template <class tRegister>
void flushRegister(tRegister& reg, tStatus2& status)
{
    if (status.isFatal()) return;
    reg.flush(&status, false);
}

// One operation under the object's lock.
class tHeld {
public:
    // Releases on every return path, including the early returns after a report.
    explicit tHeld(nQVVOR3100::tMIRLMutex& lock) : lock_(lock) { lock_.acquire(); }
    ~tHeld() { lock_.release(); }
    tHeld(const tHeld&) = delete;
    tHeld& operator=(const tHeld&) = delete;

private:
    nQVVOR3100::tMIRLMutex& lock_;
};

void closeMerged(iBaseEEPROM& eeprom, tStatus2& status)
{
    // A fresh status lets close run after a failure; assign joins its outcome to the caller's.
    tStatus2 scratch;
    eeprom.close(scratch);
    status.assign(scratch);
}
} // namespace

tHollinVOR3EEPROM::tHollinVOR3EEPROM(nQVVOR3100::tConfigPortHelper* helper, const nQVMERLR100::tBoardDescriptor* row,
                                     const nQVMERLR100::tDeviceIdentity* identity, uint32_t size, uint8_t fill,
                                     tStatus2& status)
    : tBaseVOR3EEPROM(row, identity, size, fill, status), helper_(helper)
{
    // A lock that could not be created reports -52000 here.
    nQVVOR3100::tStatusWrangler::fold(lockStatus_, status);
    // Reported only when nothing fatal came before, including the lock's status.
    if (status.isNotFatal() && size == kNoSize) reportAt(status, nQVTRAW100::kNotApplicable, kSites.sizeTooLarge);
}

tHollinVOR3EEPROM::~tHollinVOR3EEPROM()
{
    // A user that stopped without closing (a failed load, for one) must not
    // leave the window and the port held for ever.
    tStatus2 scratch;
    // A fresh status lets the close proceed whatever happened before; its outcome is dropped.
    close(scratch);
}

// From closed to open, the level is kept. Opening while already open releases this call's level. A
// failed open from closed leaves the mode closed, so the level is released too.
void tHollinVOR3EEPROM::leaveOpen(bool wasClosed)
{
    // The level taken by an open that left the closed mode stays for the bracket.
    if (!(wasClosed && getAccessMode() != kModeClosed)) lock_.release();
}

// The own class id is matched by address first, then the commit-strategy base, then the EEPROM
// base.
void* tHollinVOR3EEPROM::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id)
{
    if (&id == &___classID) return this;
    if (void* found = iMemoryCommitStrategy::___OBRLIXDynamicCast(id)) return found;
    return iBaseEEPROM::___OBRLIXDynamicCast(id);
}

const void* tHollinVOR3EEPROM::___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const
{
    if (&id == &___classID) return this;
    if (const void* found = iMemoryCommitStrategy::___OBRLIXDynamicCast(id)) return found;
    return iBaseEEPROM::___OBRLIXDynamicCast(id);
}

bool tHollinVOR3EEPROM::windowReady(tStatus2& status) const
{
    if (status.isFatal()) return false;
    if (window_ == nullptr || spiPort_ == nullptr) {
        reportAt(status, nQVTRAW100::kHardwareTimeout, kSites.noWindow);
        return false;
    }
    return true;
}

// Acts only from closed mode. If the window is refused or absent, the port is released again.
// portHeld_ stays true when that release fails, so it is still known to be held.
void tHollinVOR3EEPROM::openPort(tStatus2& status)
{
    if (status.isFatal() || getAccessMode() != kModeClosed) return;
    if (helper_ == nullptr) {
        reportAt(status, nQVTRAW100::kHardwareTimeout, kSites.noWindow);
        return;
    }
    spiPort_ = helper_->acquireSPIPort(kPort, false, &status);
    if (spiPort_ == nullptr) return;
    portHeld_ = true;

    // The window's own failure stays apart from what the caller's status
    // already held, so that nothing the caller had is lost.
    tStatus2 opening;
    window_ = helper_->openMemoryWindow(kPort, getSize(), &opening, 0);
    if (window_ == nullptr || opening.isFatal()) {
        window_ = nullptr;
        tStatus2 releasing;
        helper_->releasePort(kPort, &releasing);
        if (releasing.isNotFatal()) {
            portHeld_ = false;
            spiPort_ = nullptr;
        }
        // A refused window is the open's failure; a window that is merely
        // absent leaves the device unreachable, which later accesses report.
        status.assign(opening);
        return;
    }
    status.assign(opening);

    // The bus fields are flushed once at the end. The read-mode and write-mode fields set below
    // stay in the soft copies until the mode-specific opens and writeByte flush them.
    auto& bus = spiPort_->reg<tHollinConfigPortSPI::tBusSettingsRegister>();
    setBits(bus, 0x80000000, 31, 0, status);
    setBits(bus, 0x00800000, 23, 0, status);
    setBits(bus, 0x00400000, 22, 0, status);
    setBits(bus, 0x00008000, 15, 0, status);
    setBits(bus, 0x00004000, 14, 1, status);
    setBits(bus, 0x000000FF, 0, 13, status);
    setBits(bus, 0x003F0000, 16, 7, status);
    setBits(bus, 0x00003F00, 8, 4, status);
    setBits(bus, 0x3F000000, 24, 5, status);
    flushRegister(bus, status);

    auto& readMode = spiPort_->reg<tHollinConfigPortSPI::tReadModeRegister>();
    setBits(readMode, 0x00000020, 5, 0, status);
    setBits(readMode, 0x00400000, 22, 0, status);
    setBits(readMode, 0x00004000, 14, 1, status);
    setBits(readMode, 0x00008000, 15, 1, status);
    setBits(readMode, 0x00800000, 23, 0, status);
    setBits(readMode, 0x00000080, 7, 0, status);
    setBits(readMode, 0x00000040, 6, 0, status);
    setBits(readMode, 0x0000001F, 0, 8, status);

    auto& writeMode = spiPort_->reg<tHollinConfigPortSPI::tWriteModeRegister>();
    setBits(writeMode, 0x00000020, 5, 0, status);
    setBits(writeMode, 0x00400000, 22, 0, status);
    setBits(writeMode, 0x80000000, 31, 0, status);
    setBits(writeMode, 0x00004000, 14, 1, status);
    setBits(writeMode, 0x00008000, 15, 1, status);
    setBits(writeMode, 0x00800000, 23, 0, status);
    setBits(writeMode, 0x00000080, 7, 0, status);
    setBits(writeMode, 0x00000040, 6, 0, status);
    setBits(writeMode, 0x7F000000, 24, 8, status);
    setBits(writeMode, 0x00003F00, 8, 0, status);
}

void tHollinVOR3EEPROM::openForReading(tStatus2& status)
{
    if (status.isFatal()) return;
    enterOperation();
    // The mode is sampled under this call's level; it decides in leaveOpen whether the level is
    // kept for the bracket.
    const bool wasClosed = getAccessMode() == kModeClosed;
    openForReadingLocked(status);
    leaveOpen(wasClosed);
}

void tHollinVOR3EEPROM::openForReadingLocked(tStatus2& status)
{
    // From write mode the port is already open, so openPort returns at once and only the read
    // programming changes. A simulated device only switches the mode.
    if (getAccessMode() == kModeRead) return;
    if (isSimulated()) {
        setAccessMode(kModeRead);
        return;
    }
    openPort(status);
    if (status.isFatal()) return;
    // If the window is absent after openPort, the mode is still set to read, and later accesses
    // report it through windowReady.
    if (spiPort_ != nullptr && window_ != nullptr) {
        auto& readMode = spiPort_->reg<tHollinConfigPortSPI::tReadModeRegister>();
        setBits(readMode, 0x80000000, 31, 1, status);
        setBits(readMode, 0x003F0000, 16, kAddressBits, status);
        setBits(readMode, 0x7F000000, 24, 3, status);
        setBits(readMode, 0x00003F00, 8, 5, status);
        flushRegister(readMode, status);
        auto& prefix = spiPort_->reg<tHollinConfigPortSPI::tPrefixRegister>();
        setBits(prefix, 0x00FF0000, 16, kReadData, status);
        flushRegister(prefix, status);
    }
    setAccessMode(kModeRead);
}

void tHollinVOR3EEPROM::openForWriting(tStatus2& status)
{
    if (status.isFatal()) return;
    enterOperation();
    const bool wasClosed = getAccessMode() == kModeClosed;
    openForWritingLocked(status);
    leaveOpen(wasClosed);
}

void tHollinVOR3EEPROM::openForWritingLocked(tStatus2& status)
{
    // Write mode programs the read-mode register with address width 0 and the kReadStatus prefix,
    // which is the setup under which waitWhileBusy reads offset 0.
    if (getAccessMode() == kModeWrite) return;
    if (isSimulated()) {
        setAccessMode(kModeWrite);
        return;
    }
    openPort(status);
    // Without the port there is nothing to program and nothing to release later.
    if (status.isFatal()) return;
    if (spiPort_ != nullptr && window_ != nullptr) {
        auto& readMode = spiPort_->reg<tHollinConfigPortSPI::tReadModeRegister>();
        setBits(readMode, 0x80000000, 31, 0, status);
        setBits(readMode, 0x003F0000, 16, 0, status);
        setBits(readMode, 0x7F000000, 24, 0, status);
        setBits(readMode, 0x00003F00, 8, 8, status);
        flushRegister(readMode, status);
        auto& prefix = spiPort_->reg<tHollinConfigPortSPI::tPrefixRegister>();
        setBits(prefix, 0x00FF0000, 16, kReadStatus, status);
        flushRegister(prefix, status);
        auto& writeMode = spiPort_->reg<tHollinConfigPortSPI::tWriteModeRegister>();
        setBits(writeMode, 0x0000001F, 0, 8, status);
        flushRegister(writeMode, status);
    }
    setAccessMode(kModeWrite);
}

void tHollinVOR3EEPROM::close(tStatus2& status)
{
    if (status.isFatal()) return;
    enterOperation();
    // Closing an object that is already closed drops only this call's level.
    const bool wasOpen = getAccessMode() != kModeClosed;
    closeLocked(status);
    leaveOperation();
    // The bracket's own level, held since the open that left the closed mode.
    if (wasOpen) leaveOperation();
}

void tHollinVOR3EEPROM::closeLocked(tStatus2& status)
{
    if (getAccessMode() == kModeClosed) return;
    // A simulated or helper-less object only switches the mode.
    if (!isSimulated() && helper_ != nullptr) {
        // Each step on its own status: the release is tried even when the
        // window would not close.
        if (window_ != nullptr) {
            tStatus2 closing;
            helper_->closeMemoryWindow(kPort, &closing);
            status.assign(closing);
            window_ = nullptr;
        }
        if (portHeld_) {
            tStatus2 releasing;
            helper_->releasePort(kPort, &releasing);
            if (releasing.isNotFatal()) portHeld_ = false;
            status.assign(releasing);
        }
        // spiPort_ is dropped even when the release failed; only portHeld_ records that the port
        // is still held.
        spiPort_ = nullptr;
    }
    setAccessMode(kModeClosed);
}

// With no window this gives 0xFF. The window's own read failure is ignored, and fetch stores
// whatever read8 returned.
uint8_t tHollinVOR3EEPROM::readByte(uint32_t offset)
{
    if (window_ == nullptr) return 0xFF;
    tStatus2 ignored;
    return window_->read8(offset, &ignored);
}

void tHollinVOR3EEPROM::pause(uint32_t units)
{
    // Where the platform cannot sleep the pause ends at once, unreported.
    int32_t local = 0;
    // Units are milliseconds; the timer's status goes to a local that is never looked at.
    tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebaseEfficient> timer(units, kTimeUnitMillisecond, 1, &local);
    timer.waitForTimeout(&local);
}

// Polls offset 0 until the write-in-progress bit clears, pausing 1 ms between polls. It reports
// busy after kMaxBusyPauses pauses. A failing read8 ends the loop with its own status.
void tHollinVOR3EEPROM::waitWhileBusy(tStatus2& status)
{
    if (status.isFatal() || isSimulated() || !windowReady(status)) return;
    uint32_t pauses = 0;
    // The status byte is read again after every pause.
    while ((window_->read8(0, &status) & kWriteInProgress) != 0 && status.isNotFatal()) {
        if (pauses == kMaxBusyPauses) {
            reportAt(status, nQVTRAW100::kDeviceBusy, kSites.stillBusy);
            return;
        }
        pause(1);
        ++pauses;
    }
}

// Each byte takes two transfers, each followed by a busy wait. First the write-enable prefix with
// address width 0 and a 0 written at offset 0. Then the data prefix with kAddressBits and the byte
// at its offset.
void tHollinVOR3EEPROM::writeByte(uint32_t offset, uint8_t value, tStatus2& status)
{
    if (status.isFatal()) return;
    tHeld held(lock_);
    if (!windowReady(status)) return;
    auto& writeMode = spiPort_->reg<tHollinConfigPortSPI::tWriteModeRegister>();
    auto& prefix = spiPort_->reg<tHollinConfigPortSPI::tPrefixRegister>();
    setBits(writeMode, 0x003F0000, 16, 0, status);
    flushRegister(writeMode, status);
    setBits(prefix, 0x000000FF, 0, kWriteEnable, status);
    flushRegister(prefix, status);
    if (status.isFatal()) return;
    window_->write8(0, 0, &status);
    waitWhileBusy(status);
    setBits(writeMode, 0x003F0000, 16, kAddressBits, status);
    flushRegister(writeMode, status);
    setBits(prefix, 0x000000FF, 0, kWriteData, status);
    flushRegister(prefix, status);
    if (status.isFatal()) return;
    window_->write8(offset, value, &status);
    waitWhileBusy(status);
}

void tHollinVOR3EEPROM::commitBytes(const uint8_t* first, const uint8_t* end, uint32_t offset, uint32_t,
                                    tStatus2& status)
{
    if (status.isFatal() || first == nullptr) return;
    tHeld held(lock_);
    // Bytes [first, end) go out one by one from offset. The first failure stops the loop, so the
    // bytes after it stay unwritten on the chip.
    for (const uint8_t* byte = first; byte != end && status.isNotFatal(); ++byte, ++offset) {
        writeByte(offset, *byte, status);
    }
}

// Works in write mode too, by switching to read mode for the copy and back after it. A closed
// object is refused.
void tHollinVOR3EEPROM::fetch(uint32_t offset, uint32_t count, tStatus2& status)
{
    if (status.isFatal()) return;
    tHeld held(lock_);
    if (getAccessMode() == kModeClosed) {
        reportAt(status, nQVTRAW100::kNotReadable, kSites.fetchMode);
        return;
    }
    if (count == 0 || isSimulated()) return;
    // Nothing outside the EEPROM reaches the bus, whatever range was asked for.
    if (!checkDeviceRange(offset, count, status) || !windowReady(status)) return;
    const bool wasWriting = getAccessMode() == kModeWrite;
    // A failed switch has read nothing: the marks of the range stay.
    if (wasWriting) openForReading(status);
    if (status.isFatal()) return;
    for (uint32_t i = 0; i < count && status.isNotFatal(); ++i) {
        image().setByte(offset + i, readByte(offset + i), status);
    }
    // Fetched bytes equal the chip: an uncommitted change in the range is dropped.
    image().clearChanged(offset, offset + count - 1, status);
    if (wasWriting) openForWriting(status);
}

// Every read goes to the chip first: fetch refreshes the range in the image, dropping any
// uncommitted change there. The image copy is then checked against region CRCs, and the buffer is
// reversed last. A simulated device gives zeros without any reversal.
void tHollinVOR3EEPROM::read(uint32_t offset, uint32_t count, uint8_t* buffer, tStatus2& status, int byteOrder)
{
    if (status.isFatal()) return;
    tHeld held(lock_);
    if (getAccessMode() == kModeClosed) {
        reportAt(status, nQVTRAW100::kNotReadable, kSites.readMode);
        return;
    }
    if (count == 0) return;
    if (isSimulated()) {
        for (uint32_t i = 0; i < count; ++i) buffer[i] = 0;
        return;
    }
    fetch(offset, count, status);
    if (status.isFatal()) return;
    image().read(offset, offset + count - 1, buffer, status);
    checkRegionCRCsInRange(offset, count, status);
    reverseBytes(buffer, count, status, byteOrder);
}

void tHollinVOR3EEPROM::write(uint32_t offset, uint32_t count, uint8_t* buffer, tStatus2& status, int byteOrder)
{
    if (status.isFatal()) return;
    tHeld held(lock_);
    // Allowed only in write mode; the refusal is reported with the not-readable code.
    if (getAccessMode() != kModeWrite) {
        reportAt(status, nQVTRAW100::kNotReadable, kSites.writeMode);
        return;
    }
    if (count == 0 || isSimulated()) return;
    if (!checkDeviceRange(offset, count, status)) return;
    // The caller's buffer is given back as it came, whatever the write did.
    tStatus2 order;
    reverseBytes(buffer, count, order, byteOrder);
    image().write(offset, offset + count - 1, buffer, status);
    // commitRange hands the changed bytes of the inclusive range to commitBytes. Touched regions
    // then get fresh CRCs, which are committed the same way.
    image().commitRange(*this, offset, offset + count - 1, status);
    reverseBytes(buffer, count, order, byteOrder);
    updateRegionCRCsInRange(offset, count, *this, status);
}

void tHollinVOR3EEPROM::commit(tStatus2& status)
{
    if (status.isFatal()) return;
    tHeld held(lock_);
    if (getAccessMode() != kModeWrite) {
        reportAt(status, nQVTRAW100::kNotWritable, kSites.commitMode);
        return;
    }
    if (isSimulated()) return;
    // Every changed byte is committed, then all three region CRCs are rewritten, whatever range
    // changed.
    image().commitAll(*this, status);
    if (!regionsEnabled()) return;
    for (int type : {kRegion1, kRegion0, kRegion2}) updateRegionCRC(type, *this, status);
}

void tHollinVOR3EEPROM::reload(tStatus2& status)
{
    if (status.isFatal()) return;
    tHeld held(lock_);
    if (getAccessMode() != kModeRead) {
        reportAt(status, nQVTRAW100::kNotReadable, kSites.reloadMode);
        return;
    }
    // Read mode only. The whole EEPROM is fetched again, replacing the image and dropping
    // uncommitted changes.
    fetch(0, getSize(), status);
}

void tHollinVOR3EEPROM::load(tStatus2& status)
{
    if (status.isFatal() || isSimulated()) return;
    tHeld held(lock_);
    openForReading(status);
    // The whole chip is fetched first because computeCRC and checkCRC read the image directly, not
    // through read. The base load then opens and closes its own bracket, and a second read bracket
    // verifies the CRCs.
    fetch(0, getSize(), status);
    closeMerged(*this, status);
    if (status.isFatal()) return;
    tBaseVOR3EEPROM::load(status);
    openForReading(status);
    if (regionsEnabled()) verifyRegionCRCs(status);
    closeMerged(*this, status);
}

void tHollinVOR3EEPROM::verifyRegionCRCs(tStatus2& status)
{
    // Region 1's stored CRC decides. 0xFFFF means never written, and all three CRCs are written in
    // a write bracket. Any other value checks all three and turns on the range checks, even after
    // a mismatch report.
    if (status.isFatal() || !regionsEnabled() || isSimulated() || region1Size() == 0xFFFF) return;
    tHeld held(lock_);
    const uint32_t position = crcPosition(kRegion1, status);
    const uint32_t stored = image().getByte(position, status) + 256U * image().getByte(position + 1, status);
    if (status.isFatal()) return;
    if (stored == kUnwrittenCRC) {
        closeMerged(*this, status);
        // Write mode is set before the CRCs are committed through commitBytes. Read mode is
        // restored after, so the final close in load finds a read bracket.
        openForWriting(status);
        for (int type : {kRegion1, kRegion0, kRegion2}) updateRegionCRC(type, *this, status);
        // Programmed now: later writes keep the CRCs current, or the next
        // load would find a mismatch in data nobody corrupted.
        if (status.isNotFatal()) setRegionsValid(1);
        closeMerged(*this, status);
        openForReading(status);
        return;
    }
    for (int type : {kRegion1, kRegion0, kRegion2}) checkCRC(type, status);
    setRegionsValid(1);
}

} // namespace nQVMERLP100

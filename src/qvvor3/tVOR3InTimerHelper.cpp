/*
 * Drives an input timing engine through its soft-copied registers and command strobes. reset
 * strobes the engine and zeroes soft copies. configure fills Mode 1, Mode 2 and the SC and DIV
 * loads from a tInTimerConfiguration. arm issues the DIV, SI, SI2 and SC load commands, builds one
 * arm command and polls Status 1 until the armed bit shows or the poll runs out. Mode 1 bits that
 * configure leaves unflushed reach the hardware in loadSI, which arm calls.
 */
#include "qvvor3/tVOR3InTimerHelper.h"

#include "qvtraw/statusCodes.h"
#include "qvvor3/setSoftCopyBits.h"
#include "qvvor3/tHardwarePollingTimer.h"

#include <atomic>

namespace nQVVOR3100 {

using nQVTRAW100::tStatus2;
using T = tInTimerTable;

namespace {

// Bits of Status 1 and of the command and reset strobes.
constexpr uint32_t kStatus1Armed = 1u << 16;
constexpr uint16_t kResetEngine = 0x0001;
constexpr uint16_t kResetAcquire = 0x0002;
constexpr uint16_t kResetRelease = 0x0004;
constexpr uint16_t kResetFinish = 0x0010;
constexpr uint32_t kCommandSCLoad = 0x20;
constexpr uint32_t kCommandDIVLoad = 0x80;
constexpr uint32_t kCommandSILoad = 0x200;
constexpr uint32_t kCommandSI2Load = 0x800;
// The arm bits are ORed together: with SI and SI2 both enabled the command is 0x140 | 0x400 |
// 0x1000 = 0x1540.
constexpr uint32_t kCommandArm = 0x140;
constexpr uint32_t kCommandArmSI = 0x400;
constexpr uint32_t kCommandArmSI2 = 0x1000;

// A load register takes a count as count - 1 (0 wraps to all ones) and goes
// out when the value changed or the register was still dirty.
template <class tReg>
void load(tReg& reg, uint32_t count, tStatus2* status)
{
    using tValue = std::remove_cvref_t<decltype(reg.getRegister())>;
    // Example: a count of 100 is written as 99, and a count of 1 is written as 0.
    reg.setRegister(static_cast<tValue>(count - 1u), status);
    reg.flush(status, false);
}

void postingRead(tInTimer& timer, tStatus2* status) { timer.getBusAccessor()->flush(status); }

} // namespace

void tVOR3InTimerHelper::acquire(tStatus2& status)
{
    if (status.isFatal()) return;
    // The count rises before the strobe, so it is raised even if the strobe write fails.
    std::atomic_ref<uint32_t>(useCount).fetch_add(1);
    timer->reg<T::tReset_Register>().writeRegister(kResetAcquire, &status);
}

void tVOR3InTimerHelper::release()
{
    std::atomic_ref<uint32_t>(useCount).fetch_sub(1);
    timer->reg<T::tReset_Register>().writeRegister(kResetRelease, nullptr);
}

void tVOR3InTimerHelper::reset(tStatus2& status)
{
    if (status.isFatal()) return;
    tInTimer& t = *timer;
    t.reg<T::tReset_Register>().writeRegister(kResetEngine, &status);
    auto& mode1 = t.reg<T::tMode_1_Register>();
    // kind 1 sets bit 0 and kind 0 clears it. A kind of 3 also sets it, since only bit 0 counts.
    setSoftCopyBit(mode1, 0, kind & 1, &status);
    mode1.flush(&status, false);
    // Soft copies only: each reaches the hardware with its next flush.
    t.reg<T::tMode_2_Register>().setRegister(0, &status);
    t.reg<T::tSI_Load_A_Register>().setRegister(0, &status);
    t.reg<T::tSI_Load_B_Register>().setRegister(0, &status);
    t.reg<T::tSC_Load_A_Register>().setRegister(0, &status);
    t.reg<T::tSC_Load_B_Register>().setRegister(0, &status);
    t.reg<T::tSI2_Load_A_Register>().setRegister(0, &status);
    t.reg<T::tSI2_Load_B_Register>().setRegister(0, &status);
    t.reg<T::tDIV_Load_A_Register>().setRegister(0, &status);
    t.reg<T::tInterrupt2_Register>().writeRegister(0xFFFFFFFF, &status);
    // The finish strobe and the posting read end the sequence, so both strobes have reached the
    // engine before reset returns.
    t.reg<T::tReset_Register>().writeRegister(kResetFinish, &status);
    postingRead(t, &status);
}

void tVOR3InTimerHelper::configure(const tInTimerConfiguration& r, tStatus2& status)
{
    if (status.isFatal()) return;
    tInTimer& t = *timer;
    auto& mode1 = t.reg<T::tMode_1_Register>();
    auto& mode2 = t.reg<T::tMode_2_Register>();
    setSoftCopyBit(mode2, 7, r.mode2Bit7, &status);
    setSoftCopyBit(mode1, 12, r.divEnable, &status);
    // Bit 12 takes bit 0 of divEnable, the DIV load only the value 1 itself.
    if (r.divEnable == 1 && r.divisor > 1) load(t.reg<T::tDIV_Load_A_Register>(), r.divisor, &status);
    setSoftCopyBit(mode1, 14, r.mode1Bit14, &status);
    // This bit is inverted: mode1Bit16Off = 0 sets bit 16, and any nonzero value clears it.
    setSoftCopyBit(mode1, 16, r.mode1Bit16Off == 0 ? 1 : 0, &status);
    // modeSelect 1 sets bits 13, 2 and 1, clears bit 17 and loads SC B. modeSelect 2 sets only bit
    // 17 of these four. Any other value clears all four.
    if (r.modeSelect == 1) {
        setSoftCopyBit(mode1, 17, 0, &status);
        setSoftCopyBit(mode1, 13, 1, &status);
        setSoftCopyBit(mode1, 2, 1, &status);
        setSoftCopyBit(mode1, 1, 1, &status);
        load(t.reg<T::tSC_Load_B_Register>(), r.scLoadB, &status);
    } else {
        setSoftCopyBit(mode1, 17, r.modeSelect == 2 ? 1 : 0, &status);
        setSoftCopyBit(mode1, 13, 0, &status);
        setSoftCopyBit(mode1, 2, 0, &status);
        setSoftCopyBit(mode1, 1, 0, &status);
    }
    mode1.flush(&status, false);
    // SC A is loaded after Mode 1 is flushed, and the SC load command is strobed right after it.
    // For example, scLoadA 1000 goes out as 999.
    load(t.reg<T::tSC_Load_A_Register>(), r.scLoadA, &status);
    t.reg<T::tCommand_Register>().writeRegister(kCommandSCLoad, &status);
    setSoftCopyBit(mode2, 18, r.mode2Bit18, &status);
    setSoftCopyBit(mode2, 17, r.mode2Bit17, &status);
    setSoftCopyBit(mode2, 19, r.mode2Bit19, &status);
    setSoftCopyBits(mode2, 20, 21, r.mode2Bits20_21, &status);
    // Bit 30 is always set here, whatever the record holds.
    setSoftCopyBit(mode2, 30, 1, &status);
    mode2.flush(&status, false);
    // Left in Mode 1's soft copy for its next flush (the SI load makes one).
    setSoftCopyBits(mode1, 22, 26, r.mode1Bits22_26, &status);
    setSoftCopyBit(mode1, 20, r.mode1Bit20, &status);
    postingRead(t, &status);
}

void tVOR3InTimerHelper::loadSI(const tInTimerConfiguration& r, tStatus2* status)
{
    tInTimer& t = *timer;
    auto& mode1 = t.reg<T::tMode_1_Register>();
    if (r.siEnable == 0) {
        // Even with SI disabled, Mode 1 is still flushed, so bit 20 and bits 22-26 left pending by
        // configure are written.
        mode1.flush(status, false);
        return;
    }
    setSoftCopyBit(mode1, 7, 0, status);
    // Bits 4-6 get 0 for modeSelect 2 and 6 for any other mode. Bit 7 stays clear while the SI
    // registers load and is set only after SI B.
    setSoftCopyBits(mode1, 4, 6, r.modeSelect == 2 ? 0 : 6, status);
    mode1.flush(status, false);
    load(t.reg<T::tSI_Load_A_Register>(), r.siLoadA, status);
    t.reg<T::tCommand_Register>().writeRegister(kCommandSILoad, status);
    load(t.reg<T::tSI_Load_B_Register>(), r.siLoadB, status);
    setSoftCopyBit(mode1, 7, 1, status);
    mode1.flush(status, false);
}

void tVOR3InTimerHelper::loadSI2(const tInTimerConfiguration& r, tStatus2* status)
{
    // With SI2 disabled, nothing is written and the posting read is skipped too.
    if (r.si2Enable == 0) return;
    tInTimer& t = *timer;
    auto& mode1 = t.reg<T::tMode_1_Register>();
    auto& mode2 = t.reg<T::tMode_2_Register>();
    // This mirrors loadSI: bit 9 is cleared and bit 8 set before the SI2 loads, and bit 9 is set
    // after SI2 B. The posting read below is the only one in either load call.
    setSoftCopyBit(mode1, 9, 0, status);
    setSoftCopyBit(mode1, 8, 1, status);
    mode1.flush(status, false);
    setSoftCopyBit(mode2, 27, r.si2Mode2Bit27, status);
    mode2.flush(status, false);
    load(t.reg<T::tSI2_Load_A_Register>(), r.si2LoadA, status);
    t.reg<T::tCommand_Register>().writeRegister(kCommandSI2Load, status);
    load(t.reg<T::tSI2_Load_B_Register>(), r.si2LoadB, status);
    setSoftCopyBit(mode1, 9, 1, status);
    mode1.flush(status, false);
    postingRead(t, status);
}

void tVOR3InTimerHelper::arm(const tInTimerConfiguration& r, tStatus2& status)
{
    if (status.isFatal()) return;
    tInTimer& t = *timer;
    // acquire counts up and strobes kResetAcquire; release counts down and strobes kResetRelease.
    // The use count therefore ends as it began.
    acquire(status);
    release();
    // divEnable is not consulted: the DIV command goes out for any divisor above 1.
    if (r.divisor > 1) t.reg<T::tCommand_Register>().writeRegister(kCommandDIVLoad, &status);
    loadSI(r, &status);
    loadSI2(r, &status);
    t.reg<T::tCommand_Register>().writeRegister(kCommandSCLoad, &status);
    uint32_t armCommand = kCommandArm;
    if (r.siEnable != 0) armCommand |= kCommandArmSI;
    if (r.si2Enable != 0) armCommand |= kCommandArmSI2;
    t.reg<T::tCommand_Register>().writeRegister(armCommand, &status);

    // After an earlier step's error the refresh reads nothing and leaves all
    // ones, so the wait ends at once without a report.
    auto& status1 = t.reg<T::tStatus_1_Register>();
    // On timeout the poll puts its code into status. An armed bit seen on any refresh ends the
    // wait without a report.
    tHardwarePollingTimer poll(&status, nQVTRAW100::kTimingEngineNotArmed);
    for (;;) {
        status1.refresh(&status);
        if ((status1.getRegister() & kStatus1Armed) != 0 || poll.isTimeout()) break;
    }
}

} // namespace nQVVOR3100

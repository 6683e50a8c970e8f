/*
 * Runs an output timing engine through fixed register sequences. Most mode changes are edits to
 * the Mode 1 and Mode 2 soft copies, which reach the engine only when the method flushes them.
 * Loads write the load registers and then strobe a Command 1 bit; state and completion come from
 * fresh reads of Status 1. Nearly every sequence ends with postingRead, which flushes the timer's
 * bus accessor under the caller's status.
 */
#include "qvvor3/tVOR3OutTimerHelper.h"

#include "qvvor3/setSoftCopyBits.h"
#include "qvvor3/tHardwarePollingTimer.h"

#include <atomic>

namespace nQVVOR3100 {

using nQVTRAW100::tStatus2;
using T = tOutTimerTable;

namespace {

// Status 1 bits: bit 0 ends the poll in writeCommandAndWait, and bits 28 to 30 are read by
// readState.
constexpr uint32_t kStatus1Done = 1u << 0;
constexpr uint32_t kStatus1State1 = 1u << 28;
constexpr uint32_t kStatus1State2 = 1u << 29;
constexpr uint32_t kStatus1State3 = 1u << 30;
// Reset strobes, one bit each: every write to the Reset register in this file carries exactly one
// of them.
constexpr uint16_t kResetEngine = 1;
constexpr uint16_t kResetAcquire = 2;
constexpr uint16_t kResetRelease = 4;
constexpr uint16_t kResetFinish = 8;
// Single bits 21 to 26 of Command 1. writeCommandAndWait combines only the three select bits. The
// BC load, bit 23 and UI load strobes are each written alone by their method.
constexpr uint32_t kCommandBCLoad = 0x200000;
constexpr uint32_t kCommandSelect22 = 0x400000;
constexpr uint32_t kCommandBit23 = 0x800000;
constexpr uint32_t kCommandSelect24 = 0x1000000;
constexpr uint32_t kCommandUILoad = 0x2000000;
constexpr uint32_t kCommandSelect26 = 0x4000000;

// The whole register takes count - 1 (0 wraps to all ones) and goes out when
// it changed or was still dirty.
template <class tReg>
void writeWhole(tReg& reg, uint32_t count, tStatus2& status)
{
    // Example: count 100 writes 99 into field 0, the whole register.
    reg.writeField(0, count - 1u, &status, false);
}

// Goes through the bus accessor rather than a register, so it covers every write the sequence
// made.
void postingRead(tOutTimer& timer, tStatus2& status) { timer.getBusAccessor()->flush(&status); }

} // namespace

int32_t tVOR3OutTimerHelper::readState(tStatus2& status)
{
    if (status.isFatal()) return 1;
    auto& status1 = timer->reg<T::tStatus_1_Register>();
    status1.refresh(&status);
    // The order of the tests sets precedence: bit 28 beats bit 30, and bit 30 beats bit 29. With
    // bits 29 and 30 both set, the answer is 3.
    if ((status1.getRegister() & kStatus1State1) != 0) return 1;
    status1.refresh(&status);
    if ((status1.getRegister() & kStatus1State3) != 0) return 3;
    status1.refresh(&status);
    return (status1.getRegister() & kStatus1State2) != 0 ? 2 : 0;
}

void tVOR3OutTimerHelper::acquire(tStatus2& status)
{
    if (status.isFatal()) return;
    // The count is a plain field, so atomic_ref makes the increment atomic without changing its
    // type. The count is raised before the strobe is written.
    std::atomic_ref<uint32_t>(useCount).fetch_add(1);
    timer->reg<T::tReset_Register>().writeRegister(kResetAcquire, &status);
}

void tVOR3OutTimerHelper::release()
{
    std::atomic_ref<uint32_t>(useCount).fetch_sub(1);
    // There is no status here, so a failing write has nowhere to be reported.
    timer->reg<T::tReset_Register>().writeRegister(kResetRelease, nullptr);
}

void tVOR3OutTimerHelper::writeCommandAndWait(tStatus2& status)
{
    if (status.isFatal()) return;
    uint32_t command = 0;
    if (selectBit22 != 0) command |= kCommandSelect22;
    if (selectBit24 != 0) command |= kCommandSelect24;
    if (selectBit26 != 0) command |= kCommandSelect26;
    // The command is written in full every time. With no select field set it is 0.
    timer->reg<T::tCommand_1_Register>().writeRegister(command, &status);

    auto& status1 = timer->reg<T::tStatus_1_Register>();
    tHardwarePollingTimer poll(&status);
    for (;;) {
        status1.refresh(&status);
        // The Status 1 soft copy is refreshed on each pass. The loop ends on the done bit or when
        // the poll times out, whichever comes first.
        if ((status1.getRegister() & kStatus1Done) != 0 || poll.isTimeout()) break;
    }
}

void tVOR3OutTimerHelper::reset(tStatus2& status)
{
    if (status.isFatal()) return;
    tOutTimer& t = *timer;
    // The engine reset goes out at once. The zeroed loads and modes that follow stay in the soft
    // copies until later flushes.
    t.reg<T::tReset_Register>().writeRegister(kResetEngine, &status);
    // Soft copies only: each reaches the hardware with its next flush.
    t.reg<T::tMode_1_Register>().setRegister(0, &status);
    t.reg<T::tMode_2_Register>().setRegister(0, &status);
    setSoftCopyBit(t.reg<T::tOutput_Control_Register>(), 0, 1, &status);
    t.reg<T::tUI_Load_A_Register>().setRegister(0, &status);
    t.reg<T::tUI_Load_B_Register>().setRegister(0, &status);
    t.reg<T::tUC_Load_A_Register>().setRegister(0, &status);
    t.reg<T::tUC_Load_B_Register>().setRegister(0, &status);
    t.reg<T::tBC_Load_A_Register>().setRegister(0, &status);
    t.reg<T::tBC_Load_B_Register>().setRegister(0, &status);
    // Unlike the soft copies above, the all-ones Interrupt 2 value is written straight to the
    // register, between the two reset strobes.
    t.reg<T::tInterrupt2_Register>().writeRegister(0xFFFFFFFF, &status);
    t.reg<T::tReset_Register>().writeRegister(kResetFinish, &status);
    postingRead(t, status);
}

void tVOR3OutTimerHelper::loadUI(uint32_t a, uint32_t b, tStatus2& status)
{
    if (status.isFatal()) return;
    tOutTimer& t = *timer;
    auto& mode1 = t.reg<T::tMode_1_Register>();
    // Bit 7 is held at 0 across the whole load and flushed before it.
    setSoftCopyBit(mode1, 7, 0, &status);
    mode1.flush(&status, false);
    writeWhole(t.reg<T::tUI_Load_A_Register>(), a, status);
    // The strobe follows the write of UI Load A and comes before the write of UI Load B.
    t.reg<T::tCommand_1_Register>().writeRegister(kCommandUILoad, &status);
    writeWhole(t.reg<T::tUI_Load_B_Register>(), b, status);
    // Leaves bit 7 at 1, whatever it held before the call.
    setSoftCopyBit(mode1, 7, 1, &status);
    mode1.flush(&status, false);
    postingRead(t, status);
}

void tVOR3OutTimerHelper::loadUC(uint32_t a, uint32_t b, tStatus2& status)
{
    if (status.isFatal()) return;
    tOutTimer& t = *timer;
    writeWhole(t.reg<T::tUC_Load_A_Register>(), a, status);
    // Example: loadUC(10, 0) writes 9 to both UC load registers.
    writeWhole(t.reg<T::tUC_Load_B_Register>(), b != 0 ? b : a, status);
    auto& mode1 = t.reg<T::tMode_1_Register>();
    // Sets both bits 27 and 28 only after both loads have been written.
    setSoftCopyBits(mode1, 27, 28, 3, &status);
    mode1.flush(&status, false);
    postingRead(t, status);
}

void tVOR3OutTimerHelper::loadBC(uint32_t a, tStatus2& status)
{
    if (status.isFatal()) return;
    tOutTimer& t = *timer;
    auto& mode1 = t.reg<T::tMode_1_Register>();
    // Bits 2 and 1 are cleared before the load and are not restored afterwards. BC Load B is left
    // untouched.
    setSoftCopyBit(mode1, 2, 0, &status);
    setSoftCopyBit(mode1, 1, 0, &status);
    mode1.flush(&status, false);
    writeWhole(t.reg<T::tBC_Load_A_Register>(), a, status);
    t.reg<T::tCommand_1_Register>().writeRegister(kCommandBCLoad, &status);
    postingRead(t, status);
}

void tVOR3OutTimerHelper::pulseCommandBit23(tStatus2& status)
{
    if (status.isFatal()) return;
    tOutTimer& t = *timer;
    auto& mode1 = t.reg<T::tMode_1_Register>();
    setSoftCopyBit(mode1, 11, 0, &status);
    mode1.flush(&status, false);
    t.reg<T::tCommand_1_Register>().writeRegister(kCommandBit23, &status);
    // Like bit 7 in loadUI, bit 11 ends at 1 whatever it held on entry.
    setSoftCopyBit(mode1, 11, 1, &status);
    mode1.flush(&status, false);
    postingRead(t, status);
}

void tVOR3OutTimerHelper::setMode2Bits7_8And27(uint32_t bits7_8, uint32_t bit27, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& mode2 = timer->reg<T::tMode_2_Register>();
    // Both Mode 2 changes go out with a single flush.
    setSoftCopyBits(mode2, 7, 8, bits7_8, &status);
    setSoftCopyBit(mode2, 27, bit27, &status);
    mode2.flush(&status, false);
    postingRead(*timer, status);
}

void tVOR3OutTimerHelper::setModeBits13_15And29(uint32_t bit29, uint32_t bits14_15, uint32_t bit13, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& mode1 = timer->reg<T::tMode_1_Register>();
    auto& mode2 = timer->reg<T::tMode_2_Register>();
    setSoftCopyBits(mode1, 14, 15, bits14_15, &status);
    // Example: bit13 = 2 clears bit 13, while bit29 = 2 sets bit 29.
    setSoftCopyBit(mode1, 13, bit13, &status);
    mode1.flush(&status, false);
    // Bit 29 follows the truth of its argument, not its bit 0.
    setSoftCopyBit(mode2, 29, bit29 != 0 ? 1 : 0, &status);
    mode2.flush(&status, false);
    postingRead(*timer, status);
}

void tVOR3OutTimerHelper::setModeBits16_17And19_21(uint32_t m1bit16, uint32_t m1bit17, uint32_t m2bit19,
                                                   uint32_t m2bit20, uint32_t m2bit21, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& mode1 = timer->reg<T::tMode_1_Register>();
    auto& mode2 = timer->reg<T::tMode_2_Register>();
    setSoftCopyBit(mode1, 16, m1bit16, &status);
    setSoftCopyBit(mode1, 17, m1bit17, &status);
    // Two flushes, Mode 1 before Mode 2, with the posting read after both.
    mode1.flush(&status, false);
    setSoftCopyBit(mode2, 19, m2bit19, &status);
    setSoftCopyBit(mode2, 20, m2bit20, &status);
    setSoftCopyBit(mode2, 21, m2bit21, &status);
    mode2.flush(&status, false);
    postingRead(*timer, status);
}

void tVOR3OutTimerHelper::setMode1Bits4_6And19And22_26(uint32_t bits22_26, uint32_t bit19, uint32_t choice,
                                                       tStatus2& status)
{
    if (status.isFatal()) return;
    auto& mode1 = timer->reg<T::tMode_1_Register>();
    // 6 in the three-bit field 4 to 6 sets bits 5 and 6 and clears bit 4. For example, choice 0 or
    // 2 both write it.
    setSoftCopyBits(mode1, 4, 6, choice == 1 ? 0 : 6, &status);
    setSoftCopyBits(mode1, 22, 26, bits22_26, &status);
    setSoftCopyBit(mode1, 19, bit19, &status);
    mode1.flush(&status, false);
    postingRead(*timer, status);
}

} // namespace nQVVOR3100

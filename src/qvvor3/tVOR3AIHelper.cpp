/*
 * Programs the AI block through its register map by setting soft-copy bits of one register, then
 * flushing that register and the map's bus accessor. Each method returns at once if the status is
 * already fatal. configureDataMode also writes the in-timer map reached through timerHelper, and
 * resetConfiguration zeroes the whole configuration with a single accessor flush at the end.
 */
#include "qvvor3/tVOR3AIHelper.h"

#include "qvvor3/setSoftCopyBits.h"

namespace nQVVOR3100 {

using nQVTRAW100::tStatus2;
using T = tAITable;

namespace {

// Written whole to the in-timer's reset register once the data-mode bit has been flushed.
constexpr uint16_t kTimerResetFinish = 0x10;

// Flushes the register (passing force through) and then the map's bus accessor. Every method below
// ends here except writeConfigFifoData and resetConfiguration.
template <class tReg>
void flushAndPost(tAI& map, tReg& reg, bool force, tStatus2& status)
{
    reg.flush(&status, force);
    map.getBusAccessor()->flush(&status);
}

// One word's low bits, one register bit at a time from the lowest.
template <class tReg>
void setBitByBit(tReg& reg, uint32_t firstBit, uint32_t bitCount, uint32_t word, tStatus2& status)
{
    // Bit i of word goes to bit firstBit + i; bits of word at or above bitCount are ignored. For
    // example, firstBit 3, bitCount 4 and word 0b1010 set bits 4 and 6 and clear bits 3 and 5.
    for (uint32_t i = 0; i < bitCount; ++i) setSoftCopyBit(reg, firstBit + i, (word >> i) & 1, &status);
}

} // namespace

void tVOR3AIHelper::writeConfigFifoData(uint16_t value, tStatus2& status)
{
    if (status.isFatal()) return;
    // Writes field 0 in one call, with no accessor flush here.
    map->reg<T::tAI_Config_FIFO_Data_Register>().writeField(0, value, &status, true);
}

void tVOR3AIHelper::setTriggerSelectA(uint32_t select, uint32_t flag7, uint32_t flag6, tStatus2& status)
{
    if (status.isFatal()) return;
    // Selects A to D each own one byte of this register (selects at bits 0-5, 8-13, 16-21 and
    // 24-29), so each call leaves the other three as the soft copy holds them.
    auto& reg = map->reg<T::tAI_Trigger_Select_Register>();
    setSoftCopyBits(reg, 0, 5, select, &status);
    setSoftCopyBit(reg, 7, flag7, &status);
    setSoftCopyBit(reg, 6, flag6, &status);
    flushAndPost(*map, reg, false, status);
}

void tVOR3AIHelper::setTriggerSelectB(uint32_t select, uint32_t flag15, uint32_t flag14, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tAI_Trigger_Select_Register>();
    setSoftCopyBits(reg, 8, 13, select, &status);
    setSoftCopyBit(reg, 15, flag15, &status);
    setSoftCopyBit(reg, 14, flag14, &status);
    flushAndPost(*map, reg, false, status);
}

void tVOR3AIHelper::setTriggerSelectC(uint32_t select, uint32_t flag23, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tAI_Trigger_Select_Register>();
    setSoftCopyBits(reg, 16, 21, select, &status);
    setSoftCopyBit(reg, 23, flag23, &status);
    flushAndPost(*map, reg, false, status);
}

void tVOR3AIHelper::setTriggerSelectD(uint32_t select, uint32_t flag31, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tAI_Trigger_Select_Register>();
    setSoftCopyBits(reg, 24, 29, select, &status);
    setSoftCopyBit(reg, 31, flag31, &status);
    flushAndPost(*map, reg, false, status);
}

void tVOR3AIHelper::setSecondTriggerSelect(uint32_t select, uint32_t flag23, uint32_t flag22, tStatus2& status)
{
    if (status.isFatal()) return;
    // Uses the same bit positions as select C, but on the second trigger-select register.
    auto& reg = map->reg<T::tAI_Trigger_Select_Register2>();
    setSoftCopyBits(reg, 16, 21, select, &status);
    setSoftCopyBit(reg, 22, flag22, &status);
    setSoftCopyBit(reg, 23, flag23, &status);
    flushAndPost(*map, reg, false, status);
}

void tVOR3AIHelper::programConfigFifoBypass(const tAIConfigFifoBypass& b, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tAI_Config_FIFO_Bypass_Register>();
    // The members land out of declaration order: w3 goes to bits 7-9, w2 to 13-14, w8 to bit 21
    // and w6 to bit 22.
    setBitByBit(reg, 0, 3, b.w0, status);
    setBitByBit(reg, 3, 4, b.w1, status);
    setBitByBit(reg, 7, 3, b.w3, status);
    setBitByBit(reg, 10, 3, b.w4, status);
    setBitByBit(reg, 13, 2, b.w2, status);
    setBitByBit(reg, 15, 3, b.w5, status);
    setBitByBit(reg, 18, 3, b.w7, status);
    setBitByBit(reg, 21, 1, b.w8, status);
    setBitByBit(reg, 22, 1, b.w6, status);
    // Bit 31 is set on every call, whatever the struct holds.
    setSoftCopyBit(reg, 31, 1, &status);
    flushAndPost(*map, reg, true, status);
}

void tVOR3AIHelper::writeConfigFifoEntry(const tAIConfigFifoEntry& e, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tAI_Config_FIFO_Data_Register>();
    // Fields descend from bit 14 down to e6 in bits 0-3; bit 15 is left as the soft copy holds it.
    setSoftCopyBit(reg, 14, e.e0, &status);
    setSoftCopyBit(reg, 13, e.e1, &status);
    setSoftCopyBit(reg, 12, e.e2, &status);
    setSoftCopyBits(reg, 9, 11, e.e3, &status);
    setSoftCopyBits(reg, 6, 8, e.e4, &status);
    setSoftCopyBits(reg, 4, 5, e.e5, &status);
    setSoftCopyBits(reg, 0, 3, e.e6, &status);
    flushAndPost(*map, reg, true, status);
}

void tVOR3AIHelper::configureDataMode(uint32_t flag, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tAI_Data_Mode_Register>();
    setSoftCopyBit(reg, 8, flag, &status);
    flushAndPost(*map, reg, false, status);
    // A failed data-mode flush skips the timer write.
    if (status.isFatal()) return;
    // The reset goes to another map, so that map's own accessor is flushed as well.
    tInTimer& timer = *timerHelper.timer;
    timer.reg<tInTimerTable::tReset_Register>().writeRegister(kTimerResetFinish, &status);
    timer.getBusAccessor()->flush(&status);
}

void tVOR3AIHelper::resetConfiguration(tStatus2& status)
{
    if (status.isFatal()) return;
    tAI& m = *map;
    // setRegister does nothing once the status holds an error, so the first
    // failure ends the clearing.
    m.reg<T::tAI_Config_FIFO_Bypass_Register>().setRegister(0, &status);
    m.reg<T::tAI_Config_Polarity_Register>().setRegister(0, &status);
    m.reg<T::tAI_Serial_Clock_Protocol_Register>().setRegister(0, &status);
    m.reg<T::tAI_Serial_CS_Protocol_Register>().setRegister(0, &status);
    m.reg<T::tAI_Serial_Data_Input_Protocol_Register>().setRegister(0, &status);
    m.reg<T::tAI_Serial_Control_Register>().setRegister(0, &status);
    m.reg<T::tAI_Serial_Conversion_Count_Register>().setRegister(0, &status);
    m.reg<T::tAI_Serial_Clock_Counter_Register>().setRegister(0, &status);
    m.reg<T::tAI_ADC_Configuration_Register>().setRegister(0, &status);
    m.reg<T::tAI_End_of_Convert_Register>().setRegister(0, &status);
    m.reg<T::tAI_Config_FIFO_Data_Register>().setRegister(0, &status);
    // elementCount covers every static-control element, however many the table declares.
    for (uint32_t i = 0; i < tAI::elementCount<T::tAI_Static_Control_i_t>(); ++i) {
        m.element<T::tAI_Static_Control_i_t>(i).setRegister(0, &status);
    }
    m.reg<T::tAI_Data_Mode_Register>().setRegister(0, &status);
    m.reg<T::tAI_Trigger_Select_Register>().setRegister(0, &status);
    m.reg<T::tAI_Trigger_Select_Register2>().setRegister(0, &status);
    // The map's accessor is flushed once, after all the registers have been zeroed.
    m.getBusAccessor()->flush(&status);
}

} // namespace nQVVOR3100

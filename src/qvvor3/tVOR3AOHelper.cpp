/*
 * Drives an analog-output block through register soft copies. Each trigger-select call merges a
 * six-bit selector and one or two flag bits into the shared trigger-select register, flushes it
 * and issues the block's posting read. The channel order is streamed into a FIFO after an opening
 * control write. The reset only rewrites soft copies.
 */
#include "qvvor3/tVOR3AOHelper.h"

#include "qvvor3/setSoftCopyBits.h"

namespace nQVVOR3100 {

using nQVTRAW100::tStatus2;
using T = tAOTable;

namespace {

constexpr uint32_t kOpenChannelOrder = 1;
// Each channel-order entry keeps only bits 0-3, so an entry of 0x13 is sent as 3.
constexpr uint32_t kChannelOrderEntryMask = 0xF;
// On reset each bank element gets this value, where every other cleared register gets 0.
constexpr uint8_t kConfigBankCleared = 0x80;

// This always flushes the trigger-select register, which is the only register the AO trigger calls
// change, and then issues the posting read.
void flushAndPost(tAO& map, tStatus2& status)
{
    map.reg<T::tAO_Trigger_Select_Register>().flush(&status, false);
    map.getBusAccessor()->flush(&status);
}

} // namespace

void tVOR3AOHelper::programChannelOrder(const nQVMIRLS100::tVector<uint32_t>& entries, tStatus2& status)
{
    if (status.isFatal()) return;
    map->reg<T::tAO_Config_Control_Register>().writeRegister(kOpenChannelOrder, &status);
    auto& data = map->reg<T::tAO_Order_Config_Data_Register>();
    // The loop also stops at the first error, so a failing write ends the stream. An empty vector
    // sends only the opening write and the posting read.
    for (std::size_t i = 0; i < entries.size() && status.isNotFatal(); ++i) {
        data.writeRegister(entries[i] & kChannelOrderEntryMask, &status);
    }
    map->getBusAccessor()->flush(&status);
}

void tVOR3AOHelper::setTriggerSelectA(uint32_t select, uint32_t flag9, uint32_t flag8, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tAO_Trigger_Select_Register>();
    // Example: select 0x45 is cut to 0x05 in bits 10-15. With flag9 = 2, bit 9 is cleared; with
    // flag8 = 2, bit 8 is set.
    setSoftCopyBits(reg, 10, 15, select, &status);
    setSoftCopyBit(reg, 9, flag9, &status);
    setSoftCopyBit(reg, 8, flag8 != 0 ? 1 : 0, &status);
    flushAndPost(*map, status);
}

void tVOR3AOHelper::setTriggerSelectB(uint32_t select, uint32_t flag17, uint32_t flag16, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tAO_Trigger_Select_Register>();
    setSoftCopyBits(reg, 18, 23, select, &status);
    setSoftCopyBit(reg, 17, flag17, &status);
    setSoftCopyBit(reg, 16, flag16, &status);
    flushAndPost(*map, status);
}

void tVOR3AOHelper::setTriggerSelectC(uint32_t select, uint32_t flag25, tStatus2& status)
{
    if (status.isFatal()) return;
    auto& reg = map->reg<T::tAO_Trigger_Select_Register>();
    setSoftCopyBits(reg, 26, 31, select, &status);
    setSoftCopyBit(reg, 25, flag25, &status);
    flushAndPost(*map, status);
}

void tVOR3AOHelper::resetConfiguration(tStatus2& status)
{
    if (status.isFatal()) return;
    tAO& m = *map;
    // setRegister does nothing once the status holds an error, so the first
    // failure ends the clearing.
    m.reg<T::tAO_Trigger_Select_Register>().setRegister(0, &status);
    // Every bank element the map declares is cleared, however many there are.
    for (uint32_t i = 0; i < tAO::elementCount<T::tAO_Config_Bank_t>(); ++i) {
        m.element<T::tAO_Config_Bank_t>(i).setRegister(kConfigBankCleared, &status);
    }
    m.reg<T::tAO_Serial_Control_Register>().setRegister(0, &status);
    m.reg<T::tAO_Serial_Clock_Counter_Register>().setRegister(0, &status);
    m.reg<T::tAO_Serial_Data_Structure_0_Register>().setRegister(0, &status);
    m.reg<T::tAO_Serial_Data_Structure_1_Register>().setRegister(0, &status);
    m.reg<T::tAO_Serial_Data_Structure_2_Register>().setRegister(0, &status);
    m.reg<T::tAO_DMA_Select_Register>().setRegister(0, &status);
    m.reg<T::tAO_Calibration_Register>().setRegister(0, &status);
    m.reg<T::tAO_DAC_Config_Register>().setRegister(0, &status);
    m.reg<T::tAO_Polarity_Config_Register>().setRegister(0, &status);
}

} // namespace nQVVOR3100

/*
 * Holds the register-level steps of the watchdog: each public function writes registers of a
 * board-services, digital-output or trigger map and then flushes the map's bus accessor.
 * Configuration changes are read-modify-writes of one register; arm, clear and pet are key writes
 * to the control register; mode setting fills per-line fields through handle tables, then writes a
 * packed safe-state word. Every public function returns at once on a fatal status.
 */
#include "qvrufp/vor3/dio/tVOR3WatchdogRegisterHelper.h"

#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvvor3/watchdogKeys.h"

namespace nQVMERLP100::tVOR3WatchdogRegisterHelper {

using nQVVOR3100::tBrdServices;
using nQVVOR3100::tDO;
using nQVVOR3100::tTriggers;
using nQVYSK000::tWatchdogExpirationState;

namespace {
constexpr const char* kSource = "qvrufp/vor3/dio/tVOR3WatchdogRegisterHelper";
constexpr struct {
    nQVTRAW100::tReportSite portsBeyondBlock{kSource, 141};
} kSites;

constexpr uint16_t kArmKey = 0x0640;
constexpr uint16_t kAlternateArmKey = 0x5678;
constexpr uint16_t kPetKeyState1 = 0xFEED;
constexpr uint16_t kPetKeyState2 = 0xF00D;
constexpr uint16_t kConfigBit8 = 0x100;
constexpr uint16_t kConfigBit9 = 0x200;

void changeConfiguration(tBrdServices& map, uint16_t set, uint16_t cleared, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    auto& configuration = map.reg<tBrdServices::tWatchDogConfiguration>();
    // set is ORed in before cleared is masked out, so a bit passed in both ends up cleared; the
    // cast keeps 16 bits.
    configuration.setRegister(static_cast<uint16_t>((configuration.getRegister() | set) & ~cleared), &status);
    configuration.flush(&status, false);
    map.getBusAccessor()->flush(&status);
}

void writeKey(tBrdServices& map, uint16_t key, nQVTRAW100::tStatus2& status)
{
    // writeKey neither checks the status nor flushes; each of its callers does both.
    map.reg<tBrdServices::tWatchDogControl>().writeRegister(key, &status);
}

// Mode 0 for a line outside the mask; else 3, or 2 when its mode bit is set.
template <class tMap, uint32_t kHandles>
uint32_t setModes(tMap& map, const uint32_t (&handles)[kHandles], const tWatchdogExpirationState* records,
                  uint32_t count, nQVTRAW100::tStatus2& status)
{
    uint32_t safeStates = 0;
    // More ports than the block has lines would name no mode field.
    if (records == nullptr || count > kHandles / 8) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.portsBeyondBlock);
        return 0;
    }
    for (uint32_t p = 0; p < count; ++p) {
        const tWatchdogExpirationState& r = records[p];
        for (uint32_t k = 0; k < 8; ++k) {
            const uint32_t mode = (r.lineMask >> k & 1u) == 0 ? 0 : 3 - (r.modeBits >> k & 1u);
            map.setField(handles[8 * p + k], mode, &status);
        }
        // A line's safe state is 1 only where both its first and second states are 1; port p's
        // byte lands at bit 8p, so port 1 fills bits 8-15.
        safeStates |= static_cast<uint32_t>(r.firstState & r.secondState) << (8 * p);
    }
    return safeStates;
}
} // namespace

// Entry 8p+k names the mode field of line k in port p; setModes indexes both tables that way.
const uint32_t kKOLWatchdogModeFieldHandles[16] = {
    0x0800004C, 0x1000004C, 0x1800004C, 0x2000004C, 0x2800004C, 0x3000004C, 0x3800004C, 0x4000004C,
    0x4800004C, 0x5000004C, 0x5800004C, 0x6000004C, 0x6800004C, 0x7000004C, 0x7800004C, 0x8000004C};

const uint32_t kDOWatchdogModeFieldHandles[32] = {
    0x0800000C, 0x1000000C, 0x1800000C, 0x2000000C, 0x2800000C, 0x3000000C, 0x3800000C, 0x4000000C,
    0x4800000C, 0x5000000C, 0x5800000C, 0x6000000C, 0x6800000C, 0x7000000C, 0x7800000C, 0x8000000C,
    0x0800000D, 0x1000000D, 0x1800000D, 0x2000000D, 0x2800000D, 0x3000000D, 0x3800000D, 0x4000000D,
    0x4800000D, 0x5000000D, 0x5800000D, 0x6000000D, 0x6800000D, 0x7000000D, 0x7800000D, 0x8000000D};

void setWatchdogTimeout(tBrdServices& map, uint32_t value, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    auto& timeout = map.reg<tBrdServices::tWatchDogTimeoutRegister>();
    timeout.setRegister(value, &status);
    timeout.flush(&status, false);
    map.getBusAccessor()->flush(&status);
}

void setWatchdogConfigBit8(tBrdServices& map, nQVTRAW100::tStatus2& status) { changeConfiguration(map, kConfigBit8, 0, status); }
void setWatchdogConfigBit9(tBrdServices& map, nQVTRAW100::tStatus2& status) { changeConfiguration(map, kConfigBit9, 0, status); }
void clearWatchdogConfigBit8(tBrdServices& map, nQVTRAW100::tStatus2& status) { changeConfiguration(map, 0, kConfigBit8, status); }
void clearWatchdogConfigBit9(tBrdServices& map, nQVTRAW100::tStatus2& status) { changeConfiguration(map, 0, kConfigBit9, status); }

void writeWatchdogArmKey(tBrdServices& map, bool alternate, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    writeKey(map, alternate ? kAlternateArmKey : kArmKey, status);
    map.getBusAccessor()->flush(&status);
}

void writeWatchdogClearKeys(tBrdServices& map, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    writeKey(map, kArmKey, status);
    // The second key is written only if the first did not fail; the bus flush runs either way.
    if (!status.isFatal()) writeKey(map, nQVVOR3100::kWatchdogSecondClearKey, status);
    map.getBusAccessor()->flush(&status);
}

void petWatchdog(tBrdServices& map, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // Only the low three bits of the status register choose the pet key.
    const uint32_t state = map.reg<tBrdServices::tWatchDogStatusRegister>().refresh(&status) & 0x7;
    if (status.isFatal()) return;
    if (state == 1) writeKey(map, kPetKeyState1, status);
    else if (state == 2) writeKey(map, kPetKeyState2, status);
    else return;
    map.getBusAccessor()->flush(&status);
}

void setKOLWatchdogModes(tTriggers& map, const tWatchdogExpirationState* records, uint32_t count,
                         nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    const uint32_t safeStates = setModes(map, kKOLWatchdogModeFieldHandles, records, count, status);
    // setModes only sets fields through the map; the mode-select flush here comes after all of
    // them and before the safe-state word.
    map.reg<tTriggers::tKOL_WDT_ModeSelect_Register>().flush(&status, false);
    auto& safe = map.reg<tTriggers::tKOL_WDT_SafeStateRegister>();
    // Two trigger ports fill 16 bits, so the cast to the 16-bit register keeps all of them.
    safe.setRegister(static_cast<uint16_t>(safeStates), &status);
    safe.flush(&status, false);
    map.getBusAccessor()->flush(&status);
}

void setPortLineWatchdogModes(tDO& map, const tWatchdogExpirationState* records, uint32_t count,
                              nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    const uint32_t safeStates = setModes(map, kDOWatchdogModeFieldHandles, records, count, status);
    map.reg<tDO::tDO_WDT_ModeSelect1_Register>().flush(&status, false);
    map.reg<tDO::tDO_WDT_ModeSelect2_Register>().flush(&status, false);
    auto& safe = map.reg<tDO::tDO_WDT_SafeStateRegister>();
    // Four output ports fill all 32 bits of the safe-state word.
    safe.setRegister(safeStates, &status);
    safe.flush(&status, false);
    map.getBusAccessor()->flush(&status);
}

} // namespace nQVMERLP100::tVOR3WatchdogRegisterHelper

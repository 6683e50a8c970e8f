#pragma once
// The register steps of the digital watchdog, one block at a time; each ends
// with the posting read of the block it wrote.

#include "nQVYSK000/tWatchdogExpirationState.h"
#include "qvvor3/tBrdServices.h"
#include "qvvor3/tDO.h"
#include "qvvor3/tTriggers.h"

#include <cstdint>

namespace nQVMERLP100::tVOR3WatchdogRegisterHelper {

// Mode fields by 8 x port + line: function lines 0-15, port lines 0-31.
extern const uint32_t kKOLWatchdogModeFieldHandles[16];
extern const uint32_t kDOWatchdogModeFieldHandles[32];

void setWatchdogTimeout(nQVVOR3100::tBrdServices& map, uint32_t value, nQVTRAW100::tStatus2& status);
void setWatchdogConfigBit8(nQVVOR3100::tBrdServices& map, nQVTRAW100::tStatus2& status);
void setWatchdogConfigBit9(nQVVOR3100::tBrdServices& map, nQVTRAW100::tStatus2& status);
void clearWatchdogConfigBit8(nQVVOR3100::tBrdServices& map, nQVTRAW100::tStatus2& status);
void clearWatchdogConfigBit9(nQVVOR3100::tBrdServices& map, nQVTRAW100::tStatus2& status);
void writeWatchdogArmKey(nQVVOR3100::tBrdServices& map, bool alternate, nQVTRAW100::tStatus2& status);
void writeWatchdogClearKeys(nQVVOR3100::tBrdServices& map, nQVTRAW100::tStatus2& status);
void petWatchdog(nQVVOR3100::tBrdServices& map, nQVTRAW100::tStatus2& status);
void setKOLWatchdogModes(nQVVOR3100::tTriggers& map, const nQVYSK000::tWatchdogExpirationState* records,
                         uint32_t count, nQVTRAW100::tStatus2& status);
void setPortLineWatchdogModes(nQVVOR3100::tDO& map, const nQVYSK000::tWatchdogExpirationState* records,
                              uint32_t count, nQVTRAW100::tStatus2& status);

} // namespace nQVMERLP100::tVOR3WatchdogRegisterHelper

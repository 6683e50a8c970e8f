#pragma once
// Reserves the routing terminals of up to 32 lines, found through a terminal
// map, by route or by device as the two flags choose.

#include "nQVVNT100/tGUID.h"
#include "qvmirl/quarks/containers/tBasicString.h"
#include "qvnubr/iReserver.h"
#include "qvnubr/iTerminalMap.h"

#include <cstdint>

namespace nQVNUBR100 {

class tMultiTerminalReserver : public iReserver {
public:
    // Two words of the unit's static state; nothing in the module reads them.
    static uint32_t unitWords[2];
    // Load: clears the unit's words. It builds nothing, so it queues no undo.
    static void initializeUnit();

    tMultiTerminalReserver();
    tMultiTerminalReserver(const tMultiTerminalReserver&) = delete;
    tMultiTerminalReserver& operator=(const tMultiTerminalReserver&) = delete;

    void setTerminalMap(iTerminalMap* map, nQVTRAW100::tStatus2& status);
    void setLineMask(uint32_t mask, nQVTRAW100::tStatus2& status);
    void setTerminalAttribute(uint32_t attribute, nQVTRAW100::tStatus2& status);
    void setSecondFlag(uint32_t flag, nQVTRAW100::tStatus2& status);
    void setFirstFlag(uint32_t flag, nQVTRAW100::tStatus2& status);
    void setRouteHandle(uint64_t handle, nQVTRAW100::tStatus2& status);
    void setTerminalText(const wchar_t* text, nQVTRAW100::tStatus2& status);
    void setDeviceGUID(const nQVVNT100::tGUID& device, nQVTRAW100::tStatus2& status);
    // -50352 when the text ever failed to grow.
    void checkText(nQVTRAW100::tStatus2& status) const;

    void reserveResource(nQVTRAW100::tStatus2& status) override;
    void releaseResource(nQVTRAW100::tStatus2& status) override;

    uint32_t getReservedMask() const { return reservedMask_; }

private:
    iTerminalMap* terminalMap_ = nullptr;
    nQVVNT100::tGUID device_;
    uint32_t lineMask_ = 0;
    uint32_t attribute_ = 0;
    nQVMIRLS100::tWideString text_;
    uint32_t reservedMask_ = 0;
    uint32_t secondFlag_ = 0;
    uint32_t firstFlag_ = 0;
    uint64_t routeHandle_ = 0;
};

} // namespace nQVNUBR100

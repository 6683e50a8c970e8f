#pragma once
// A controller's status-push engine as its memory manager drives it: on and
// off, its geometry, groups stopped, started and polled, access-table entries
// and the bus address of the host table. A null status makes every change
// unconditionally; a status that holds an error skips them.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVVOR3100 {

class iStatusPushEngine {
public:
    virtual ~iStatusPushEngine() = default;
    virtual void disable(nQVTRAW100::tStatus2* status) = 0;
    virtual void enable(nQVTRAW100::tStatus2* status) = 0;
    virtual uint32_t getGroupCount(nQVTRAW100::tStatus2* status) = 0;
    virtual uint32_t getEntriesPerGroup(nQVTRAW100::tStatus2* status) = 0;
    virtual void stopGroup(uint32_t group, nQVTRAW100::tStatus2* status) = 0;
    virtual void startGroup(uint32_t group, nQVTRAW100::tStatus2* status) = 0;
    virtual bool isGroupBusy(uint32_t group, nQVTRAW100::tStatus2* status) = 0;
    virtual void setAccessTableEntry(uint32_t group, uint32_t entriesPerGroup, uint32_t slot, uint32_t sizeCode,
                                     uint32_t address, nQVTRAW100::tStatus2* status) = 0;
    virtual void setTableAddress(uint32_t high, uint32_t low, nQVTRAW100::tStatus2* status) = 0;
};

} // namespace nQVVOR3100

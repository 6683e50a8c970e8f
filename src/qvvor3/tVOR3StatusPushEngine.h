/*
 * Declares the status-push engine of one controller: every iStatusPushEngine operation is carried
 * out on the endpoint register map given at construction. The engine keeps only that pointer, so
 * the map must stay valid for as long as the engine is used; commandGroup is a private helper
 * taking a group and a command word.
 */
#pragma once
// The status-push engine of one controller, worked through its endpoint map.

#include "qvvor3/iStatusPushEngine.h"
#include "qvvor3/tVorEndpointRegMap.h"

namespace nQVVOR3100 {

class tVOR3StatusPushEngine final : public iStatusPushEngine {
public:
    // Stores the pointer as given; null is not checked.
    explicit tVOR3StatusPushEngine(tVorEndpointRegMap* map) : map_(map) {}

    void disable(nQVTRAW100::tStatus2* status) override;
    void enable(nQVTRAW100::tStatus2* status) override;
    uint32_t getGroupCount(nQVTRAW100::tStatus2* status) override;
    uint32_t getEntriesPerGroup(nQVTRAW100::tStatus2* status) override;
    void stopGroup(uint32_t group, nQVTRAW100::tStatus2* status) override;
    void startGroup(uint32_t group, nQVTRAW100::tStatus2* status) override;
    bool isGroupBusy(uint32_t group, nQVTRAW100::tStatus2* status) override;
    void setAccessTableEntry(uint32_t group, uint32_t entriesPerGroup, uint32_t slot, uint32_t sizeCode,
                             uint32_t address, nQVTRAW100::tStatus2* status) override;
    void setTableAddress(uint32_t high, uint32_t low, nQVTRAW100::tStatus2* status) override;

private:
    void commandGroup(uint32_t group, uint32_t command, nQVTRAW100::tStatus2* status);

    tVorEndpointRegMap* map_;   // not owned
};

} // namespace nQVVOR3100

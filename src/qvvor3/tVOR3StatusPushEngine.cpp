/*
 * Drives a status-push engine through its endpoint register map. The engine can be switched on and
 * off, report its group count and entries per group, and take start and stop commands per group
 * with a busy poll. Its access table entries and the table's base address can also be set. Each
 * register is edited in its soft copy and then flushed. Per-group registers are found through
 * elementAt, and a null element ends the call without writing anything.
 */
#include "qvvor3/tVOR3StatusPushEngine.h"

namespace nQVVOR3100 {

namespace {
using tMap = tVorEndpointRegMap;
using tControl = tMap::tStatusPushControlStatusReg;
using tCapabilities = tMap::tStatusPushCapabilitiesReg;
using tGroupControl = tMap::tStatusPushGroupControlStatus;
using tAccessEntry = tMap::tStatusPushAccessTable;

constexpr uint32_t kEnableField = 1;
constexpr uint32_t kDisableField = 2;
constexpr uint32_t kEntriesField = 1;
constexpr uint32_t kGroupsField = 2;
constexpr uint32_t kStart = 0x1;   // reads back 1 while the group is busy
constexpr uint32_t kStop = 0x2;
constexpr uint32_t kGroupCommandBits = 0x7;
constexpr uint32_t kBusyField = 1;
constexpr uint32_t kAddressField = 1;
constexpr uint32_t kSizeField = 3;
constexpr uint32_t kAddressMask = 0x3FFFF;

} // namespace

void tVOR3StatusPushEngine::disable(nQVTRAW100::tStatus2* status)
{
    auto& r = map_->reg<tControl>();
    // Disabling sets its own field to 1; it does not clear the enable field.
    r.setField(kDisableField, 1, status);
    r.flush(status, true);
}

void tVOR3StatusPushEngine::enable(nQVTRAW100::tStatus2* status)
{
    auto& r = map_->reg<tControl>();
    r.setField(kEnableField, 1, status);
    r.flush(status, true);
}

uint32_t tVOR3StatusPushEngine::getGroupCount(nQVTRAW100::tStatus2* status)
{
    auto& r = map_->reg<tCapabilities>();
    // Each capability getter refreshes first, so asking for both counts makes two reads.
    r.refresh(status);
    return r.getField(kGroupsField, status);
}

uint32_t tVOR3StatusPushEngine::getEntriesPerGroup(nQVTRAW100::tStatus2* status)
{
    auto& r = map_->reg<tCapabilities>();
    r.refresh(status);
    return r.getField(kEntriesField, status);
}

void tVOR3StatusPushEngine::commandGroup(uint32_t group, uint32_t command, nQVTRAW100::tStatus2* status)
{
    tGroupControl* r = map_->elementAt<tGroupControl>(group, status);
    if (r == nullptr) return;
    // A busy poll leaves the busy bit in the soft copy: a command carries
    // only its own bit, never start and stop together.
    r->setRegister((r->getRegister() & ~kGroupCommandBits) | command, status);
    r->flush(status, true);
}

void tVOR3StatusPushEngine::stopGroup(uint32_t group, nQVTRAW100::tStatus2* status)
{
    commandGroup(group, kStop, status);
}

void tVOR3StatusPushEngine::startGroup(uint32_t group, nQVTRAW100::tStatus2* status)
{
    commandGroup(group, kStart, status);
}

bool tVOR3StatusPushEngine::isGroupBusy(uint32_t group, nQVTRAW100::tStatus2* status)
{
    tGroupControl* r = map_->elementAt<tGroupControl>(group, status);
    if (r == nullptr) return false;
    r->refresh(status);
    // An error after the refresh answers "not busy" instead of reading a stale field.
    if (holdsError(status)) return false;
    return r->getField(kBusyField, status) != 0;
}

void tVOR3StatusPushEngine::setAccessTableEntry(uint32_t group, uint32_t entriesPerGroup, uint32_t slot,
                                                uint32_t sizeCode, uint32_t address, nQVTRAW100::tStatus2* status)
{
    tAccessEntry* r = map_->elementAt<tAccessEntry>(group, entriesPerGroup, slot, status);
    if (r == nullptr) return;
    r->setField(kSizeField, sizeCode, status);
    // Only the low 18 bits of the address are kept, so 0x40010 stores 0x10. sizeCode is written as
    // given.
    r->setField(kAddressField, address & kAddressMask, status);
    r->flush(status, true);
}

void tVOR3StatusPushEngine::setTableAddress(uint32_t high, uint32_t low, nQVTRAW100::tStatus2* status)
{
    auto& upper = map_->reg<tMap::tStatusPushTableUpperAddressReg>();
    upper.setField(1, high, status);
    // The upper half is flushed before the lower half, each on its own.
    upper.flush(status, false);
    auto& lower = map_->reg<tMap::tStatusPushTableAddressReg>();
    lower.setField(1, low, status);
    lower.flush(status, false);
}

} // namespace nQVVOR3100

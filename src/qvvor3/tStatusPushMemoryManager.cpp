/*
 * Manages the host-memory table that a status-push engine writes per-group snapshots into. A
 * constructor builds or adopts the engine, and the manager then owns it. initialize disables the
 * engine, creates the mutex, takes the group geometry, checks it against the endpoint arrays and
 * sizes the per-group entry counts. setMemory must come before fillGroup, enableGroup and the word
 * getters, which refuse while no table is set. addEntry and fillGroup prepare only disabled
 * groups, under the lock. enableGroup and disableGroup keep enabledGroups_ as a bitmask, and the
 * engine runs only while some bit is set. The snapshot readers and getters take no lock.
 */
#include "qvvor3/tStatusPushMemoryManager.h"

#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvmirl/quarks/synchronization/tAutoLock.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvvor3/tHardwarePollingTimer.h"
#include "qvvor3/tStatusWrangler.h"
#include "qvvor3/tVOR3StatusPushEngine.h"

#include <atomic>

namespace nQVVOR3100 {

namespace {
constexpr const char* kSource = "qvvor3/tStatusPushMemoryManager";
constexpr struct {
    nQVTRAW100::tReportSite lockNotCreated{kSource, 0};
    nQVTRAW100::tReportSite countsNotAllocated{kSource, 0};
    nQVTRAW100::tReportSite geometryBeyondEndpoint{kSource, 0};
    nQVTRAW100::tReportSite badGroup{kSource, 0};
    nQVTRAW100::tReportSite noTable{kSource, 0};
    nQVTRAW100::tReportSite memoryTooSmall{kSource, 0};
    nQVTRAW100::tReportSite addToEnabledGroup{kSource, 0};
    nQVTRAW100::tReportSite groupFull{kSource, 0};
    nQVTRAW100::tReportSite fillEnabledGroup{kSource, 0};
    nQVTRAW100::tReportSite enableEnabledGroup{kSource, 0};
} kSites;

using tLock = nQVMERLR100::nQVMIRL000::tAutoLock<tMIRLMutex>;

// Snapshot readers take no lock: the counts and the table pointer they read
// are changed under the lock by single atomic stores.
uint32_t loadCount(uint32_t& count) { return std::atomic_ref<uint32_t>(count).load(std::memory_order_relaxed); }
void storeCount(uint32_t& count, uint32_t value)
{
    std::atomic_ref<uint32_t>(count).store(value, std::memory_order_relaxed);
}

// What the endpoint's arrays hold: group registers and access-table entries.
constexpr uint32_t kEndpointGroups = tVorEndpointRegMap::elementCount<tVorEndpointRegMap::tStatusPushGroupControlStatus>();
// The entry array is shared by all groups, so the group count times the entries per group must fit
// in it, not each factor alone.
constexpr uint32_t kEndpointEntries = tVorEndpointRegMap::elementCount<tVorEndpointRegMap::tStatusPushAccessTable>();

} // namespace

// The engine built here is owned by the manager, and the destructor deletes it. An allocation
// failure is reported and skips initialize.
tStatusPushMemoryManager::tStatusPushMemoryManager(bool useDefaults, tVorEndpointRegMap* map,
                                                   nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    engine_ = new (nQVMIRLS100::kAllocDefault) tVOR3StatusPushEngine(map);
    if (engine_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.countsNotAllocated);
        return;
    }
    initialize(useDefaults, status);
}

// The passed engine also becomes owned: the destructor deletes it as well. A null engine skips
// initialize entirely.
tStatusPushMemoryManager::tStatusPushMemoryManager(bool useDefaults, iStatusPushEngine* engine,
                                                   nQVTRAW100::tStatus2& status)
    : engine_(engine)
{
    if (status.isFatal() || engine_ == nullptr) return;
    initialize(useDefaults, status);
}

void tStatusPushMemoryManager::initialize(bool useDefaults, nQVTRAW100::tStatus2& status)
{
    // The engine is disabled first, so it starts off while enabledGroups_ starts with no group
    // enabled.
    engine_->disable(&status);

    nQVMIRLS100::tStatus platform = nQVMIRLS100::makeShortStatus();
    lock_ = new (platform) tMIRLMutex(platform);
    // Folds any failure to create the mutex into the caller's status, which then stops
    // initialization.
    tStatusWrangler::fold(platform, status);
    if (status.isFatal()) return;

    const uint32_t groups = useDefaults ? kDefaultGroups : engine_->getGroupCount(&status);
    const uint32_t entries = useDefaults ? kDefaultEntriesPerGroup : engine_->getEntriesPerGroup(&status);
    if (status.isFatal()) return;
    // The engine reports its own geometry; a chip that claims more than the
    // endpoint's arrays hold would have the manager index past them.
    if (groups > kEndpointGroups || uint64_t{groups} * entries > kEndpointEntries) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.geometryBeyondEndpoint);
        return;
    }

    int32_t allocation = 0;
    // Allocates at least one count, so a zero-group geometry still gets a real array; groups_
    // stays 0 and checkGroup refuses every group.
    entryCounts_ = new (nQVMIRLS100::kAllocDefault, &allocation) uint32_t[groups == 0 ? 1 : groups];
    if (entryCounts_ == nullptr || allocation < 0) {
        nQVTRAW100::reportAt(status, allocation < 0 ? allocation : nQVTRAW100::kOutOfMemory,
                             kSites.countsNotAllocated);
        return;
    }
    for (uint32_t g = 0; g < groups; ++g) entryCounts_[g] = 0;
    groups_ = groups;
    entriesPerGroup_ = entries;
    // Each group takes 2 × entries words, and size_ is in bytes. For example, 4 groups of 8
    // entries give a stride of 16 words and a size of 4 × 4 × 16 = 256 bytes.
    stride_ = 2 * entries;
    size_ = groups * 4 * stride_;
}

tStatusPushMemoryManager::~tStatusPushMemoryManager()
{
    // The engine is disabled only if some group is still enabled. Errors go to a local status and
    // are dropped, since a destructor has nowhere to report them.
    if (enabledGroups_ != 0 && engine_ != nullptr) {
        nQVTRAW100::tStatus2 local;
        engine_->disable(&local);
    }
    delete lock_;
    delete[] entryCounts_;
    delete engine_;
}

bool tStatusPushMemoryManager::checkGroup(uint32_t group, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return false;
    // Valid groups run from 0 to groups_ - 1; the bitmask code elsewhere relies on this index.
    if (group >= groups_) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.badGroup);
        return false;
    }
    return true;
}

bool tStatusPushMemoryManager::checkTable(nQVTRAW100::tStatus2& status)
{
    // The acquire load pairs with setMemory's release store, so a reader that sees the pointer
    // also sees the zeroed table.
    if (std::atomic_ref<void*>(table_).load(std::memory_order_acquire) == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.noTable);
        return false;
    }
    return true;
}

// Performs no checks. Callers run checkGroup and checkTable first, and it returns the word at
// group × stride_.
volatile uint32_t* tStatusPushMemoryManager::groupWords(uint32_t group)
{
    void* table = std::atomic_ref<void*>(table_).load(std::memory_order_acquire);
    return static_cast<volatile uint32_t*>(table) + uint64_t{group} * stride_;
}

void tStatusPushMemoryManager::setMemory(tVOR3PageList* memory, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal() || memory == nullptr) return;
    // The chip writes the whole table from one bus address on: memory that
    // is smaller, or not contiguous that far, would take writes past its end.
    const tVOR3PageList::tPhysicalRange range = memory->getPhysicalAddress(0);
    // Only the first physical range is considered, since the chip writes the whole table from that
    // one bus address.
    if (range.length < size_) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.memoryTooSmall);
        return;
    }
    void* table = memory->mapToKernel(status);
    if (status.isFatal()) return;
    // Fresh pages hold whatever was there before; no group may be read as
    // pushed before the chip has written it.
    volatile uint32_t* words = static_cast<volatile uint32_t*>(table);
    // size_ is in bytes, so the table is cleared in size_ / 4 words.
    for (uint32_t w = 0; w < size_ / 4; ++w) words[w] = 0;
    memory_ = memory;
    // The pointer is published only after the clear and memory_ are stored, and only then is the
    // engine given the address.
    std::atomic_ref<void*>(table_).store(table, std::memory_order_release);
    const uint64_t address = range.address;
    // The 64-bit bus address goes to the engine as a high and a low 32-bit half.
    engine_->setTableAddress(static_cast<uint32_t>(address >> 32), static_cast<uint32_t>(address), &status);
}

tVOR3PageList* tStatusPushMemoryManager::getMemory(nQVTRAW100::tStatus2& status)
{
    return status.isFatal() ? nullptr : memory_;
}

void tStatusPushMemoryManager::addEntry(uint32_t group, uint32_t sizeCode, uint32_t address,
                                        nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    tLock hold(lock_);
    if (!checkGroup(group, status)) return;
    if ((enabledGroups_ & (1U << group)) != 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kInUse, kSites.addToEnabledGroup);
        return;
    }
    // The new entry takes index count. For example, count 2 writes entry 2 and then moves the
    // count to 3. The count advances only for a nonzero sizeCode and when the engine call
    // succeeds. A zero sizeCode is written without counting, and it is accepted silently even when
    // the group is full.
    const uint32_t count = entryCounts_[group];
    if (count < entriesPerGroup_) {
        engine_->setAccessTableEntry(group, entriesPerGroup_, count, sizeCode, address, &status);
        if (sizeCode != 0 && status.isNotFatal()) storeCount(entryCounts_[group], count + 1);
    } else if (sizeCode != 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kTableFull, kSites.groupFull);
    }
}

void tStatusPushMemoryManager::fillGroup(uint32_t group, uint32_t value, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    tLock hold(lock_);
    if (!checkGroup(group, status)) return;
    if ((enabledGroups_ & (1U << group)) != 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kInUse, kSites.fillEnabledGroup);
        return;
    }
    if (!checkTable(status)) return;
    volatile uint32_t* words = groupWords(group);
    // Fills words 0 through count + 2, that is the header up to the trailer, but never beyond the
    // group's stride. For example, count 3 fills words 0 to 5.
    const uint32_t last = entryCounts_[group] + 2;
    for (uint32_t w = 0; w <= last && w < stride_; ++w) words[w] = value;
}

void tStatusPushMemoryManager::enableGroup(uint32_t group, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    tLock hold(lock_);
    if (!checkGroup(group, status)) return;
    // Without a table the engine would write to bus address 0.
    if (!checkTable(status)) return;
    const uint32_t bit = 1U << group;
    const bool engineWasOff = enabledGroups_ == 0;
    // The first group to be enabled turns the engine on. Enabling a group that is already enabled
    // while others run is refused.
    if (engineWasOff) {
        engine_->enable(&status);
    } else if ((enabledGroups_ & bit) != 0) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kInUse, kSites.enableEnabledGroup);
        return;
    }
    enabledGroups_ |= bit;
    // The group is stopped, then polled until it is no longer busy or the polling timer expires,
    // and then started.
    engine_->stopGroup(group, &status);
    {
        tHardwarePollingTimer timer(&status);
        while (status.isNotFatal() && engine_->isGroupBusy(group, &status) && !timer.isTimeout()) {}
    }
    if (status.isNotFatal()) {
        engine_->startGroup(group, &status);
        return;
    }
    // The group never started: it is not left marked enabled, so that the
    // caller can enable it again, and the engine is not left running for it.
    enabledGroups_ &= ~bit;
    // Passes no status here, leaving the caller's status as the failure left it.
    if (enabledGroups_ == 0) engine_->disable(nullptr);
}

void tStatusPushMemoryManager::disableGroup(uint32_t group, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    tLock hold(lock_);
    if (!checkGroup(group, status)) return;
    const uint32_t bit = 1U << group;
    // Disabling a group that is not enabled does nothing. Otherwise the entry count is reset to 0,
    // so the group needs new addEntry calls before it is enabled again. Disabling the last enabled
    // group turns the engine off.
    if ((enabledGroups_ & bit) == 0) return;
    engine_->stopGroup(group, &status);
    storeCount(entryCounts_[group], 0);
    enabledGroups_ &= ~bit;
    if (enabledGroups_ == 0) engine_->disable(&status);
}

void tStatusPushMemoryManager::refuseFrame(uint32_t group, nQVTRAW100::tStatus2& status)
{
    if (checkGroup(group, status) && checkTable(status))
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.badGroup);
}

bool tStatusPushMemoryManager::readSnapshot(uint32_t group, uint32_t* destination, nQVTRAW100::tStatus2& status)
{
    uint32_t last = 0;
    const volatile uint32_t* words = snapshotFrame(group, last, status);
    if (words == nullptr) return false;
    // Trailer first, header last: the chip writes the header first and the
    // trailer last, so equal ends mean nothing between them changed.
    for (uint32_t w = last + 1; w-- > 0;) destination[w] = words[w];
    nQVMERLR100::nQVMIRL000::deviceLoadFence();
    return destination[0] == destination[last];
}

volatile uint32_t* tStatusPushMemoryManager::getGroupBase(uint32_t group, nQVTRAW100::tStatus2& status)
{
    if (!checkGroup(group, status) || !checkTable(status)) return nullptr;
    return groupWords(group);
}

volatile uint32_t* tStatusPushMemoryManager::getFirstDataWord(uint32_t group, nQVTRAW100::tStatus2& status)
{
    if (!checkGroup(group, status) || !checkTable(status)) return nullptr;
    return groupWords(group) + 1;
}

volatile uint32_t* tStatusPushMemoryManager::getTrailer(uint32_t group, nQVTRAW100::tStatus2& status)
{
    if (!checkGroup(group, status) || !checkTable(status)) return nullptr;
    // The trailer sits at word count + 2 of the group, using the count as last stored. For
    // example, a group with 3 entries has its trailer at word 5.
    return groupWords(group) + loadCount(entryCounts_[group]) + 2;
}

uint32_t tStatusPushMemoryManager::getGroupByteOffset(uint32_t group, nQVTRAW100::tStatus2& status)
{
    if (!checkGroup(group, status)) return 0;
    // Does not need a table, so it works before setMemory. For example, a stride of 16 words puts
    // group 2 at byte 128. A bad group also returns 0, which is group 0's offset.
    return group * stride_ * 4;
}

} // namespace nQVVOR3100

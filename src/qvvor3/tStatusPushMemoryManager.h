#pragma once
// One controller's status-push engine and the host table it writes: the
// table's geometry, the host memory for it, each group's access-table
// entries, groups started and stopped, and consistent snapshots of a group.
//
// Table layout, per group of n counted entries (stride words apart): word 0
// header, word 1 the engine's own word, words 2 to n + 1 the pushed values in
// access-table order, word n + 2 trailer. A copy is consistent when its
// trailer equals its header.
//
// Changes run under a recursive lock; snapshots and the address getters take
// none, the header/trailer rule stands in for one.

#include "qvmirl/protons/dma/deviceFences.h"
#include "qvmirl/quarks/synchronization/tMIRLMutex.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/iStatusPushEngine.h"
#include "qvvor3/tVOR3PageList.h"
#include "qvvor3/tVorEndpointRegMap.h"

#include <atomic>
#include <cstdint>

namespace nQVVOR3100 {

class tStatusPushMemoryManager {
public:
    static constexpr uint32_t kDefaultGroups = 11;
    static constexpr uint32_t kDefaultEntriesPerGroup = 8;

    tStatusPushMemoryManager(bool useDefaults, tVorEndpointRegMap* map, nQVTRAW100::tStatus2& status);
    // Takes ownership of the engine.
    tStatusPushMemoryManager(bool useDefaults, iStatusPushEngine* engine, nQVTRAW100::tStatus2& status);
    ~tStatusPushMemoryManager();
    tStatusPushMemoryManager(const tStatusPushMemoryManager&) = delete;
    tStatusPushMemoryManager& operator=(const tStatusPushMemoryManager&) = delete;

    uint32_t getSize() const { return size_; }
    uint32_t getGroupCount() const { return groups_; }
    uint32_t getEntriesPerGroup() const { return entriesPerGroup_; }

    void setMemory(tVOR3PageList* memory, nQVTRAW100::tStatus2& status);
    tVOR3PageList* getMemory(nQVTRAW100::tStatus2& status);

    void addEntry(uint32_t group, uint32_t sizeCode, uint32_t address, nQVTRAW100::tStatus2& status);
    void fillGroup(uint32_t group, uint32_t value, nQVTRAW100::tStatus2& status);
    void enableGroup(uint32_t group, nQVTRAW100::tStatus2& status);
    void disableGroup(uint32_t group, nQVTRAW100::tStatus2& status);

    // Copies words n + 2 down to 0 of the group; true when the copy is
    // consistent. A torn copy still fills the destination and answers false:
    // the caller reads again.
    bool readSnapshot(uint32_t group, uint32_t* destination, nQVTRAW100::tStatus2& status);
    // The same copy for a reader that knows its group's size: true, with the
    // words in destination, when the group holds Words - 3 entries and the
    // copy is consistent; otherwise false and destination untouched. The
    // words go straight from the table to destination, on the sample path.
    template <uint32_t Words>
    bool readSnapshotOf(uint32_t group, uint32_t (&destination)[Words], nQVTRAW100::tStatus2& status);

    volatile uint32_t* getGroupBase(uint32_t group, nQVTRAW100::tStatus2& status);
    volatile uint32_t* getFirstDataWord(uint32_t group, nQVTRAW100::tStatus2& status);
    volatile uint32_t* getTrailer(uint32_t group, nQVTRAW100::tStatus2& status);
    uint32_t getGroupByteOffset(uint32_t group, nQVTRAW100::tStatus2& status);

private:
    void initialize(bool useDefaults, nQVTRAW100::tStatus2& status);
    bool checkGroup(uint32_t group, nQVTRAW100::tStatus2& status);
    bool checkTable(nQVTRAW100::tStatus2& status);
    volatile uint32_t* groupWords(uint32_t group);
    // The group's words and the index of its trailer, or null (reported) when
    // the group cannot be copied.
    const volatile uint32_t* snapshotFrame(uint32_t group, uint32_t& trailer, nQVTRAW100::tStatus2& status);
    void refuseFrame(uint32_t group, nQVTRAW100::tStatus2& status);

    tVOR3PageList* memory_ = nullptr;   // not owned
    void* table_ = nullptr;
    iStatusPushEngine* engine_ = nullptr;   // owned
    uint32_t groups_ = 0;
    uint32_t entriesPerGroup_ = 0;
    uint32_t stride_ = 0;
    uint32_t size_ = 0;
    uint32_t enabledGroups_ = 0;
    tMIRLMutex* lock_ = nullptr;
    uint32_t* entryCounts_ = nullptr;
};

inline const volatile uint32_t* tStatusPushMemoryManager::snapshotFrame(uint32_t group, uint32_t& trailer,
                                                                      nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return nullptr;
    void* table = std::atomic_ref<void*>(table_).load(std::memory_order_acquire);
    if (group < groups_ && table != nullptr) {
        trailer = std::atomic_ref<uint32_t>(entryCounts_[group]).load(std::memory_order_relaxed) + 2;
        // A group too small for its frame: the copy would run into the next one.
        if (trailer < stride_) return static_cast<const volatile uint32_t*>(table) + uint64_t{group} * stride_;
    }
    refuseFrame(group, status);
    return nullptr;
}

template <uint32_t Words>
inline bool tStatusPushMemoryManager::readSnapshotOf(uint32_t group, uint32_t (&destination)[Words],
                                                     nQVTRAW100::tStatus2& status)
{
    static_assert(Words >= 3, "a copy holds a header, the engine's word and a trailer");
    uint32_t trailer = 0;
    const volatile uint32_t* words = snapshotFrame(group, trailer, status);
    if (words == nullptr || trailer != Words - 1) return false;
    // Trailer first, header last, as readSnapshot; the words wait in
    // registers until the ends are found equal.
    uint32_t copy[Words];
    for (uint32_t w = Words; w-- > 0;) copy[w] = words[w];
    nQVMERLR100::nQVMIRL000::deviceLoadFence();
    if (copy[0] != copy[Words - 1]) return false;
    // Word by word: merged into wider stores, the words would go through
    // the stack, and a wide load of words just stored one at a time waits
    // for those stores to drain.
    volatile uint32_t* out = destination;
    for (uint32_t w = 0; w < Words; ++w) out[w] = copy[w];
    return true;
}

} // namespace nQVVOR3100

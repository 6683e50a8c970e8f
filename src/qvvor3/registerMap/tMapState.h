#pragma once
// The run-time state every register map holds besides its register objects:
// the accessor it was given, the block base (non-zero only for an embedded
// timing engine) and one dirty flag per register id. Register objects reach
// the bus and their dirty flags through it. The flags themselves are the
// map's, sized by its register list.

#include "qvvor3/registerMap/tFieldTable.h"
#include "qvvor3/registerMap/tRegisterBase.h"

#include <cstdint>

namespace nQVVOR3100 {

template <const tMapInfo& kInfo>
class tMapState {
public:
    using tRegister = tRegisterBase<kInfo>;
    static constexpr uint32_t kIdMask = tFieldHandle::kIdMask;

    tMapState(const tMapState&) = delete;
    tMapState& operator=(const tMapState&) = delete;

    void markDirty(uint32_t id, nQVTRAW100::tStatus2* status)
    {
        if (holdsError(status) || !isKnownId(id, status, kInfo.lines.markDirty)) return;
        dirty_[id & kIdMask] = 1;
    }

    bool isDirty(uint32_t id, nQVTRAW100::tStatus2* status) const
    {
        if (holdsError(status) || !isKnownId(id, status, kInfo.lines.isDirty)) return false;
        return dirty_[id & kIdMask] != 0;
    }

    void markClean(uint32_t id, nQVTRAW100::tStatus2* status)
    {
        if (holdsError(status) || !isKnownId(id, status, kInfo.lines.markClean)) return;
        dirty_[id & kIdMask] = 0;
    }

    // For callers that issue the posting read after a batch of writes, or
    // write a direct register themselves.
    iVOR3BusAccessor* getBusAccessor() const { return accessor_; }

    // --- the path of the register objects (no checks: their ids are known) ---
    iVOR3BusAccessor* accessor() const { return accessor_; }
    // The bus offset of a register: block base + offset, summed at each access.
    uint32_t busAddress(uint32_t offset) const { return blockBase_ + offset; }
    uint8_t& dirtyFlag(uint32_t id) { return dirty_[id & kIdMask]; }
    // An array element's stored id is checked before it is used.
    bool isKnownId(uint32_t id, nQVTRAW100::tStatus2* status, uint32_t line) const
    {
        if ((id & kIdMask) < registerCount_) return true;
        reportCode(status, kBadIdOrField, kInfo.source, line);
        return false;
    }

protected:
    tMapState(uint8_t* dirtyFlags, uint32_t registerCount) : dirty_(dirtyFlags), registerCount_(registerCount) {}
    ~tMapState() = default;

    iVOR3BusAccessor* accessor_ = nullptr;
    uint32_t blockBase_ = 0;

private:
    uint8_t* dirty_;
    uint32_t registerCount_;
};

} // namespace nQVVOR3100

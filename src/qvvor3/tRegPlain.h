#pragma once
// A plain register: a soft copy and its owner, no register class, no virtual
// operations and no entry in the map's registerById. The map's own code moves
// it with the accessor's operations; the shared reset treats it as a shadowed
// register of its access kind. `kHasSoftCopy` false leaves only the owner.

#include "qvvor3/tFieldTable.h"
#include "qvvor3/tMapState.h"
#include "qvvor3/tRegisterRow.h"

#include <cstdint>
#include <type_traits>

namespace nQVVOR3100 {

struct tNoPlainSoftCopy {};

template <class tBase, tRegisterRow kRow, bool kHasSoftCopy = true>
class tRegPlain {
public:
    using tValue = tRegisterValue<kRow.width>;
    using tState = typename tBase::tState;
    static constexpr tRegisterRow kRegisterRow = kRow;
    static constexpr bool kWritable = isWritableAccess(kRow.access);

    static_assert(isShadowed(kRow.access), "a plain register is described by a shadowed access kind");

    tRegPlain() = default;
    tRegPlain(const tRegPlain&) = delete;
    tRegPlain& operator=(const tRegPlain&) = delete;

    tValue getRegister() const
        requires kHasSoftCopy
    {
        return softCopy_;
    }
    void setRegister(tValue value, nQVTRAW100::tStatus2* status)
        requires(kHasSoftCopy && kWritable)
    {
        if (holdsError(status) || value == softCopy_) return;
        softCopy_ = value;
        owner_->dirtyFlag(kRow.id) = 1;
    }
    tState* owner() const { return owner_; }

    void bindOwner(tState* owner) { owner_ = owner; }

    void resetStep(bool /*readBack*/, nQVTRAW100::tStatus2* status)
    {
        if constexpr (!kHasSoftCopy) {
            return;
        } else if constexpr (!kWritable) {
            softCopy_ = 0;
        } else {
            if constexpr (kRow.hasResetValue) setRegister(static_cast<tValue>(kRow.resetValue), status);
            owner_->markDirty(kRow.id, status);
        }
    }

private:
    [[no_unique_address]] std::conditional_t<kHasSoftCopy, tValue, tNoPlainSoftCopy> softCopy_{};
    tState* owner_ = nullptr;
};

} // namespace nQVVOR3100

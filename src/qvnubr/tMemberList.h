#pragma once
// The member list of a composite: pointers to members it does not own, the
// container's failed flag and the operations every composite shares.

#include "qvmirl/quarks/containers/tVector.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVNUBR100 {

template <typename tMember>
class tMemberList {
public:
    // -50352 when the list cannot grow.
    void appendMember(tMember* member, nQVTRAW100::tStatus2& status) { members_.append(member, status); }
    void clearMembers(nQVTRAW100::tStatus2& status)
    {
        if (status.isNotFatal()) members_.clear();
    }
    // -50175 when the count does not fit in 32 bits.
    uint32_t getMemberCount(nQVTRAW100::tStatus2& status) const
    {
        const std::size_t count = members_.size();
        if (count > UINT32_MAX) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kCountTooLarge);
        return static_cast<uint32_t>(count);
    }
    // An index past the end halts the system.
    tMember* getMember(uint32_t index) const { return members_[index]; }

protected:
    std::size_t count() const { return members_.size(); }
    bool listFailed() const { return members_.failed(); }

    nQVMIRLS100::tVector<tMember*> members_;
};

} // namespace nQVNUBR100

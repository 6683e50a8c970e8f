#pragma once
// The routing topography of the board: the class the routing library creates
// by the name the device node carries. Every object shares the module's one
// terminal table, decoded on the first acquire and freed on the last release.

#include "nQVTSK230/iReferenceCountingTopography.h"
#include "nQVVNT100/classRegistry.h"
#include "nQVVNT100/iCloneableExternalizable.h"
#include "nQVVNT100/tObject.h"

namespace nQVVNT100 {
class iExternalizer;
}

namespace nJORVMerl {

class tTopography : public nQVTSK230::iReferenceCountingTopography,
                    public nQVVNT100::iCloneableExternalizable,
                    public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID;
    static constexpr const char* kClassName = "nJORVMerl::tTopography";

    // Load: opens the terminal table's record and registers the class.
    static void initializeUnit();

    tTopography() = default;
    ~tTopography() override = default;

    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override;
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override;
    nQVVNT100::tClass* getClass(int32_t& status) override;
    nQVVNT100::tObject* ___VNTGetTObject() override { return this; }

    // A new topography (allocation flags 0); null when there is no memory.
    nQVVNT100::iCloneable* clone(int32_t& status) const;
    // The decoded terminal table; valid between acquire and release.
    nQVTSK210::tTopographyTable getTable() override;
    void acquire(nQVTRAW100::tStatus2& status) override;
    void release(nQVTRAW100::tStatus2& status) override;
    // A topography has nothing of its own to write or read.
    void writeTo(nQVVNT100::iExternalizer& externalizer, int32_t& status) const {}
    void readFrom(nQVVNT100::iExternalizer& externalizer, int32_t& status) {}
};

} // namespace nJORVMerl

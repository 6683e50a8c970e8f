#pragma once
// The chip resource library's filter-line resources: one per controller and
// kind (digital-input lines, trigger lines), built from a template that names
// the block's register map and the lines' starting filter settings.

#include "nQVVNT100/tObject.h"
#include "platformLayer/tSyncAtomicU32.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVVOR3R100 {

class tFilterLineResource : public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVVOR3R100::tFilterLineResource"};

    tFilterLineResource(const char* kind, tSyncAtomicU32* counter, void* map) : kind_(kind), counter_(counter), map_(map) {}

    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override
    {
        return &id == &___classID ? this : ___OBRLIXCast(id);
    }
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override
    {
        return &id == &___classID ? this : ___OBRLIXCast(id);
    }

    const char* kind() const { return kind_; }
    void* map() const { return map_; }
    tSyncAtomicU32* counter() const { return counter_; }

private:
    const char* kind_;
    tSyncAtomicU32* counter_;
    void* map_;
};

struct tDigitalInputFilterLineTemplate {
    const nQVVNT100::tClassID* templateClass;
    tSyncAtomicU32* counter;
    uint8_t filterSettings[32];
    void* digitalInputMap;
    uint8_t filterEnables[32];

    // Null, with -50352, when the resource cannot be allocated; null and
    // nothing built when the status holds an error.
    static tFilterLineResource* createResource(const tDigitalInputFilterLineTemplate& from,
                                               nQVTRAW100::tStatus2& status);
    static void destroyResource(tFilterLineResource* resource, nQVTRAW100::tStatus2& status);
};

struct tTriggerFilterLineTemplate {
    const nQVVNT100::tClassID* templateClass;
    tSyncAtomicU32* counter;
    uint8_t filterSettings[32];
    void* triggerMap;
    uint32_t flags;

    static tFilterLineResource* createResource(const tTriggerFilterLineTemplate& from, nQVTRAW100::tStatus2& status);
    static void destroyResource(tFilterLineResource* resource, nQVTRAW100::tStatus2& status);
};

inline nQVVNT100::tClassID kDigitalInputFilterLineTemplateClass{"nQVVOR3R100::tDigitalInputFilterLineTemplate"};
inline nQVVNT100::tClassID kTriggerFilterLineTemplateClass{"nQVVOR3R100::tTriggerFilterLineTemplate"};

} // namespace nQVVOR3R100

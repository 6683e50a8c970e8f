#pragma once
// The part every settings class that the object broker creates by name has in
// common: its registration at load, its create and destroy functions, its
// answers to identity casts, its class and its clone.
//
// A settings class derives from tRegisteredSettings<itself, its framework
// settings base> and declares its own identity and name:
//     class tFooSettings : public tRegisteredSettings<tFooSettings, nQVQEN110::tImmedDigSettings> {
//     public:
//         inline static nQVVNT100::tClassID ___classID{"nQVMERLR100::tFooSettings"};
//         static constexpr const char* kClassName = "nQVMERLR100::tFooSettings";
//         ...
//     };
// and lists &tFooSettings::initializeUnit with the unit's static initialisers.
// It keeps its own copy, comparison and externalization.

#include "nQVPLM100/tPrimitiveSettings.h"
#include "nQVVNT100/iCloneable.h"
#include "nQVVNT100/tClass.h"
#include "nQVVNT100/tObject.h"
#include "qvnubr/tClassRegistration.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLR100 {

template <class tDerived, class tSettingsBase>
class tRegisteredSettings : public virtual tSettingsBase, public virtual nQVVNT100::tObject {
public:
    // Registers the class with the broker at load (a static initialiser).
    static void initializeUnit()
    {
        registration_.registerClass(tDerived::kClassName, &createInstance, &destroyInstance, &tDerived::___classID);
    }
    static nQVVNT100::tObject* createInstance(int32_t& status)
    {
        return nQVNUBR100::createInstance<tDerived>(status);
    }
    static void destroyInstance(nQVVNT100::tObject* object, int32_t& status)
    {
        nQVNUBR100::deleteInstance(object, status);
    }

    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override
    {
        if (&id == &tDerived::___classID) return static_cast<tDerived*>(this);
        return tSettingsBase::staticIdentityCast(static_cast<tSettingsBase*>(this), id);
    }
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override
    {
        if (&id == &tDerived::___classID) return static_cast<const tDerived*>(this);
        return tSettingsBase::staticIdentityCast(static_cast<const tSettingsBase*>(this), id);
    }
    nQVVNT100::tClass* getClass(int32_t& status) override
    {
        nQVVNT100::tClass*& recorded = this->getTObjectClass(status);
        if (recorded == nullptr && status >= 0) recorded = registration_.get();
        return recorded;
    }
    nQVVNT100::tObject* ___VNTGetTObject() override { return this; }

    // A new object of the registered class holding the same settings; null
    // with -89000 when none could be made or cast. The creation reports on
    // its own status: the clone's code is -89000 whatever the allocator said.
    nQVVNT100::iCloneable* clone(int32_t* status) const
    {
        if (status != nullptr && *status < 0) return nullptr;
        nQVVNT100::tClass* ownClass = registration_.get();
        int32_t creation = 0;
        nQVVNT100::tObject* created = ownClass->newInstance(creation);
        auto* copy = nQVVNT100::identityCast<tDerived>(created);
        if (copy == nullptr) {
            nQVTRAW100::mergeIntegerStatus(status, nQVTRAW100::kBrokerCastFailed);
            if (created != nullptr) {
                // The delete function deletes only on a clean status: the
                // caller's now holds the failure.
                int32_t removal = 0;
                ownClass->deleteInstance(created, removal);
                nQVTRAW100::mergeIntegerStatus(status, removal);
            }
            return nullptr;
        }
        *copy = static_cast<const tDerived&>(*this);
        return static_cast<nQVVNT100::iCloneable*>(static_cast<nQVPLM100::tPrimitiveSettings*>(copy));
    }

private:
    // Module data from load to unload; it needs no construction.
    inline static nQVNUBR100::tClassRegistration registration_;
};

} // namespace nQVMERLR100

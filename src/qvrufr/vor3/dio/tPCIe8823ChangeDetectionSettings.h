#pragma once
// The change-detection settings object the framework fills, copies and writes
// out: the acquisition's configuration and the supervisor's connections. The
// object broker creates it by its class name.

#include "nQVPLM100/tPrimitiveSettings.h"
#include "nQVVNT100/iExternalizable.h"
#include "nQVVNT100/iInputExternalizer.h"
#include "nQVVNT100/iOutputExternalizer.h"
#include "nQVVNT100/tClass.h"
#include "nQVVNT100/tObject.h"
#include "qvrufr/vor3/dio/tChangeDetectionConfiguration.h"
#include "qvrufr/vor3/dio/tChangeDetectionConnections.h"

#include <cstdint>

namespace nQVMERLR100 {

class tPCIe8823ChangeDetectionSettings : public virtual nQVVNT100::iExternalizable,
                                         public virtual nQVPLM100::tPrimitiveSettings,
                                         public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLR100::tPCIe8823ChangeDetectionSettings"};
    static constexpr const char* kClassName = "nQVMERLR100::tPCIe8823ChangeDetectionSettings";

    static void initializeUnit();
    static nQVVNT100::tObject* createInstance(int32_t& status);
    static void destroyInstance(nQVVNT100::tObject* object, int32_t& status);

    tPCIe8823ChangeDetectionSettings() = default;
    tPCIe8823ChangeDetectionSettings(const tPCIe8823ChangeDetectionSettings& other);
    tPCIe8823ChangeDetectionSettings& operator=(const tPCIe8823ChangeDetectionSettings& other);
    ~tPCIe8823ChangeDetectionSettings() override = default;

    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override;
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override;
    nQVVNT100::tClass* getClass(int32_t& status) override;
    nQVVNT100::tObject* ___VNTGetTObject() override { return this; }

    // A new object of the registered class holding the same settings; null
    // with -89000 when none could be made.
    nQVVNT100::iCloneable* clone(int32_t* status) const;
    // Configuration, connections, then the base part.
    void readFrom(nQVVNT100::iInputExternalizer& input, int32_t* status);
    void writeTo(nQVVNT100::iOutputExternalizer& output, int32_t* status) const;

    tChangeDetectionConfiguration configuration;
    tChangeDetectionConnections connections;
};

} // namespace nQVMERLR100

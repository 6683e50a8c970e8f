#pragma once
// The abstract base of every register class of one map (the map's tRegister):
// the operations a caller may try on any register, each refusing by default.
// A register class overrides what its access kind allows.

#include "qvvor3/registerMapStatus.h"
#include "qvvor3/tMapInfo.h"
#include "qvvor3/tRegisterGroupLock.h"

#include <cstdint>

namespace nQVVOR3100 {

template <const tMapInfo& kInfo>
class tRegisterBase;
template <const tMapInfo& kInfo>
class tMapState;

// Registers of maps with register arrays can name their group lock; those of
// maps without arrays have no such operation.
template <const tMapInfo& kInfo, bool kGrouped = (kInfo.groupCount > 0)>
class tGroupLockSlot {
protected:
    ~tGroupLockSlot() = default;
};

template <const tMapInfo& kInfo>
class tGroupLockSlot<kInfo, true> {
public:
    virtual tRegisterGroupLock<tRegisterBase<kInfo>>* getLock() { return nullptr; }

protected:
    virtual ~tGroupLockSlot() = default;
};

template <const tMapInfo& kInfoRef>
class tRegisterBase : public tGroupLockSlot<kInfoRef> {
public:
    static constexpr const tMapInfo& kInfo = kInfoRef;
    // The map state its registers belong to.
    using tState = tMapState<kInfoRef>;

    // The lines the shape gives the refusing defaults.
    static constexpr uint32_t kFlushLine = 20, kRefreshLine = 25, kSetFieldLine = 32, kWriteFieldLine = 40,
                              kGetFieldLine = 46, kReadFieldLine = 53;
    static constexpr uint32_t kRefusedValue = 0xDEADBEEF;

    virtual ~tRegisterBase() = default;

    virtual void flush(nQVTRAW100::tStatus2* status, bool /*force*/) { refuse(status, kNotWritable, kFlushLine); }
    virtual void refresh(nQVTRAW100::tStatus2* status) { refuse(status, kNotReadable, kRefreshLine); }
    virtual void setField(uint32_t /*field*/, uint32_t /*value*/, nQVTRAW100::tStatus2* status)
    {
        refuse(status, kNotWritable, kSetFieldLine);
    }
    virtual void writeField(uint32_t /*field*/, uint32_t /*value*/, nQVTRAW100::tStatus2* status, bool /*force*/)
    {
        refuse(status, kNotWritable, kWriteFieldLine);
    }
    // The refusing getters answer 0xDEADBEEF whatever the status holds.
    virtual uint32_t getField(uint32_t /*field*/, nQVTRAW100::tStatus2* status)
    {
        refuse(status, kNotReadable, kGetFieldLine);
        return kRefusedValue;
    }
    virtual uint32_t readField(uint32_t /*field*/, nQVTRAW100::tStatus2* status)
    {
        refuse(status, kNotReadable, kReadFieldLine);
        return kRefusedValue;
    }
    virtual bool isWritable() const { return false; }
    virtual bool isReadable() const { return false; }

protected:
    tRegisterBase() = default;
    tRegisterBase(const tRegisterBase&) = delete;
    tRegisterBase& operator=(const tRegisterBase&) = delete;

    static void report(nQVTRAW100::tStatus2* status, int32_t code, uint32_t line)
    {
        reportCode(status, code, kInfo.source, line);
    }

private:
    static void refuse(nQVTRAW100::tStatus2* status, int32_t code, uint32_t line)
    {
        if (!holdsError(status)) report(status, code, line);
    }
};

} // namespace nQVVOR3100

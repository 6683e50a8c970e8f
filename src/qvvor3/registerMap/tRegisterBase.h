#pragma once
// What every register of a map shares: the abstract register base with its
// refusing defaults, the group lock of a register array and the group set of
// lockAll and unlockAll.

#include "qvvor3/registerMap/tMapInfo.h"

#include "platformLayer/iSync.h"

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace nQVVOR3100 {

// The lock of one register array: its group id, the platform lock object and
// the array's first element. Nothing in the system acquires it; a caller that
// wants to hold an array across several operations uses the map's lockAll.
template <class tRegister>
struct tRegisterGroupLock {
    uint32_t groupId = 0;          // 1 to the map's group count once initialised
    iSync* lockObject = nullptr;   // null when the platform could not open it
    tRegister* firstElement = nullptr;
};

// A plain lock ({1, 0, 0, 0, 0}); no error cell, so a failure is not reported
// and leaves the lock object null.
iSync* openRegisterGroupLockObject();
void closeRegisterGroupLockObject(iSync* lockObject);

// Selects register groups for a map's lockAll and unlockAll: one flag per
// group id, entry 0 belonging to no group.
template <uint32_t kGroupCount>
class tRegisterGroupSet {
public:
    tRegisterGroupSet() = default;

    // A list of group ids ended by 0: tRegisterGroupSet(1, 3, 0). An id beyond
    // the map's groups selects nothing rather than writing past the flags.
    template <class... tIds>
    explicit tRegisterGroupSet(uint32_t group, tIds... more)
    {
        for (uint32_t id : {group, static_cast<uint32_t>(more)...}) {
            if (id == 0) break;
            if (id <= kGroupCount) flag[id] = 1;
        }
    }

    bool selects(uint32_t group) const { return group <= kGroupCount && flag[group] != 0; }

    uint32_t flag[kGroupCount + 1] = {};
};

template <const tMapInfo& kInfo>
class tRegisterBase;
template <const tMapInfo& kInfo>
class tMapState;

// Registers of maps with register arrays can name their group lock; those of
// maps without arrays have no such operation.
template <const tMapInfo& kInfo, bool kGrouped = kInfo.registerArrays>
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

// The abstract base of every register class of one map (the map's tRegister):
// the operations a caller may try on any register, each refusing by default.
// A register class overrides what its access kind allows.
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
    // What refresh answers: the value it read, for the maps that say so.
    using tRefreshed = std::conditional_t<kInfoRef.refreshAnswersValue, uint32_t, void>;

    virtual tRefreshed refresh(nQVTRAW100::tStatus2* status)
    {
        refuse(status, kNotReadable, kRefreshLine);
        if constexpr (kInfoRef.refreshAnswersValue) return 0xFFFFFFFF;
    }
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

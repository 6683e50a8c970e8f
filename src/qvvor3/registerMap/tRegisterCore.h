#pragma once
// The register classes of a map: the full register made from a row and its
// field list, and the plain register built on the same soft-copy steps.

#include "qvvor3/registerMap/tFieldTable.h"
#include "qvvor3/registerMap/tMapState.h"
#include "qvvor3/registerMap/tRegisterList.h"

#include <cstdint>
#include <type_traits>

namespace nQVVOR3100 {

// One register class, made from its row and field list: the register
// operations of every access kind, written once. A map names its registers
//
//   using tMode_1_Register = tReg<tRegister, row(...), bit(1, 0), ...>;
//   using tSelect_t        = tRegElement<tRegister, elementRow(...), ...>;   (array elements)
//
// and derives from tRegCore / tRegElementCore only to add a typed field
// setter its table names.
//
// Every operation tests, in this order: a status that already holds an error
// (do nothing), an array element's stored id (-50003), the field number
// (-50003), the value's width (-50005); only then does it change the soft
// copy, the dirty flag or the bus. A refusal changes nothing.

// Where a register lives: a single register knows its address and id from
// its row; an array element holds them, with its group lock.
template <class tBase, bool kIsElement>
class tRegPlacement : public tBase {
public:
    using tState = typename tBase::tState;

protected:
    tState* owner_ = nullptr;
};

template <class tBase>
class tRegPlacement<tBase, true> : public tBase {
    static_assert(tBase::kInfo.registerArrays, "array elements belong to maps with register groups");

public:
    using tState = typename tBase::tState;
    using tLock = tRegisterGroupLock<tBase>;

    tLock* getLock() override { return lock_; }

protected:
    uint32_t address_ = 0xFFFFFFFF;
    uint32_t id_ = 0xFFFFFFFF;
    tState* owner_ = nullptr;
    tLock* lock_ = nullptr;
};

struct tNoSoftCopy {};

// The soft copy of a shadowed register and the two steps both register kinds
// take with it: a store that marks the register dirty only on a change (a
// repeated value costs no bus write), and the reset (a read-only soft copy
// becomes 0; a writable one takes its reset value through the register's own
// setRegister and is marked dirty).
template <tRegisterRow kRow>
class tSoftCopy {
public:
    using tValue = tRegisterValue<kRow.width>;

protected:
    template <class tState>
    void store(tValue value, tState* owner, uint32_t id)
    {
        if (value == softCopy_) return;
        softCopy_ = value;
        owner->dirtyFlag(id) = 1;
    }

    template <class tReg>
    static void resetSoftCopy(tReg& reg, nQVTRAW100::tStatus2* status)
    {
        if constexpr (!isWritableAccess(kRow.access)) {
            reg.softCopy_ = 0;
        } else {
            if constexpr (kRow.hasResetValue) reg.setRegister(static_cast<tValue>(kRow.resetValue), status);
            reg.owner()->markDirty(reg.id(), status);
        }
    }

    tValue softCopy_{};
};

template <class tBase, tRegisterRow kRow, bool kIsElement, tFieldSpec... kFields>
class tRegisterCore : public tRegPlacement<tBase, kIsElement>,
                      public std::conditional_t<isShadowed(kRow.access), tSoftCopy<kRow>, tNoSoftCopy> {
    using tPlacement = tRegPlacement<tBase, kIsElement>;
    friend class tSoftCopy<kRow>;

public:
    using tFields = tFieldTable<kRow, kFields...>;
    using tValue = typename tFields::tValue;
    using tState = typename tPlacement::tState;

    static constexpr tRegisterRow kRegisterRow = kRow;
    static constexpr bool kShadowed = isShadowed(kRow.access);
    static constexpr bool kReadable = isReadableAccess(kRow.access);
    static constexpr bool kWritable = isWritableAccess(kRow.access);
    static constexpr bool kElement = kIsElement;
    static constexpr tValue kAllOnes = static_cast<tValue>(~tValue{0});
    static constexpr uint32_t kAllOnes32 = 0xFFFFFFFF;
    // What the field getters answer for a refused field: all ones of the width.
    static constexpr uint32_t kRefusedFieldValue = static_cast<uint32_t>(kAllOnes);
    // What maskFor answers: the mask of the register width, or for the maps
    // that say so a 32-bit value, all ones on a refusal whatever the width.
    using tMask = std::conditional_t<tBase::kInfo.maskForAnswers32BitOnes && sizeof(tValue) <= 4, uint32_t, tValue>;
    static constexpr tMask kRefusedMask = static_cast<tMask>(~tMask{0});
    using tRefreshed = typename tBase::tRefreshed;

    static_assert(kRow.hasResetValue == false || kShadowed, "a direct register has no soft copy to reset");
    static_assert(kRow.hasResetValue == false || kWritable, "a read-only register resets to 0");
    static_assert((kRow.resetValue & ~kAllOnesOfWidth<kRow.width>) == 0, "reset value wider than its register");
    static_assert((kRow.commandBits & ~kAllOnesOfWidth<kRow.width>) == 0, "command bits outside the register");
    static_assert(kRow.commandBits == 0 || (kShadowed && kWritable), "only a flushed register has command bits");

    // --- identity ---
    uint32_t address() const
    {
        if constexpr (kIsElement) return this->address_;
        else return kRow.offset;
    }
    uint32_t id() const
    {
        if constexpr (kIsElement) return this->id_;
        else return kRow.id;
    }

    // --- static field tables ---
    static tMask maskFor(uint32_t field, nQVTRAW100::tStatus2* status)
    {
        if (holdsError(status)) return kRefusedMask;
        if (field >= tFields::kCount) {
            tBase::report(status, kBadIdOrField, lines().maskFor);
            return kRefusedMask;
        }
        return tFields::mask(field);
    }
    static uint32_t offsetFor(uint32_t field, nQVTRAW100::tStatus2* status)
    {
        if (holdsError(status)) return kAllOnes32;
        if (field >= tFields::kCount) {
            tBase::report(status, kBadIdOrField, offsetForLine(lines()));
            return kAllOnes32;
        }
        return tFields::shift(field);
    }

    // --- the soft copy ---
    tValue getRegister() const
        requires kShadowed
    {
        return this->softCopy_;
    }

    void setRegister(tValue value, nQVTRAW100::tStatus2* status)
        requires(kShadowed && kWritable)
    {
        if (holdsError(status) || !canAct(status, tBase::kInfo.lines.markDirty)) return;
        store(value);
    }

    // setRegister(values[i]) then flush(status, false) for each value in
    // turn, with the checks made and the register's place looked up once: a
    // value goes out when it changed the soft copy or the register was still
    // dirty, and an error status ends the run. For callers that write a
    // register step by step.
    void setAndFlushEach(const tValue* values, uint32_t count, nQVTRAW100::tStatus2* status)
        requires(kShadowed && kWritable)
    {
        if (count == 0 || holdsError(status) || !canAct(status, tBase::kInfo.lines.markDirty)) return;
        iVOR3BusAccessor* const accessor = this->owner_->accessor();
        const uint32_t busAddress = this->owner_->busAddress(address());
        uint8_t& dirty = this->owner_->dirtyFlag(id());
        for (uint32_t i = 0; i < count; ++i) {
            const tValue value = values[i];
            if (value != this->softCopy_) {
                this->softCopy_ = value;
                dirty = 1;
            } else if (dirty == 0) {
                continue;
            }
            tDirectIO<tValue>::busWrite(accessor, busAddress, value, status);
            if constexpr (kRow.commandBits != 0) this->softCopy_ = static_cast<tValue>(value & ~kRow.commandBits);
            if (holdsError(status)) return;
            dirty = 0;
        }
    }

    // A typed setter's rule: bits of the value beyond the field are dropped,
    // no range check; dirty only when the soft copy changes.
    template <uint32_t kField>
    void setFieldDroppingExcessBits(uint32_t value, nQVTRAW100::tStatus2* status)
        requires(kShadowed && kWritable && tFields::isDefined(kField))
    {
        if (holdsError(status) || !canAct(status, tBase::kInfo.lines.markDirty)) return;
        store(tFields::merged(this->softCopy_, kField, value));
    }

    // --- direct access ---
    void writeRegister(tValue value, nQVTRAW100::tStatus2* status)
        requires(!kShadowed && kWritable)
    {
        if (holdsError(status) || !canAct(status, tBase::kInfo.lines.markDirty)) return;
        busWrite(value, status);
    }

    tValue readRegister(nQVTRAW100::tStatus2* status)
        requires(!kShadowed && kReadable)
    {
        if (holdsError(status)) return kAllOnes;
        if (!canAct(status, tBase::kInfo.lines.markDirty)) return kAllOnes;
        return busRead(status);
    }

    // --- the register operations ---
    void flush(nQVTRAW100::tStatus2* status, bool force) override
    {
        if constexpr (kShadowed && kWritable) {
            if (holdsError(status) || !canAct(status, tBase::kInfo.lines.isDirty)) return;
            uint8_t& dirty = this->owner_->dirtyFlag(id());
            if (!force && dirty == 0) return;
            busWrite(this->softCopy_, status);
            if constexpr (kRow.commandBits != 0) this->softCopy_ = static_cast<tValue>(this->softCopy_ & ~kRow.commandBits);
            if (!holdsError(status)) dirty = 0;
        } else {
            tBase::flush(status, force);
        }
    }

    tRefreshed refresh(nQVTRAW100::tStatus2* status) override
    {
        if constexpr (kShadowed && kReadable) {
            if (holdsError(status)) {
                this->softCopy_ = kAllOnes;
            } else if (canAct(status, tBase::kInfo.lines.markDirty)) {
                this->softCopy_ = busRead(status);
            } else {
                if constexpr (!std::is_void_v<tRefreshed>) return kAllOnes;
                else return;
            }
            if constexpr (!std::is_void_v<tRefreshed>) return this->softCopy_;
        } else {
            return tBase::refresh(status);
        }
    }

    void setField(uint32_t field, uint32_t value, nQVTRAW100::tStatus2* status) override
    {
        if constexpr (kShadowed) {
            if (holdsError(status) || !canAct(status, tBase::kInfo.lines.markDirty)) return;
            if (!acceptsField(field, value, status, setFieldCheckLine<tFields>(lines(), field),
                              setFieldUndefinedLine<tFields>(lines()))) return;
            const tValue merged = mergedInto(this->softCopy_, field, value);
            if constexpr (kWritable) store(merged);
            else this->softCopy_ = merged;   // a read-only soft copy changes, nothing becomes dirty
        } else {
            tBase::setField(field, value, status);
        }
    }

    void writeField(uint32_t field, uint32_t value, nQVTRAW100::tStatus2* status, bool force) override
    {
        if constexpr (kWritable) {
            if (holdsError(status) || !canAct(status, tBase::kInfo.lines.markDirty)) return;
            if (!acceptsField(field, value, status, writeFieldCheckLine<tFields>(lines(), field),
                              writeFieldUndefinedLine<tFields>(lines()))) return;
            if constexpr (kShadowed) {
                if (field == 0) {
                    const tValue whole = static_cast<tValue>(value);
                    const bool changed = whole != this->softCopy_;
                    this->softCopy_ = whole;
                    flush(status, force || changed);
                } else {
                    store(mergedInto(this->softCopy_, field, value));
                    flush(status, force);
                }
            } else {
                // Only the field's bits go out; a field write never repeats another.
                busWrite(mergedInto(tValue{0}, field, value), status);
            }
        } else {
            tBase::writeField(field, value, status, force);
        }
    }

    uint32_t getField(uint32_t field, nQVTRAW100::tStatus2* status) override
    {
        if constexpr (kShadowed) {
            if (holdsError(status)) return kAllOnes32;
            if (!tFields::isDefined(field)) {
                tBase::report(status, kBadIdOrField, lines().getFieldUndefined);
                return kRefusedFieldValue;
            }
            return fieldOf(this->softCopy_, field);
        } else {
            return tBase::getField(field, status);
        }
    }

    uint32_t readField(uint32_t field, nQVTRAW100::tStatus2* status) override
    {
        if constexpr (kShadowed || kReadable) {
            if (holdsError(status)) return kAllOnes32;
            if (!tFields::isDefined(field)) {
                tBase::report(status, kBadIdOrField, lines().readFieldUndefined);
                return kRefusedFieldValue;
            }
            if constexpr (!kShadowed) {
                if (!canAct(status, tBase::kInfo.lines.markDirty)) return kRefusedFieldValue;
                return fieldOf(busRead(status), field);
            } else {
                if constexpr (kReadable) {
                    if (!canAct(status, tBase::kInfo.lines.markDirty)) return kRefusedFieldValue;
                    refresh(status);
                }
                return fieldOf(this->softCopy_, field);   // a write-only register answers from its soft copy
            }
        } else {
            return tBase::readField(field, status);
        }
    }

    bool isWritable() const override { return kWritable; }
    bool isReadable() const override { return kReadable; }

    // --- the map's lifecycle steps ---
    void bindOwner(tState* owner) { this->owner_ = owner; }

    void place(uint32_t address, uint32_t id, tRegisterGroupLock<tBase>* lock)
        requires kIsElement
    {
        this->address_ = address;
        this->id_ = id;
        this->lock_ = lock;
    }

    // One step of the map's reset. A read-back map takes every step, also
    // once the status holds an error: a register that was still to be read
    // then holds all ones (refresh on an error status) and stays clean.
    void resetStep([[maybe_unused]] bool readBack, nQVTRAW100::tStatus2* status)
    {
        if constexpr (kShadowed) {
            if constexpr (kReadable && kWritable) {
                if (readBack) {
                    refresh(status);
                    this->owner_->markDirty(id(), status);
                    return;
                }
            }
            if (holdsError(status)) return;
            tSoftCopy<kRow>::resetSoftCopy(*this, status);
        }
    }

    tState* owner() const { return this->owner_; }

protected:
    tRegisterCore() = default;
    ~tRegisterCore() override = default;

private:
    void store(tValue value) { tSoftCopy<kRow>::store(value, this->owner_, id()); }

    // A register of a map that was never bound to an accessor (a timing
    // engine whose outer map did not initialise it), or an array element
    // before the map placed it, is refused before anything changes.
    bool canAct(nQVTRAW100::tStatus2* status, uint32_t line) const
    {
        if (this->owner_->accessor() == nullptr) {
            tBase::report(status, kBadIdOrField, line);
            return false;
        }
        if constexpr (kIsElement) return this->owner_->isKnownId(this->id_, status, line);
        else return true;
    }

    static bool acceptsField(uint32_t field, uint32_t value, nQVTRAW100::tStatus2* status, uint32_t checkLine,
                             uint32_t undefinedLine)
    {
        if (!tFields::isDefined(field)) {
            tBase::report(status, kBadIdOrField, undefinedLine);
            return false;
        }
        if (!tFields::fits(field, value)) {
            tBase::report(status, kValueTooWide, checkLine);
            return false;
        }
        return true;
    }

    static tValue mergedInto(tValue base, uint32_t field, uint32_t value)
    {
        if (field == 0) return static_cast<tValue>(value);
        return tFields::merged(base, field, value);
    }

    static uint32_t fieldOf(tValue value, uint32_t field)
    {
        if (field == 0) return static_cast<uint32_t>(value);
        return static_cast<uint32_t>((value & tFields::mask(field)) >> tFields::shift(field));
    }

    void busWrite(tValue value, nQVTRAW100::tStatus2* status)
    {
        tDirectIO<tValue>::busWrite(this->owner_->accessor(), this->owner_->busAddress(address()), value, status);
    }
    tValue busRead(nQVTRAW100::tStatus2* status)
    {
        return tDirectIO<tValue>::busRead(this->owner_->accessor(), this->owner_->busAddress(address()), status);
    }

    static uint64_t wideMaskFor(uint32_t field, nQVTRAW100::tStatus2* status) { return maskFor(field, status); }

    // The lines of this class in its map's report-line table.
    static constexpr tReportLines lines() { return reportLinesOf<tBase::kInfo, tRegisterCore, kRow.id, kIsElement>(); }


public:
    // This class's entry in the map's kFieldDescriptorById.
    static constexpr tFieldDescriptor kFieldDescriptor{&wideMaskFor, &offsetFor};
};

// A register class with nothing of its own beyond its row.
template <class tCore>
class tFinal final : public tCore {};

// The register class of a row, and the same open for a derived class that
// adds a typed field setter.
template <class tBase, tRegisterRow kRow, tFieldSpec... kFields>
using tReg = tFinal<tRegisterCore<tBase, kRow, false, kFields...>>;

template <class tBase, tRegisterRow kRow, tFieldSpec... kFields>
using tRegCore = tRegisterCore<tBase, kRow, false, kFields...>;

// The class of an array's elements, closed and open.
template <class tBase, tRegisterRow kRow, tFieldSpec... kFields>
using tRegElement = tFinal<tRegisterCore<tBase, kRow, true, kFields...>>;

template <class tBase, tRegisterRow kRow, tFieldSpec... kFields>
using tRegElementCore = tRegisterCore<tBase, kRow, true, kFields...>;

// A plain register: a soft copy and its owner, no register class, no virtual
// operations and no entry in the map's registerById. The map's own code moves
// it with the accessor's operations; the map's reset takes the soft-copy reset
// step of the full registers. `kHasSoftCopy` false leaves only the owner.
template <class tBase, tRegisterRow kRow, bool kHasSoftCopy = true>
class tRegPlain : public std::conditional_t<kHasSoftCopy, tSoftCopy<kRow>, tNoSoftCopy> {
    friend class tSoftCopy<kRow>;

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
        return this->softCopy_;
    }
    void setRegister(tValue value, nQVTRAW100::tStatus2* status)
        requires(kHasSoftCopy && kWritable)
    {
        if (holdsError(status)) return;
        this->store(value, owner_, kRow.id);
    }
    tState* owner() const { return owner_; }
    static constexpr uint32_t id() { return kRow.id; }

    void bindOwner(tState* owner) { owner_ = owner; }

    void resetStep(bool /*readBack*/, nQVTRAW100::tStatus2* status)
    {
        if (holdsError(status)) return;
        if constexpr (kHasSoftCopy) tSoftCopy<kRow>::resetSoftCopy(*this, status);
    }

private:
    tState* owner_ = nullptr;
};

} // namespace nQVVOR3100

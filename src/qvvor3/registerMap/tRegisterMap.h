#pragma once

#include "qvvor3/registerMap/tRegisterCore.h"
#include "qvvor3/registerMap/tRegisterList.h"

#include "platformLayer/ssHalt.h"

#include <array>
#include <cstdint>
#include <tuple>
#include <type_traits>

namespace nQVVOR3100 {

// The register-map shape, once for every block map.
//
// A map file is the hardware's register table and nothing else. It declares a
// table struct and derives the map from tRegisterMap over it:
//
//   struct tFooTable {
//       static constexpr tMapInfo kInfo{.source = "qvvor3/tFoo", .blockSize = 0x10};
//       using tRegister = tRegisterBase<kInfo>;
//       enum tId : uint32_t { kFoo_Status_Register, kFoo_Mode_Register, kFoo_Entry_0 };
//
//       //                                          tId                    offset width access
//       using tFoo_Status_Register = tReg<tRegister, row(kFoo_Status_Register, 0x00, 32, kShadowedReadOnly).sharesOffset(),
//                                         bits(1, 0, 15)>;
//       using tFoo_Mode_Register   = tReg<tRegister, row(kFoo_Mode_Register,   0x00, 32, kShadowedWriteOnly).sharesOffset().resetTo(0),
//                                         bit(1, 0), noBits(2), bits(3, 4, 6)>;
//       using tFoo_Entry_t         = tRegElement<tRegister, elementRow(16, kShadowedWriteOnly), bitRun(1, 4, 0)>;
//
//       using tRegisters = tRegisterList<tFoo_Status_Register, tFoo_Mode_Register,
//                                        tRegArray<tFoo_Entry_t, arrayRow(kFoo_Entry_0, 4, 0x08, 2, 1)>>;
//
//       static constexpr tLinesOf kReportLines[] = {
//           {kFoo_Mode_Register, {.setFieldFirst = 120, .getFieldUndefined = 150, .maskFor = 90}},
//       };
//   };
//   template <> struct tTableOf<tFooTable::kInfo> { using type = tFooTable; };   (with kReportLines)
//   class tFoo final : public tRegisterMap<tFooTable> { public: using tRegisterMap::tRegisterMap; };
//
// Rows: row(tId, offset, width, access) with the deviations the table names
// appended (.resetTo(v), .clearsAfterWrite(bits), .sharesOffset(), .unaligned(),
// .fieldsOverlap(), .fieldZeroRefused()). Fields: the field lines of
// tRegisterRow.h, in the table's order; a number without bits is written
// noBits(n). Arrays: an element class tRegElement<tRegister,
// elementRow(width, access), fields...> and, in the list, tRegArray<element,
// arrayRow(first id, count, base, stride, group)>; arrays with identical
// elements share one element class. kInfo.registerArrays says the list has
// arrays; the number of registers and of groups comes from the list. Plain
// registers: tRegPlain<tRegister, row(...)>. An embedded timing engine:
// `using tEmbeddedTimer = tOutTimer; static constexpr uint32_t
// kEmbeddedTimerBase = 0x34;` in the table. A timing engine itself says
// `.embeddable = true` in kInfo. A map whose reset reads its read/write
// registers back says `.readBackReset = true`; one whose lockAll takes a
// further, unused argument says `.lockAllTakesSpareArgument = true`; one whose
// refresh answers the value it read says `.refreshAnswersValue = true`; one
// whose maskFor answers refusals with the 32-bit all ones says
// `.maskForAnswers32BitOnes = true`. Source lines of the reports, where the
// table gives them: kReportLines at the end of the table, keyed by register id
// (an array by its first id), the lines that follow by rule derived in
// tFieldTable.h; kInfo.lines for the map-level operations; every report names
// kInfo.source. The map's .cpp holds `template class tRegisterMap<tFooTable>;`,
// its header the matching `extern template`, so the shared code is compiled
// once per map.
//
// Masks, shifts, the per-id tables, flush, refresh, the field operations and
// every refusal (-50003, -50005, -50009, -50012) come from here and from
// tRegisterCore.h; the compile-time checks of tFieldTable.h and tRegisterList.h
// hold the table to itself. A register class with a typed field setter
// derives from tRegCore (or tRegElementCore) and adds that one member.
//
// Users reach registers as map.reg<tFoo::tFoo_Mode_Register>() and array
// elements by the array's first id: map.element<tFoo::kFoo_Entry_0>(i) (a
// constant index) or map.elementAt<tFoo::kFoo_Entry_0>(i, status) (a computed
// one: -50003 beyond the array; elementAt<...>(group, entriesPerGroup, slot,
// status) for arrays laid out in groups). The element class names the array
// too (element<tFoo::tFoo_Entry_t>(i)) while no other array shares it.
// Maps take no locks and never issue the posting read: a caller writing a
// batch of registers ends it with getBusAccessor()->flush(status).

template <class tList>
struct tRegisterStorage;

template <class... tEntries>
struct tRegisterStorage<tRegisterList<tEntries...>> {
    using type = std::tuple<tEntries...>;
};

struct tNoEmbeddedTimer {};

template <class tTable>
class tRegisterMap : public tTable, public tMapState<tTable::kInfo> {
public:
    static constexpr const tMapInfo& kInfo = tTable::kInfo;
    using tState = tMapState<tTable::kInfo>;
    using tRegister = tRegisterBase<tTable::kInfo>;
    using tRegisterGroupLock = nQVVOR3100::tRegisterGroupLock<tRegister>;

private:
    using tList = typename tTable::tRegisters;
    using tTables = tListTables<tList>;
    using tStorage = typename tRegisterStorage<tList>::type;
    static constexpr bool kHasTimer = requires { typename tTable::tEmbeddedTimer; };

    static_assert(tTables::check(kInfo.blockSize, kInfo.registerArrays));

public:
    // Register ids run 0 to kRegisterCount - 1, array elements included; one
    // group per register array.
    static constexpr uint32_t kRegisterCount = tTables::kRegisterCount;
    static constexpr uint32_t kGroupCount = tTables::kGroupCount;
    using tRegisterGroupSet = nQVVOR3100::tRegisterGroupSet<kGroupCount>;

private:
    static constexpr uint32_t kCount = kRegisterCount;
    static constexpr uint32_t kGroups = kGroupCount;

    static consteval auto timerSlotType()
    {
        if constexpr (kHasTimer) return std::type_identity<typename tTable::tEmbeddedTimer>{};
        else return std::type_identity<tNoEmbeddedTimer>{};
    }
    using tTimerSlot = typename decltype(timerSlotType())::type;

    static consteval bool timerFits()
    {
        if constexpr (kHasTimer) {
            nTableCheck::require(tTable::kEmbeddedTimerBase + tTimerSlot::kInfo.blockSize <= kInfo.blockSize,
                                 nTableCheck::embeddedTimerDoesNotFitItsBlock);
        }
        return true;
    }
    static_assert(timerFits());

    static consteval bool reportLinesHold()
    {
        using namespace nTableCheck;
        if constexpr (requires { tTable::kReportLines; }) {
            if constexpr (!requires { typename tTableOf<tTable::kInfo>::type; }) {
                reportLinesTableNotNamed();
            } else if constexpr (!std::is_same_v<typename tTableOf<tTable::kInfo>::type, tTable>) {
                reportLinesTableNotNamed();
            }
            std::array<bool, tTables::kRegisterCount> named{};
            for (const tLinesOf& entry : tTable::kReportLines) {
                require(entry.id < tTables::kRegisterCount && tTables::kById.linesKey[entry.id] && !named[entry.id],
                        reportLinesNameNoRegister);
                named[entry.id] = true;
            }
        }
        return true;
    }
    static_assert(reportLinesHold());

public:
    // The per-id tables: offsets (for a timing engine, relative to its block
    // base), widths in bits, and each id's field descriptor.
    static constexpr std::array<uint32_t, kCount> kAddressById = tTables::kById.address;
    static constexpr std::array<uint32_t, kCount> kWidthById = tTables::kById.width;
    static constexpr std::array<const tFieldDescriptor*, kCount> kFieldDescriptorById = tTables::kById.descriptor;

    // Builds the map over the block's accessor (not owned), then initialises
    // and resets it. No bus access.
    tRegisterMap(iVOR3BusAccessor* accessor, nQVTRAW100::tStatus2* status) : tState(dirty_, kCount)
    {
        construct();
        this->accessor_ = accessor;
        initialize(status);
    }

    // A timing engine as an outer map's member: inert until the outer map's
    // initialisation binds it.
    tRegisterMap()
        requires(kInfo.embeddable)
        : tState(dirty_, kCount)
    {
        construct();
    }

    virtual ~tRegisterMap()
    {
        if constexpr (kGroups > 0) {
            for (uint32_t g = kGroups; g >= 1; --g) closeRegisterGroupLockObject(locks_[g - 1].lockObject);
        }
    }

    tRegisterMap(const tRegisterMap&) = delete;
    tRegisterMap& operator=(const tRegisterMap&) = delete;

    // Binds a timing engine to the outer block's accessor and block base (kept
    // even when the status holds an error), then initialises it.
    void initialize(iVOR3BusAccessor* accessor, uint32_t blockBase, nQVTRAW100::tStatus2* status)
        requires(kInfo.embeddable)
    {
        this->accessor_ = accessor;
        this->blockBase_ = blockBase;
        initialize(status);
    }

    void initialize(nQVTRAW100::tStatus2* status)
    {
        if (holdsError(status)) return;
        if constexpr (kHasTimer) timer_.initialize(this->accessor_, tTable::kEmbeddedTimerBase, status);
        placeArrays();
        uint32_t id = 0;
        forEachObject([&](auto& object) {
            if constexpr (std::is_base_of_v<tRegister, std::remove_reference_t<decltype(object)>>) {
                this->registerById[id] = &object;
            }
            ++id;
        });
        for (uint32_t i = 0; i < kCount; ++i) dirty_[i] = 0;
        reset(status);
    }

    // Soft copies to their reset state, every writable register dirty; one
    // step per register in tId order, stopping at the first error. No bus
    // access, except the read-back of a map that says so; such a map gives
    // the read/write registers it did not read all ones after an error.
    void reset(nQVTRAW100::tStatus2* status)
    {
        forEachObject([&](auto& object) {
            if (holdsError(status) && !kInfo.readBackReset) return;
            object.resetStep(kInfo.readBackReset, status);
        });
    }

    // The offset of an id (relative to the block base of a timing engine).
    uint32_t addressFor(uint32_t id, nQVTRAW100::tStatus2* status) const
    {
        if (holdsError(status) || !this->isKnownId(id, status, kInfo.lines.addressFor)) return 0xFFFFFFFF;
        return kAddressById[id & tState::kIdMask];
    }

    // The field-handle operations: the register of the handle's id, with the
    // handle's field number.
    void setField(uint32_t handle, uint32_t value, nQVTRAW100::tStatus2* status)
    {
        if (holdsError(status)) return;
        if (tRegister* r = registerOfHandle(handle, status, kInfo.lines.setField)) {
            r->setField(tFieldHandle::fieldOf(handle), value, status);
        }
    }

    // Without a force argument (the board-services form) the write is not forced.
    void writeField(uint32_t handle, uint32_t value, nQVTRAW100::tStatus2* status, bool force = false)
    {
        if (holdsError(status)) return;
        if (tRegister* r = registerOfHandle(handle, status, kInfo.lines.writeField)) {
            r->writeField(tFieldHandle::fieldOf(handle), value, status, force);
        }
    }

    // Acquires the selected group locks, ascending group id, waiting without
    // limit; unlockAll releases them, descending. The status is not tested
    // first, so a release always matches an acquire; a lock object that the
    // platform could not open is skipped and reported.
    void lockAll(const tRegisterGroupSet& set, nQVTRAW100::tStatus2* status)
        requires(kGroups > 0 && !kInfo.lockAllTakesSpareArgument)
    {
        acquireGroups(set, status);
    }

    void lockAll(const tRegisterGroupSet& set, uint32_t /*spare*/, nQVTRAW100::tStatus2* status)
        requires(kGroups > 0 && kInfo.lockAllTakesSpareArgument)
    {
        acquireGroups(set, status);
    }

    void unlockAll(const tRegisterGroupSet& set, nQVTRAW100::tStatus2* status)
        requires(kGroups > 0)
    {
        for (uint32_t g = kGroups; g >= 1; --g) {
            if (!set.selects(g)) continue;
            if (iSync* lock = lockObjectOf(g, status)) lock->release(0);
        }
    }

    const tRegisterGroupLock& groupLock(uint32_t group) const
        requires(kGroups > 0)
    {
        if (group < 1 || group > kGroups) ssHalt();
        return locks_[group - 1];
    }

    // The register object of each id; null for an id without register class.
    tRegister* registerById[kCount] = {};

    // --- reaching the register objects ---
    template <class tReg>
    tReg& reg()
    {
        return std::get<tReg>(registers_);
    }

    // An array is named by the register id of its first element
    // (element<tFoo::kFoo_Entry_0>(i)); the name of its element class serves
    // too while that class belongs to one array only.
    template <uint32_t kFirstId>
    static constexpr uint32_t elementCount()
    {
        return std::tuple_element_t<arrayIndexOf<kFirstId>(), tStorage>::kArrayRow.count;
    }
    template <class tElement>
    static constexpr uint32_t elementCount()
    {
        return elementCount<firstIdOf<tElement>()>();
    }

    // An element by an index the caller knows to be inside the array; an
    // index beyond it halts, as a container index does.
    template <uint32_t kFirstId>
    auto& element(uint32_t index)
    {
        if (index >= elementCount<kFirstId>()) ssHalt();
        return std::get<arrayIndexOf<kFirstId>()>(registers_)[index];
    }
    template <class tElement>
    tElement& element(uint32_t index)
    {
        return element<firstIdOf<tElement>()>(index);
    }

    // An element by a computed index (one that comes from the hardware): an
    // index beyond the array is refused with -50003 and answers null.
    template <uint32_t kFirstId>
    auto* elementAt(uint32_t index, nQVTRAW100::tStatus2* status)
    {
        return elementAt<kFirstId>(0, elementCount<kFirstId>(), index, status);
    }
    template <class tElement>
    tElement* elementAt(uint32_t index, nQVTRAW100::tStatus2* status)
    {
        return elementAt<firstIdOf<tElement>()>(index, status);
    }

    // An element of an array laid out in groups of equal size, at group x
    // entriesPerGroup + slot, where the group count and size come from the
    // hardware: a slot outside its group (it would overwrite the next group's
    // elements) or an index beyond the array is refused with -50003 and
    // answers null. The index is formed in 64 bits, so a large product cannot
    // wrap back into the array.
    template <uint32_t kFirstId>
    auto* elementAt(uint32_t group, uint32_t entriesPerGroup, uint32_t slot, nQVTRAW100::tStatus2* status)
    {
        using tElement = typename std::tuple_element_t<arrayIndexOf<kFirstId>(), tStorage>::tElementClass;
        if (holdsError(status)) return static_cast<tElement*>(nullptr);
        const uint64_t index = uint64_t{group} * entriesPerGroup + slot;
        if (slot >= entriesPerGroup || index >= elementCount<kFirstId>()) {
            reportCode(status, kBadIdOrField, kInfo.source, 0);
            return static_cast<tElement*>(nullptr);
        }
        return &std::get<arrayIndexOf<kFirstId>()>(registers_)[static_cast<uint32_t>(index)];
    }
    template <class tElement>
    tElement* elementAt(uint32_t group, uint32_t entriesPerGroup, uint32_t slot, nQVTRAW100::tStatus2* status)
    {
        return elementAt<firstIdOf<tElement>()>(group, entriesPerGroup, slot, status);
    }

    tTimerSlot& timer()
        requires kHasTimer
    {
        return timer_;
    }

private:
    template <uint32_t kFirstId>
    static consteval std::size_t arrayIndexOf()
    {
        return arrayIndexIn<kFirstId>(static_cast<tList*>(nullptr));
    }
    template <uint32_t kFirstId, class... tEntries>
    static consteval std::size_t arrayIndexIn(tRegisterList<tEntries...>*)
    {
        constexpr bool matches[] = {false, (tListEntry<tEntries>::kIsArray && tListEntry<tEntries>::kFirstId == kFirstId)...};
        for (std::size_t i = 0; i < sizeof...(tEntries); ++i) {
            if (matches[i + 1]) return i;
        }
        nTableCheck::noArrayStartsAtThisId();
        return 0;
    }
    template <class tElement>
    static consteval uint32_t firstIdOf()
    {
        return firstIdIn<tElement>(static_cast<tList*>(nullptr));
    }
    template <class tElement, class... tEntries>
    static consteval uint32_t firstIdIn(tRegisterList<tEntries...>*)
    {
        constexpr bool matches[] = {false, isArrayOf<tEntries, tElement>()...};
        constexpr uint32_t firstIds[] = {0, tListEntry<tEntries>::kFirstId...};
        uint32_t found = 0;
        std::size_t hits = 0;
        for (std::size_t i = 0; i < sizeof...(tEntries); ++i) {
            if (matches[i + 1]) {
                found = firstIds[i + 1];
                ++hits;
            }
        }
        if (hits != 1) nTableCheck::elementClassNotInExactlyOneArray();
        return found;
    }
    template <class tEntry, class tElement>
    static constexpr bool isArrayOf()
    {
        if constexpr (tListEntry<tEntry>::kIsArray) return std::is_same_v<typename tEntry::tElementClass, tElement>;
        else return false;
    }

    template <class tVisit>
    void forEachObject(tVisit&& visit)
    {
        std::apply(
            [&](auto&... entries) {
                (tListEntry<std::remove_reference_t<decltype(entries)>>::forEachObject(entries, visit), ...);
            },
            registers_);
    }

    // Owners at construction, so that no register object ever has a null one;
    // then the group locks, in group order.
    void construct()
    {
        forEachObject([&](auto& object) { object.bindOwner(this); });
        if constexpr (kGroups > 0) {
            for (uint32_t g = 1; g <= kGroups; ++g) locks_[g - 1].lockObject = openRegisterGroupLockObject();
        }
    }

    void placeArrays()
    {
        std::apply(
            [&](auto&... entries) {
                auto place = [&]<class tEntry>(tEntry& entry) {
                    using tInfo = tListEntry<tEntry>;
                    if constexpr (tInfo::kIsArray) {
                        constexpr tArrayRow a = tEntry::kArrayRow;
                        tRegisterGroupLock& lock = locks_[a.group - 1];
                        lock.groupId = a.group;
                        lock.firstElement = &entry.elements_[0];
                        for (uint32_t i = 0; i < a.count; ++i) {
                            entry.elements_[i].place(a.base + i * a.stride, a.firstId + i, &lock);
                        }
                    }
                };
                (place(entries), ...);
            },
            registers_);
    }

    tRegister* registerOfHandle(uint32_t handle, nQVTRAW100::tStatus2* status, uint32_t line)
    {
        // Bounded by the array itself (the map's register count is the same
        // number), so the compiler sees the index stay inside it.
        const uint32_t id = tFieldHandle::idOf(handle);
        tRegister* r = id < std::size(registerById) ? registerById[id] : nullptr;
        if (r == nullptr) reportCode(status, kBadIdOrField, kInfo.source, line);
        return r;
    }

    void acquireGroups(const tRegisterGroupSet& set, nQVTRAW100::tStatus2* status)
    {
        for (uint32_t g = 1; g <= kGroups; ++g) {
            if (!set.selects(g)) continue;
            if (iSync* lock = lockObjectOf(g, status)) lock->acquire(iSync::kWaitForever);
        }
    }

    iSync* lockObjectOf(uint32_t group, nQVTRAW100::tStatus2* status)
    {
        iSync* lock = locks_[group - 1].lockObject;
        if (lock == nullptr) reportCode(status, kLockObjectMissing, kInfo.source, 0);
        return lock;
    }

    [[no_unique_address]] tTimerSlot timer_;
    tStorage registers_;
    uint8_t dirty_[kCount] = {};
    // Empty for a map without arrays. clang before 15 instantiates every
    // member on the map's explicit instantiation, constrained ones included:
    // the group code must stay well-formed there, though nothing reaches it.
    [[no_unique_address]] std::array<tRegisterGroupLock, kGroups> locks_;
};

} // namespace nQVVOR3100

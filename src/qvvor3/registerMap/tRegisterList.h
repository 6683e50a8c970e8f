#pragma once
// The register list of a map and its register arrays, with the per-id tables
// and the checks that need the whole table.

#include "qvvor3/registerMap/tFieldTable.h"
#include "qvvor3/registerMap/tMapInfo.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace nQVVOR3100 {

// A register array: consecutive register ids, addresses base + index x
// stride, one class for every element, one group lock.
//
//   tRegArray<tKOL_OutputSelectRegister_t, arrayRow(41, 16, 0xBA, 1, 1)>
template <class tElement, tArrayRow kArray>
class tRegArray {
public:
    using tElementClass = tElement;
    static constexpr tArrayRow kArrayRow = kArray;

    static_assert(tElement::kElement, "an array holds element classes (tRegElement)");

    tElement& operator[](uint32_t index) { return elements_[index]; }
    const tElement& operator[](uint32_t index) const { return elements_[index]; }

    tElement elements_[kArray.count == 0 ? 1 : kArray.count];
};

// The register list of a map, in tId order: single register classes, plain
// registers and arrays (tRegArray). From it come the per-id tables
// (kAddressById, kWidthById, kFieldDescriptorById) and the checks that hold
// the whole table together: ids run 0 to N-1 in list order, every register
// and array fits the block and is aligned to its width, no two registers
// share a byte unless both rows say so, each array has its own group id.
template <class... tEntries>
struct tRegisterList {};

// What the list needs to know of one entry.
template <class tEntry>
struct tListEntry {
    static constexpr tRegisterRow kRow = tEntry::kRegisterRow;
    static constexpr bool kIsArray = false;
    static constexpr uint32_t kFirstId = kRow.id;
    static constexpr uint32_t kCount = 1;
    static constexpr uint32_t kGroup = 0;
    static constexpr bool kShared = kRow.sharedOffset;
    static constexpr bool kHasRegisterClass = requires { tEntry::kFieldDescriptor; };
    static constexpr uint32_t addressOf(uint32_t) { return kRow.offset; }
    static constexpr const tFieldDescriptor* descriptor()
    {
        if constexpr (kHasRegisterClass) return &tEntry::kFieldDescriptor;
        else return nullptr;
    }
    template <class tVisit>
    static void forEachObject(tEntry& entry, tVisit&& visit)
    {
        visit(entry);
    }
};

template <class tElement, tArrayRow kArray>
struct tListEntry<tRegArray<tElement, kArray>> {
    static constexpr tRegisterRow kRow = tElement::kRegisterRow;
    static constexpr bool kIsArray = true;
    static constexpr uint32_t kFirstId = kArray.firstId;
    static constexpr uint32_t kCount = kArray.count;
    static constexpr uint32_t kGroup = kArray.group;
    static constexpr bool kShared = kArray.sharedOffset || kRow.sharedOffset;
    static constexpr bool kHasRegisterClass = true;
    static constexpr uint32_t addressOf(uint32_t index) { return kArray.base + index * kArray.stride; }
    static constexpr const tFieldDescriptor* descriptor() { return &tElement::kFieldDescriptor; }
    template <class tVisit>
    static void forEachObject(tRegArray<tElement, kArray>& array, tVisit&& visit)
    {
        for (uint32_t i = 0; i < kArray.count; ++i) visit(array.elements_[i]);
    }
};

template <class tList>
struct tListTables;

template <class... tEntries>
struct tListTables<tRegisterList<tEntries...>> {
    static constexpr uint32_t kRegisterCount = (0 + ... + tListEntry<tEntries>::kCount);
    static constexpr uint32_t kGroupCount = (0 + ... + (tListEntry<tEntries>::kIsArray ? 1u : 0u));

    struct tById {
        std::array<uint32_t, kRegisterCount> address{};
        std::array<uint32_t, kRegisterCount> width{};
        std::array<const tFieldDescriptor*, kRegisterCount> descriptor{};
        std::array<bool, kRegisterCount> shared{};
        std::array<bool, kRegisterCount> unaligned{};
        // A register's own id or an array's first: what a report-line table may name.
        std::array<bool, kRegisterCount> linesKey{};
    };

    static constexpr tById build()
    {
        using namespace nTableCheck;
        tById t{};
        uint32_t nextId = 0;
        auto add = [&]<class tEntry>(std::type_identity<tEntry>) {
            using tInfo = tListEntry<tEntry>;
            require(tInfo::kCount > 0, arrayIsEmpty);
            require(tInfo::kFirstId == nextId, registerIdsNotInListOrder);
            require(!tInfo::kIsArray || !tInfo::kRow.namesArray || tInfo::kRow.id == tInfo::kFirstId,
                    elementRowNamesAnotherArray);
            for (uint32_t i = 0; i < tInfo::kCount; ++i) {
                t.address[nextId + i] = tInfo::addressOf(i);
                t.width[nextId + i] = tInfo::kRow.width;
                t.descriptor[nextId + i] = tInfo::descriptor();
                t.shared[nextId + i] = tInfo::kShared;
                t.unaligned[nextId + i] = tInfo::kRow.unalignedOffset;
                t.linesKey[nextId + i] = i == 0 && tInfo::kHasRegisterClass;
            }
            nextId += tInfo::kCount;
        };
        (add(std::type_identity<tEntries>{}), ...);
        return t;
    }

    static constexpr tById kById = build();

    // The checks that need the whole table and the size of the block.
    static consteval bool check(uint32_t blockSize, bool declaresArrays)
    {
        using namespace nTableCheck;
        require((kGroupCount > 0) == declaresArrays, registerArraysFlagDiffersFromList);
        for (uint32_t id = 0; id < kRegisterCount; ++id) {
            const uint64_t start = kById.address[id];
            const uint32_t bytes = kById.width[id] / 8;
            require(start + bytes <= blockSize, registerDoesNotFitItsBlock);
            require(kById.unaligned[id] || start % bytes == 0, registerOffsetNotAligned);
            for (uint32_t other = id + 1; other < kRegisterCount; ++other) {
                const uint64_t otherStart = kById.address[other];
                const uint32_t otherBytes = kById.width[other] / 8;
                const bool overlap = start < otherStart + otherBytes && otherStart < start + bytes;
                require(!overlap || (kById.shared[id] && kById.shared[other]), registersOverlapWithoutFlag);
            }
        }
        // Group ids: each array its own, together 1 to the number of arrays.
        std::array<bool, kGroupCount + 1> seen{};
        auto visitGroup = [&]<class tEntry>(std::type_identity<tEntry>) {
            using tInfo = tListEntry<tEntry>;
            if constexpr (tInfo::kIsArray) {
                require(tInfo::kGroup >= 1 && tInfo::kGroup <= kGroupCount && !seen[tInfo::kGroup],
                        groupIdsNotOneToGroupCount);
                seen[tInfo::kGroup] = true;
            }
        };
        (visitGroup(std::type_identity<tEntries>{}), ...);
        return true;
    }
};

// The table struct of a map, named right after it for its report-line table:
//   template <> struct tTableOf<tFooTable::kInfo> { using type = tFooTable; };
template <const tMapInfo& kInfo>
struct tTableOf;

// The first register id of the first array whose elements are of class tCore
// (or derive from it).
template <class tCore, class... tEntries>
consteval uint32_t arrayKeyOf(tRegisterList<tEntries...>*)
{
    uint32_t key = 0xFFFFFFFF;
    auto visit = [&]<class tEntry>(std::type_identity<tEntry>) {
        if constexpr (tListEntry<tEntry>::kIsArray) {
            if (key == 0xFFFFFFFF && std::is_base_of_v<tCore, typename tEntry::tElementClass>) {
                key = tListEntry<tEntry>::kFirstId;
            }
        }
    };
    (visit(std::type_identity<tEntries>{}), ...);
    return key;
}

// The lines of a register class in its map's report-line table: by its row's
// id, or for an element class by the first id of its array; none when the
// table does not list it.
template <const tMapInfo& kInfo, class tCore, uint32_t kSingleId, bool kIsElement>
consteval tReportLines reportLinesOf()
{
    if constexpr (!requires { typename tTableOf<kInfo>::type; }) {
        return tReportLines{};
    } else {
        using tTable = typename tTableOf<kInfo>::type;
        if constexpr (!requires { tTable::kReportLines; }) {
            return tReportLines{};
        } else {
            uint32_t key = kSingleId;
            if constexpr (kIsElement) key = arrayKeyOf<tCore>(static_cast<typename tTable::tRegisters*>(nullptr));
            for (const tLinesOf& entry : tTable::kReportLines) {
                if (entry.id == key) return entry.lines;
            }
            return tReportLines{};
        }
    }
}

} // namespace nQVVOR3100

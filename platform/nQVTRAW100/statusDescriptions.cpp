// The status library's descriptions and reportables.

#include "nQVTRAW100/iReportableTranslator.h"
#include "nQVTRAW100/iVariantReportable.h"
#include "nQVTRAW100/tEnumPropertyReportable.h"
#include "nQVTRAW100/tGUIDReportable.h"
#include "nQVTRAW100/tIntrinsicTypeReportableShared.h"
#include "nQVTRAW100/tPropertyIDReportable.h"
#include "nQVTRAW100/tStatus2Description.h"
#include "nQVVNT100/destroyObject.h"
#include "platformLayer/memoryAllocator.h"
#include "qvtraw/tStatus2.h"
#include "standIn/callLog.h"

#include <new>

namespace nQVTRAW100 {

// ---------------------------------------------------------------- descriptions

void* iStatus2Description::operator new(std::size_t size) { return ::operator new(size); }
// Both forms go to the global operator delete, matching the global operator new above.
void iStatus2Description::operator delete(void* memory) noexcept { ::operator delete(memory); }
void iStatus2Description::operator delete(void* memory, std::size_t) noexcept { ::operator delete(memory); }

// Destroys each kept reportable copy, and any status written while destroying is discarded. The
// vector is swapped with an empty one so its storage is released inside the internal scope.
tStatus2Description::~tStatus2Description()
{
    for (const tEntry& entry : entries_) {
        int32_t scratch = 0;
        nQVVNT100::destroyObject(entry.reportable, scratch);
    }
    nStandIn::tInternalScope internal;
    std::vector<tEntry>().swap(entries_);
}

// Keeps a clone, never the caller's object, and the description owns that clone. The clone's
// status is copied into status, and a null clone leaves the entries unchanged. The clone is cast
// back through its tObject to iVariantReportable. A repeated key adds a second entry.
void tStatus2Description::addReportable(int32_t key, const iVariantReportable& reportable, tStatus2& status)
{
    int32_t copyStatus = 0;
    nQVVNT100::iCloneable* copy = reportable.clone(copyStatus);
    status.setCode(copyStatus, "nqvtraw", __FILE__, __LINE__);
    if (copy == nullptr) return;
    auto* kept = static_cast<iVariantReportable*>(
        copy->___VNTGetTObject()->___OBRLIXDynamicCast(iVariantReportable::classIdentity));
    nStandIn::tInternalScope internal;
    entries_.push_back(tEntry{key, kept});
}

// The first entry with the key wins, so with repeated keys the earliest added is returned. Null
// when no entry matches.
iVariantReportable* tStatus2Description::findReportable(int32_t key) const
{
    for (const tEntry& entry : entries_) {
        if (entry.key == key) return entry.reportable;
    }
    return nullptr;
}

// Deep copy: each entry is re-cloned through addReportable, so the copy owns its own reportables.
// A failed clone is reported into a scratch status, and that entry is left out.
tStatus2Description::tStatus2Description(const tStatus2Description& other)
    : iStatus2Description(other), nQVVNT100::iCloneable(other), nQVVNT100::iExternalizable(other),
      nQVVNT100::iCloneableExternalizable(other), nQVVNT100::tObject(other)
{
    for (const tEntry& entry : other.entries_) {
        tStatus2 scratch;
        addReportable(entry.key, *entry.reportable, scratch);
    }
}

tStatus2Description* tStatus2Description::copyDescription() const { return new tStatus2Description(*this); }

// Only records the cleared code, sign-extended, against the description's address.
void statusCleared(const tStatus2Description& description, const tStatus2& status)
{
    nStandIn::record("nQVTRAW100::statusCleared", {static_cast<uint64_t>(static_cast<int64_t>(status.code))},
                     &description);
}

// ---------------------------------------------------------------- reportables

const nQVVNT100::tClassIdentity iVariantReportable::classIdentity{"nQVTRAW100::iVariantReportable"};

// Identities are compared by address; any other identity goes to tObject's cast.
void* iVariantReportable::staticIdentityCast(iVariantReportable* object, const nQVVNT100::tClassIdentity& identity)
{
    if (&identity == &classIdentity) return object;
    return nQVVNT100::tObject::___OBRLIXCast(object, identity);
}

const void* iVariantReportable::staticIdentityCast(const iVariantReportable* object,
                                                   const nQVVNT100::tClassIdentity& identity)
{
    if (&identity == &classIdentity) return object;
    return nQVVNT100::tObject::___OBRLIXCast(object, identity);
}

namespace {
// Always 16 uppercase hex digits with leading zeros kept: 0xFF gives "00000000000000FF".
nQVMIRLS100::tWideString hexText(uint64_t value)
{
    nQVMIRLS100::tWideString text;
    for (int shift = 60; shift >= 0; shift -= 4) text.push_back(L"0123456789ABCDEF"[(value >> shift) & 0xF]);
    return text;
}
} // namespace

const nQVVNT100::tClassIdentity tGUIDReportable::classIdentity{"nQVTRAW100::tGUIDReportable"};
nQVVNT100::tClass tGUIDReportable::libraryClass{"nQVTRAW100::tGUIDReportable", &create<tGUIDReportable>,
                                                &destroy};

// Does nothing when status already holds a failure. Otherwise the GUID copy comes from
// platformNew, which reports into status.code.
tGUIDReportable::tGUIDReportable(const nQVVNT100::tGUID& guid, tStatus2& status)
{
    if (status.code < 0) return;
    guid_ = platformNew<nQVVNT100::tGUID>(&status.code, guid);
}

tGUIDReportable::~tGUIDReportable() { delete guid_; }

// The copy gets its own GUID. If that allocation fails, the partial copy is deleted and null
// returned, with status as platformNew left it. A source without a GUID gives a copy without one.
tGUIDReportable* tGUIDReportable::copy(int32_t& status) const
{
    auto* copy = platformNew<tGUIDReportable>(&status);
    if (copy != nullptr && guid_ != nullptr) {
        copy->guid_ = platformNew<nQVVNT100::tGUID>(&status, *guid_);
        if (copy->guid_ == nullptr) {
            delete copy;
            return nullptr;
        }
    }
    return copy;
}

bool tGUIDReportable::sameValue(const tGUIDReportable& other) const
{
    // Two null GUIDs are equal; one null and one set are not.
    if (guid_ == nullptr || other.guid_ == nullptr) return guid_ == other.guid_;
    return *guid_ == *other.guid_;
}

// Writes the header and the translator's opening, then the GUID as 32 hex digits, high half first,
// with nothing between the halves.
void tGUIDReportable::generateReport(iReportableTranslator& translator, nQVMIRLS100::tWideString& output,
                                     tStatus2& status) const
{
    if (status.code < 0) return;
    append(output, translator.headerText(status), status);
    translator.beginValues(output, status);
    if (guid_ != nullptr) {
        append(output, hexText(guid_->high()), status);
        append(output, hexText(guid_->low()), status);
    }
}

const nQVVNT100::tClassIdentity tPropertyIDReportable::classIdentity{"nQVTRAW100::tPropertyIDReportable"};
nQVVNT100::tClass tPropertyIDReportable::libraryClass{"nQVTRAW100::tPropertyIDReportable",
                                                      &create<tPropertyIDReportable>, &destroy};

// When status already failed on entry, the fields keep their defaults.
tPropertyIDReportable::tPropertyIDReportable(uint32_t propertyId, uint32_t propertyScope, tStatus2& status)
{
    if (status.code < 0) return;
    propertyId_ = propertyId;
    propertyScope_ = propertyScope;
}

tPropertyIDReportable* tPropertyIDReportable::copy(int32_t& status) const
{
    auto* copy = platformNew<tPropertyIDReportable>(&status);
    if (copy != nullptr) {
        copy->propertyId_ = propertyId_;
        copy->propertyScope_ = propertyScope_;
    }
    return copy;
}

bool tPropertyIDReportable::sameValue(const tPropertyIDReportable& other) const
{
    return propertyId_ == other.propertyId_ && propertyScope_ == other.propertyScope_;
}

void tPropertyIDReportable::generateReport(iReportableTranslator& translator, nQVMIRLS100::tWideString& output,
                                           tStatus2& status) const
{
    if (status.code < 0) return;
    append(output, translator.headerText(status), status);
    translator.beginValues(output, status);
    // The report carries the property ID only; the scope counts only in sameValue.
    append(output, translator.valueText(propertyId_, status), status);
}

const nQVVNT100::tClassIdentity tEnumPropertyReportable::classIdentity{"nQVTRAW100::tEnumPropertyReportable"};
nQVVNT100::tClass tEnumPropertyReportable::libraryClass{"nQVTRAW100::tEnumPropertyReportable",
                                                        &create<tEnumPropertyReportable>, &destroy};

tEnumPropertyReportable::tEnumPropertyReportable(uint32_t propertyId, uint32_t value, tStatus2& status)
{
    if (status.code < 0) return;
    value_ = tValue{propertyId, value};
}

tEnumPropertyReportable* tEnumPropertyReportable::copy(int32_t& status) const
{
    auto* copy = platformNew<tEnumPropertyReportable>(&status);
    // Property ID and value are copied together.
    if (copy != nullptr) copy->value_ = value_;
    return copy;
}

bool tEnumPropertyReportable::sameValue(const tEnumPropertyReportable& other) const
{
    return value_.propertyId == other.value_.propertyId && value_.value == other.value_.value;
}

void tEnumPropertyReportable::generateReport(iReportableTranslator& translator, nQVMIRLS100::tWideString& output,
                                             tStatus2& status) const
{
    if (status.code < 0) return;
    append(output, translator.headerText(status), status);
    translator.beginValues(output, status);
    // Only the value is written, not the property ID.
    append(output, translator.valueText(value_.value, status), status);
}

// ---------------------------------------------------------------- intrinsic-type reportables

const nQVVNT100::tClassIdentity tIntrinsicTypeReportableShared::uintClassID{"tIntrinsicTypeReportable<unsigned int>"};
const nQVVNT100::tClassIdentity tIntrinsicTypeReportableShared::ulongClassID{
    "tIntrinsicTypeReportable<unsigned long>"};
const nQVVNT100::tClassIdentity tIntrinsicTypeReportableShared::stringClassID{
    "tIntrinsicTypeReportable<wide string>"};
// The class objects of the three instances are the module's: they build its
// reportable template (qvtraw/tIntrinsicTypeReportable.cpp).
const nQVVNT100::tClassIdentity tIntrinsicTypeReportableShared::translationClassID{"nQVTRAW100::iTranslation"};

// Only kind and code are set; the argument's other fields keep what the caller put there.
void tIntrinsicTypeReportableShared::prepareTranslation(tTranslationArgument& argument, int32_t code)
{
    argument.kind = 1;   // "no values"
    argument.code = code;
}

} // namespace nQVTRAW100

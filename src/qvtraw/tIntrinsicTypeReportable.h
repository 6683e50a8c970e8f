/*
 * Keeps a vector of values of one type and serves the status library's reportable interface over
 * it. Instances are made and destroyed through the class object that ownClass returns. clone
 * therefore asks that object for a new instance, casts it back through the broker identity, and
 * then copies the tObject part and the values. generateReport writes the translator's header and
 * each value's text with separators, or, when there are no values, the text the translator gives
 * for the status code. isEquivalent first demands the very same class object on both sides, then
 * equal counts and equal values element by element.
 */
#pragma once
// A reportable that carries values of one intrinsic type: unsigned 32-bit,
// unsigned 64-bit or wide string. Each of the three has its own class
// identity and class object in the status library's data, so values of
// different types are never equivalent, whatever their numbers.

#include "nQVTRAW100/iReportableTranslator.h"
#include "nQVTRAW100/iVariantReportable.h"
#include "nQVTRAW100/tIntrinsicTypeReportableShared.h"
#include "nQVVNT100/destroyObject.h"
#include "qvmirl/quarks/containers/tBasicString.h"
#include "qvmirl/quarks/containers/tVector.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>
#include <type_traits>

namespace nQVTRAW100 {

template <typename T>
class tIntrinsicTypeReportable : public iVariantReportable, public tIntrinsicTypeReportableShared {
    // Exactly one of the three flags is true, and the assert limits T to the three types the
    // shared class objects create.
    static constexpr bool kIsUint = std::is_same_v<T, uint32_t>;
    static constexpr bool kIsUlong = std::is_same_v<T, uint64_t>;
    static constexpr bool kIsString = std::is_same_v<T, nQVMIRLS100::tWideString>;
    static_assert(kIsUint || kIsUlong || kIsString, "unsigned 32-bit, unsigned 64-bit or wide string");

    // Sites for the two out-of-memory reports: values that could not be copied in clone, and text
    // that could not be appended in generateReport.
    static constexpr const char* kSource = "qvtraw/tIntrinsicTypeReportable";
    struct tSites {
        tReportSite valuesNotCopied{kSource, 96};
        tReportSite textNotAppended{kSource, 164};
    };
    static constexpr tSites kSites{};

public:
    // Copying is deleted, so a duplicate can only come from clone, which goes through the class
    // object.
    tIntrinsicTypeReportable() = default;
    tIntrinsicTypeReportable(const tIntrinsicTypeReportable&) = delete;
    tIntrinsicTypeReportable& operator=(const tIntrinsicTypeReportable&) = delete;
    ~tIntrinsicTypeReportable() override = default;

    // Both choices are made at compile time from T, over the identities and class objects
    // inherited from tIntrinsicTypeReportableShared.
    static const nQVVNT100::tClassIdentity& ownClassID()
    {
        if constexpr (kIsUint) return uintClassID;
        else if constexpr (kIsUlong) return ulongClassID;
        else return stringClassID;
    }
    static nQVVNT100::tClass& ownClass()
    {
        if constexpr (kIsUint) return uintClass;
        else if constexpr (kIsUlong) return ulongClass;
        else return stringClass;
    }

    // Answers with this object when the identity is its own, compared by address, and leaves every
    // other identity to staticIdentityCast.
    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassIdentity& identity) override
    {
        if (&identity == &ownClassID()) return this;
        return staticIdentityCast(this, identity);
    }
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassIdentity& identity) const override
    {
        if (&identity == &ownClassID()) return this;
        return staticIdentityCast(this, identity);
    }

    // The class recorded in the object; recorded first when missing and the
    // status holds no error.
    nQVVNT100::tClass* getClass(int32_t& status) override
    {
        // getTObjectClass hands back a reference to the stored slot, so the assignment below
        // records the class in the object itself.
        nQVVNT100::tClass*& recorded = getTObjectClass(status);
        if (recorded == nullptr) {
            if (status < 0) return nullptr;
            recorded = &ownClass();
        }
        return recorded;
    }

    nQVVNT100::tObject* ___VNTGetTObject() override { return this; }

    // A new instance from the class object, with this one's values; null with
    // -89000 when the instance could not be made as this class, -50352 when
    // the values could not be copied.
    nQVVNT100::iCloneable* clone(int32_t& status) const override
    {
        // newInstance runs the type's factory, which makes nothing while status already holds an
        // error, so a failing status gives a null here and the -89000 path below.
        nQVVNT100::tObject* created = ownClass().newInstance(status);
        auto* copy = created != nullptr
                         ? static_cast<tIntrinsicTypeReportable*>(created->___OBRLIXDynamicCast(ownClassID()))
                         : nullptr;
        if (copy == nullptr) {
            nQVTRAW100::mergeIntegerStatus(&status, kBrokerCastFailed);
            if (created != nullptr) {
                // scratch starts at 0 so the error just merged does not reach the destroy call;
                // any code the destroy sets is merged afterward under the same rule.
                int32_t scratch = 0;
                nQVVNT100::destroyObject(created, scratch);
                nQVTRAW100::mergeIntegerStatus(&status, scratch);
            }
            return nullptr;
        }
        // The tObject part, including any class already recorded, is assigned over the fresh
        // instance's before any values are copied.
        static_cast<nQVVNT100::tObject&>(*copy) = static_cast<const nQVVNT100::tObject&>(*this);
        // A failed reserve stops the loop before any append; a failed append stops it at that
        // element.
        bool copied = copy->values_.reserve(values_.size());
        for (std::size_t i = 0; copied && i < values_.size(); ++i) copied = copy->appendValue(values_[i]);
        if (!copied) {
            tStatus2 recorded;
            // The code goes through a local status so the site is recorded, and the integer status
            // then takes it only under the merge rule.
            reportAt(recorded, kOutOfMemory, kSites.valuesNotCopied);
            nQVTRAW100::mergeIntegerStatus(&status, recorded.code);
            delete copy;
            return nullptr;
        }
        return copy;
    }

    void generateReport(iReportableTranslator& translator, nQVMIRLS100::tWideString& output,
                        tStatus2& status) const override
    {
        // A status already in error produces no text at all; a warning does not stop the report.
        if (status.isFatal()) return;
        // The header text goes first; beginValues then writes straight into output.
        append(output, translator.headerText(status), status);
        translator.beginValues(output, status);
        const std::size_t count = values_.size();
        for (std::size_t i = 0; i < count && !status.isFatal(); ++i) {
            append(output, translator.valueText(values_[i], status), status);
            if (i + 1 < count && !status.isFatal()) append(output, translator.separatorText(status), status);
        }
        // With no values, the report carries the translation of the status code instead; at this
        // point that code is 0 or a warning.
        if (count == 0 && !status.isFatal()) {
            tTranslationArgument argument;
            prepareTranslation(argument, status.code);
            nQVVNT100::tObject* translated = translator.translateArgument(argument, status);
            // A translator result that is null or does not cast to iTranslation adds nothing.
            auto* translation = translated != nullptr
                                    ? static_cast<iTranslation*>(translated->___OBRLIXDynamicCast(translationClassID))
                                    : nullptr;
            if (translation != nullptr) append(output, translation->text(status), status);
        }
    }

    // Same class, same values in the same order.
    bool isEquivalent(iVariantReportable& other, tStatus2& status) override
    {
        if (status.isFatal()) return false;
        // Either getClass call may record the class on its object first; an error from it ends the
        // comparison as not equivalent.
        nQVVNT100::tClass* ownClassObject = getClass(status.code);
        nQVVNT100::tClass* otherClassObject = other.getClass(status.code);
        if (ownClassObject == nullptr || ownClassObject != otherClassObject || status.isFatal()) return false;
        auto* same = static_cast<tIntrinsicTypeReportable*>(other.___OBRLIXDynamicCast(ownClassID()));
        if (same == nullptr) {
            // The same class object with a failed cast is treated as a broker failure, stored with
            // no location unless status already holds an error.
            storeCodeDirectly(status, kBrokerCastFailed);
            return false;
        }
        if (same->values_.size() != values_.size()) return false;
        for (std::size_t i = 0; i < values_.size(); ++i) {
            if (!sameValue(values_[i], same->values_[i])) return false;
        }
        return true;
    }

    // Appends a value; false when it could not be stored whole.
    bool appendValue(const T& value)
    {
        // A false push_back means the vector could not grow. For strings, the copied element may
        // itself have failed, and it is then popped so values_ holds only whole values.
        if (!values_.push_back(value)) return false;
        if constexpr (kIsString) {
            if (values_[values_.size() - 1].failed()) {
                values_.pop_back();
                return false;
            }
        }
        return true;
    }

    // Read-only view, in insertion order; clone and isEquivalent rely on that order.
    const nQVMIRLS100::tVector<T>& getValues() const { return values_; }

private:
    // Appends by explicit length. A failed output string reports -50352 at the text site, which
    // the merge rule keeps only over 0 or a warning.
    static void append(nQVMIRLS100::tWideString& output, const nQVMIRLS100::tWideString& text, tStatus2& status)
    {
        output.append(text.c_str(), text.length());
        if (output.failed()) reportAt(status, kOutOfMemory, kSites.textNotAppended);
    }

    // Strings compare by length and then character by character, so "ab" and "abc" differ at the
    // length check; the integer types compare with ==.
    static bool sameValue(const T& a, const T& b)
    {
        if constexpr (kIsString) {
            if (a.length() != b.length()) return false;
            for (std::size_t i = 0; i < a.length(); ++i) {
                if (a.c_str()[i] != b.c_str()[i]) return false;
            }
            return true;
        } else {
            return a == b;
        }
    }

    // Filled only through appendValue, which keeps every element whole.
    nQVMIRLS100::tVector<T> values_;
};

} // namespace nQVTRAW100

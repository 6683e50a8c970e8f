/*
 * Each reporting hook appends its name to calls and returns a tagged string, so a test can compare
 * both the text a report builds and the order in which the hooks ran. translateArgument hands out
 * the embedded tFakeTranslation, whose cast answers the translation identity only while answers is
 * true, so a test can see what a report does with an object that is not a translation.
 */
#pragma once
// A translator that writes short, predictable texts and records what it was
// asked, for the report tests.

#include "nQVTRAW100/iReportableTranslator.h"
#include "nQVTRAW100/tIntrinsicTypeReportableShared.h"
#include "nQVTRAW100/tTranslationArgument.h"
#include "qvtraw/tStatus2.h"

#include <string>
#include <vector>

namespace nTestSupport {

class tFakeTranslation : public nQVTRAW100::iTranslation {
public:
    // Compares identities by address, so only the
    // tIntrinsicTypeReportableShared::translationClassID object itself matches; any other
    // identity, or answers set to false, falls through to tObject's own cast.
    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassIdentity& identity) override
    {
        if (&identity == &nQVTRAW100::tIntrinsicTypeReportableShared::translationClassID && answers)
            return static_cast<nQVTRAW100::iTranslation*>(this);
        return nQVVNT100::tObject::___OBRLIXCast(this, identity);
    }
    nQVMIRLS100::tWideString text(nQVTRAW100::tStatus2&) override { return nQVMIRLS100::tWideString(L"(none)"); }
    bool answers = true;
};

class tFakeTranslator : public nQVTRAW100::iReportableTranslator {
public:
    nQVMIRLS100::tWideString headerText(nQVTRAW100::tStatus2&) override
    {
        calls.push_back("header");
        return nQVMIRLS100::tWideString(L"H:");
    }
    // Appends "[" to the output instead of returning text, so in the report it follows the header
    // and comes before the first value.
    void beginValues(nQVMIRLS100::tWideString& output, nQVTRAW100::tStatus2&) override
    {
        calls.push_back("begin");
        output.append(L"[");
    }
    // The u, l and s prefixes show which of the three overloads a value went through.
    nQVMIRLS100::tWideString valueText(uint32_t value, nQVTRAW100::tStatus2&) override
    {
        calls.push_back("uint");
        return nQVMIRLS100::tWideString((L"u" + std::to_wstring(value)).c_str());
    }
    nQVMIRLS100::tWideString valueText(uint64_t value, nQVTRAW100::tStatus2&) override
    {
        calls.push_back("ulong");
        return nQVMIRLS100::tWideString((L"l" + std::to_wstring(value)).c_str());
    }
    nQVMIRLS100::tWideString valueText(const nQVMIRLS100::tWideString& value, nQVTRAW100::tStatus2&) override
    {
        calls.push_back("string");
        return nQVMIRLS100::tWideString((L"s" + std::wstring(value.c_str())).c_str());
    }
    nQVMIRLS100::tWideString separatorText(nQVTRAW100::tStatus2&) override
    {
        calls.push_back("separator");
        return nQVMIRLS100::tWideString(L",");
    }
    // Keeps the argument's code for the test to inspect and returns the same embedded translation
    // on every call.
    nQVVNT100::tObject* translateArgument(const nQVTRAW100::tTranslationArgument& argument,
                                          nQVTRAW100::tStatus2&) override
    {
        calls.push_back("translate");
        translatedCode = argument.code;
        return &translation;
    }

    std::vector<std::string> calls;
    // Starts at 1, so a test that expects 0 also proves translateArgument ran and passed code 0.
    int32_t translatedCode = 1;
    tFakeTranslation translation;
};

} // namespace nTestSupport

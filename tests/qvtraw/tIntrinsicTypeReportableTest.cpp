/*
 * Exercises tIntrinsicTypeReportable for uint32_t, uint64_t and wide strings through the recording
 * translator. The tests cover the report each reportable writes, equivalence between reportables,
 * the class each one reports, and cloning. Cloning is also tried where allocation fails and where
 * the class factory hands back nothing or the wrong kind. The fixture counts held resources before
 * each test and compares them afterwards, so every path, failing ones included, must give back
 * what it took. Tests that swap tIntrinsicTypeReportableShared::uintClass rely on TearDown putting
 * the saved class back.
 */
#include "qvtraw/tIntrinsicTypeReportable.h"
#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"

#include "nQVTRAW100/tEnumPropertyReportable.h"
#include "nQVVNT100/destroyObject.h"
#include "nQVVNT100/tGUID.h"
#include "platformLayer/memoryAllocator.h"
#include "qvtraw/reportTranslatorFake.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nQVMIRLS100::tWideString;
using nQVTRAW100::tIntrinsicTypeReportable;
using nQVTRAW100::tIntrinsicTypeReportableShared;
using nQVTRAW100::tStatus2;
using tUintReportable = tIntrinsicTypeReportable<uint32_t>;
using tUlongReportable = tIntrinsicTypeReportable<uint64_t>;
using tStringReportable = tIntrinsicTypeReportable<tWideString>;

class IntrinsicTypeReportableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        liveBefore_ = nStandIn::heldCounts();
    }
    void TearDown() override
    {
        tIntrinsicTypeReportableShared::uintClass = savedUintClass_;
        EXPECT_EQ(nStandIn::heldCounts(), liveBefore_) << "leaked";
        nStandIn::resetAll();
    }

    // The ASSERT inside a void helper returns only from fill, so the calling test carries on after
    // a failed append, although the failure is still recorded.
    template <typename T>
    static void fill(tIntrinsicTypeReportable<T>& reportable, std::initializer_list<T> values)
    {
        for (const T& value : values) ASSERT_TRUE(reportable.appendValue(value));
    }

    static std::wstring report(const nQVTRAW100::iVariantReportable& reportable, nTestSupport::tFakeTranslator& translator,
                               tStatus2& status)
    {
        tWideString output;
        reportable.generateReport(translator, output, status);
        // The wide text is copied into a std::wstring, so the result outlives the local output.
        return output.c_str();
    }

    nStandIn::tHeldCounts liveBefore_;
    // Read when the fixture is constructed, before the test body runs, so TearDown restores the
    // class that was in place before any test replaced it.
    nQVVNT100::tClass savedUintClass_ = tIntrinsicTypeReportableShared::uintClass;
};

TEST_F(IntrinsicTypeReportableTest, AReportListsTheValuesBetweenSeparators)
{
    tUintReportable reportable;
    fill<uint32_t>(reportable, {1, 2, 3});
    nTestSupport::tFakeTranslator translator;
    tStatus2 status;
    // Three values give header, begin, then value, separator, value, separator, value: separators
    // appear only between values, and nothing closes the bracket.
    EXPECT_EQ(report(reportable, translator, status), L"H:[u1,u2,u3");
    EXPECT_EQ(translator.calls, (std::vector<std::string>{"header", "begin", "uint", "separator", "uint",
                                                          "separator", "uint"}));
    EXPECT_EQ(status.code, 0);

    tUlongReportable big;
    // 5000000000 does not fit in 32 bits, so the "l" text shows the value went through the
    // uint64_t overload intact.
    fill<uint64_t>(big, {5000000000});
    tStringReportable text;
    fill<tWideString>(text, {tWideString(L"port0"), tWideString(L"port1")});
    EXPECT_EQ(report(big, translator, status), L"H:[l5000000000");
    EXPECT_EQ(report(text, translator, status), L"H:[sport0,sport1");
}

TEST_F(IntrinsicTypeReportableTest, AnEmptyReportableReportsWhatTheTranslatorMakesOfIt)
{
    tUintReportable reportable;
    nTestSupport::tFakeTranslator translator;
    tStatus2 status;
    // With no values, the reportable asks the translator to translate an argument with code 0 and
    // appends the returned translation's text.
    EXPECT_EQ(report(reportable, translator, status), L"H:[(none)");
    EXPECT_EQ(translator.calls, (std::vector<std::string>{"header", "begin", "translate"}));
    EXPECT_EQ(translator.translatedCode, 0);

    translator.translation.answers = false;   // an answer that is no translation adds nothing
    EXPECT_EQ(report(reportable, translator, status), L"H:[");
}

TEST_F(IntrinsicTypeReportableTest, AReportOnAStatusThatHoldsAnErrorWritesNothing)
{
    tUintReportable reportable;
    fill<uint32_t>(reportable, {1});
    nTestSupport::tFakeTranslator translator;
    tStatus2 status;
    // With code -1 already set, generateReport calls no translator hook and leaves the output
    // empty.
    status.code = -1;
    EXPECT_EQ(report(reportable, translator, status), L"");
    EXPECT_TRUE(translator.calls.empty());
}

TEST_F(IntrinsicTypeReportableTest, EquivalenceNeedsTheSameClassAndTheSameValuesInOrder)
{
    tUintReportable five32;
    fill<uint32_t>(five32, {5});
    tUlongReportable five64;
    fill<uint64_t>(five64, {5});
    tUintReportable alsoFive32;
    fill<uint32_t>(alsoFive32, {5});
    tUintReportable oneTwo, twoOne, oneOne;
    fill<uint32_t>(oneTwo, {1, 2});
    fill<uint32_t>(twoOne, {2, 1});
    fill<uint32_t>(oneOne, {1, 1});
    tStringReportable textA, textB, textC;
    fill<tWideString>(textA, {tWideString(L"a")});
    fill<tWideString>(textB, {tWideString(L"a")});
    fill<tWideString>(textC, {tWideString(L"ab")});
    tStatus2 building;
    // A reportable of another kind, named for the value 5, so that a matching number held by a
    // different class is shown not to be equivalent.
    nQVTRAW100::tEnumPropertyReportable enumFive(1, 5, building);

    struct tCase {
        nQVTRAW100::iVariantReportable& a;
        nQVTRAW100::iVariantReportable& b;
        bool equivalent;
    };
    // Order and count both matter: {1,2} differs from {2,1} and from {1,1}, and {5} differs from
    // {1,1} by length; equal strings match, while "a" and "ab" do not.
    const tCase cases[] = {
        {five32, five64, false},   // the same number in another class
        {five32, alsoFive32, true}, {oneTwo, twoOne, false}, {oneTwo, oneOne, false}, {five32, oneOne, false},
        {textA, textB, true}, {textA, textC, false}, {five32, enumFive, false},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        EXPECT_EQ(c.a.isEquivalent(c.b, status), c.equivalent);
        EXPECT_EQ(status.code, 0);
    }
    tStatus2 error;
    error.code = -1;
    // The same pair that is equivalent on a clean status compares false once the status already
    // holds an error.
    EXPECT_FALSE(five32.isEquivalent(alsoFive32, error));
}

TEST_F(IntrinsicTypeReportableTest, EquivalenceWithAnObjectThatClaimsTheClassButDoesNotCastIs89000)
{
    // Overrides getClass to claim the uint32_t class while the object is the uint64_t kind, so the
    // class check passes and the cast that follows cannot succeed.
    struct tImpostor : tUlongReportable {
        nQVVNT100::tClass* getClass(int32_t&) override { return &tIntrinsicTypeReportableShared::uintClass; }
    } impostor;
    tUintReportable genuine;
    tStatus2 status;
    EXPECT_FALSE(genuine.isEquivalent(impostor, status));
    EXPECT_EQ(status.code, -89000);
}

TEST_F(IntrinsicTypeReportableTest, GetClassRecordsTheClassOnlyOnAStatusWithoutAnError)
{
    tUlongReportable reportable;
    int32_t error = -1;
    // While the status holds an error, no class comes back; the call with 0 records the class, and
    // after that even the error status gets it.
    EXPECT_EQ(reportable.getClass(error), nullptr);
    int32_t status = 0;
    EXPECT_EQ(reportable.getClass(status), &tIntrinsicTypeReportableShared::ulongClass);
    EXPECT_EQ(reportable.getClass(error), &tIntrinsicTypeReportableShared::ulongClass);
}

TEST_F(IntrinsicTypeReportableTest, ACloneIsANewInstanceOfTheClassWithTheSameValues)
{
    tStringReportable original;
    fill<tWideString>(original, {tWideString(L"x"), tWideString(L"yz")});
    int32_t status = 0;
    nQVVNT100::iCloneable* cloned = original.clone(status);
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(status, 0);
    // The clone arrives as an iCloneable; going to its tObject and casting by stringClassID
    // confirms it really is the string kind.
    auto* copy = static_cast<tStringReportable*>(
        cloned->___VNTGetTObject()->___OBRLIXDynamicCast(tIntrinsicTypeReportableShared::stringClassID));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &original);
    tStatus2 compared;
    EXPECT_TRUE(copy->isEquivalent(original, compared));
    // Releasing the clone lets the fixture's leak check in TearDown pass.
    nQVVNT100::destroyObject(cloned, status);
    EXPECT_EQ(status, 0);
}

TEST_F(IntrinsicTypeReportableTest, ACloneThatCannotBeCreatedKeepsTheAllocatorsError)
{
    tUintReportable original;
    fill<uint32_t>(original, {7});
    // Failing the first platform allocation, which is the new instance, makes clone return null
    // and leave the allocator's code in status.
    nStandIn::failNth(nStandIn::tFailKind::platformAllocation, 1);
    int32_t status = 0;
    EXPECT_EQ(original.clone(status), nullptr);
    EXPECT_EQ(status, -50352);
}

// Class factories for the clone test: one makes nothing, and the other makes a uint64_t reportable
// while installed as the uint32_t class.
nQVVNT100::tObject* createNothing(int32_t&) { return nullptr; }
nQVVNT100::tObject* createWrongClass(int32_t& status)
{
    return new (nQVMIRLS100::kAllocDefault, &status) tUlongReportable();
}
// Frees only a non-null object on a non-negative status; the fixture's leak check is what shows
// that the wrong-kind object still gets destroyed.
void deleteIfClean(nQVVNT100::tObject* object, int32_t& status)
{
    if (object != nullptr && status >= 0) delete object;
}

TEST_F(IntrinsicTypeReportableTest, ACloneThatIsNotMadeAsItsClassIs89000AndIsDestroyed)
{
    tUintReportable original;
    fill<uint32_t>(original, {7});
    const nQVVNT100::tClass classes[] = {
        nQVVNT100::tClass("nothing", &createNothing, &deleteIfClean),
        nQVVNT100::tClass("wrong", &createWrongClass, &deleteIfClean),
    };
    for (const nQVVNT100::tClass& madeBy : classes) {
        // (no SCOPED_TRACE: the test framework keeps its trace storage, which the leak check would count)
        tIntrinsicTypeReportableShared::uintClass = madeBy;
        int32_t status = 50000;   // a warning yields to the error
        EXPECT_EQ(original.clone(status), nullptr) << madeBy.getName();
        EXPECT_EQ(status, -89000) << madeBy.getName();
    }
}

TEST_F(IntrinsicTypeReportableTest, ACloneWhoseValuesCannotBeCopiedIs50352AndIsReleased)
{
    tUintReportable original;
    fill<uint32_t>(original, {7, 8});
    // The first allocation is the new instance, the second its value vector.
    nStandIn::failNth(nStandIn::tFailKind::platformAllocation, 2);
    int32_t status = 0;
    EXPECT_EQ(original.clone(status), nullptr);
    EXPECT_EQ(status, -50352);
}

TEST_F(IntrinsicTypeReportableTest, DestroyingNothingChangesNothing)
{
    int32_t status = 3;
    // Both overloads accept null and leave the status at 3.
    nQVVNT100::destroyObject(static_cast<nQVVNT100::tObject*>(nullptr), status);
    nQVVNT100::destroyObject(static_cast<nQVVNT100::iCloneable*>(nullptr), status);
    EXPECT_EQ(status, 3);
}

TEST_F(IntrinsicTypeReportableTest, ACopiedGUIDCarriesTheSameValue)
{
    // Distinct high and low halves mean a copy with the halves swapped would be caught.
    const nQVVNT100::tGUID original(0x0123456789abcdefULL, 0xfedcba9876543210ULL);
    const nQVVNT100::tGUID copy(original);
    EXPECT_EQ(copy.high(), 0x0123456789abcdefULL);
    EXPECT_EQ(copy.low(), 0xfedcba9876543210ULL);
}

} // namespace

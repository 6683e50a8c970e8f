/*
 * Checks how status descriptions attach reportables, pass them into a tStatus2 and release them.
 * The fixture snapshots nStandIn's held counts after a reset and compares them in TearDown, so
 * everything a status or description owned must be freed by the end of each test. A generic
 * description carries a GUID identity, and the caller's status keeps its own copy after
 * recordCode. A conflicting-attributes description adds a property-id and value pair per attribute
 * and stops storing values once its own status holds an error. Clearing that status must be
 * reported to the status library exactly once.
 */
#include "qvglimet/tConflictingAttributesStatusDescription.h"
#include "qvglimet/tGenericStatusDescription.h"

#include "nQVTRAW100/tGUIDReportable.h"
#include "nQVTRAW100/tPropertyIDReportable.h"
#include "nQVTRAW100/tStatus2Details.h"
#include "nQVVNT100/tGUID.h"
#include "platformLayer/memoryAllocator.h"
#include "qvtraw/tIntrinsicTypeReportable.h"
#include "standIn/callLog.h"
#include "support/testReport.h"
#include "standIn/heldCounts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nQVMERLR100::nQVGLIMET_1_0::tConflictingAttributesStatusDescription;
using nQVMERLR100::nQVGLIMET_1_0::tGenericStatusDescription;
using nQVTRAW100::iVariantReportable;
using nQVTRAW100::tStatus2;
using nQVTRAW100::tStatus2Description;

// Fixed device GUID; tests check the kept copy by equality with this value.
const nQVVNT100::tGUID kDevice(0x8823000000000001ULL, 0x00000000000000a5ULL);

class StatusDescriptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset before the snapshot so failure injections or recording left by an earlier test
        // cannot shift the counts.
        nStandIn::resetAll();
        // Taken after the reset, so anything created during the test, including details a status
        // holds, counts against this baseline.
        liveBefore_ = nStandIn::heldCounts();
    }
    void TearDown() override
    {
        // The test body's locals, each tStatus2 with its details included, are already destroyed
        // here, so any difference means something they owned was not released.
        EXPECT_EQ(nStandIn::heldCounts(), liveBefore_) << "leaked";
        // Reset again so an injected failure that never fired, or recording left on, does not
        // reach the next test.
        nStandIn::resetAll();
    }

    // Turns a base reportable into a concrete type through the library's identity-based cast;
    // static_cast only restores the static type, so the identity passed must belong to Reportable.
    template <typename Reportable>
    static const Reportable* as(const iVariantReportable* reportable, const nQVVNT100::tClassIdentity& identity)
    {
        // Lets callers pass getReportable or findReportable results straight in and get null back.
        if (reportable == nullptr) return nullptr;
        return static_cast<const Reportable*>(reportable->___OBRLIXDynamicCast(identity));
    }

    // What every user writes to refuse with the device identity attached.
    static void refuseWithDeviceIdentity(tStatus2& status, int32_t code)
    {
        // Local to the helper and destroyed on return, so whatever recordCode stores must not
        // refer to it.
        tGenericStatusDescription description;
        {
            // Built in an inner scope and destroyed before recordCode, so addReportable must have
            // kept its own copy; any allocation failure is reported into the description's status.
            nQVTRAW100::tGUIDReportable identity(kDevice, description.getStatus());
            description.addReportable(nQVMERLR100::nQVGLIMET_1_0::kDeviceIdentityKey, identity,
                                      description.getStatus());
        }
        // The sign check keeps an earlier error: with code -1 nothing is recorded and details stay
        // null, as the second test shows.
        if (status.code >= 0) tStatus2::recordCode(&status, code, QV_COMPONENT, __FILE__, __LINE__, &description);
    }

    nStandIn::tHeldCounts liveBefore_;
};

TEST_F(StatusDescriptionTest, TheRecordedCodeKeepsACopyOfTheDeviceIdentity)
{
    {
        tStatus2 status;
        refuseWithDeviceIdentity(status, -200678);
        EXPECT_EQ(status.code, -200678);
        ASSERT_NE(status.details, nullptr);
        // The component comes from QV_COMPONENT as passed by the helper.
        EXPECT_EQ(status.details->component, "qvmerlrk");
        ASSERT_NE(status.details->description, nullptr);
        const tStatus2Description& kept = *status.details->description;
        ASSERT_EQ(kept.getReportableCount(), 1u);
        // kDeviceIdentityKey is expected to be key 1.
        EXPECT_EQ(kept.getReportableKey(0), 1);
        const auto* identity =
            as<nQVTRAW100::tGUIDReportable>(kept.getReportable(0), nQVTRAW100::tGUIDReportable::classIdentity);
        ASSERT_NE(identity, nullptr);
        ASSERT_NE(identity->getGUID(), nullptr);
        EXPECT_EQ(*identity->getGUID(), kDevice);
    }
    // The status released its copy with its details; the leak check runs in TearDown.
}

TEST_F(StatusDescriptionTest, AStatusThatAlreadyHoldsAnErrorKeepsIt)
{
    tStatus2 status;
    status.code = -1;
    refuseWithDeviceIdentity(status, -200678);
    EXPECT_EQ(status.code, -1);
    EXPECT_EQ(status.details, nullptr);
}

TEST_F(StatusDescriptionTest, ADescriptionWhoseIdentityFailedToBuildStillCarriesTheCode)
{
    tStatus2 status;
    // The identity's storage is the first allocation.
    nStandIn::failNth(nStandIn::tFailKind::platformAllocation, 1);
    tGenericStatusDescription description;
    {
        nQVTRAW100::tGUIDReportable identity(kDevice, description.getStatus());
        EXPECT_EQ(identity.getGUID(), nullptr);
        // The reportable is added even with a null GUID, so the description still holds one entry.
        description.addReportable(1, identity, description.getStatus());
    }
    // The failure is recorded only in the description's own status, not in the caller's.
    EXPECT_EQ(description.getStatus().code, -50352);
    // No sign check is needed here because the status is freshly constructed with no error.
    tStatus2::recordCode(&status, -201433, QV_COMPONENT, __FILE__, __LINE__, &description);
    EXPECT_EQ(status.code, -201433);   // the caller's status learns only its own code
    ASSERT_NE(status.details, nullptr);
    ASSERT_NE(status.details->description, nullptr);
    EXPECT_EQ(status.details->description->getReportableCount(), 1u);
}

TEST_F(StatusDescriptionTest, ADescriptionIsReleasedThroughTheLibrarysDelete)
{
    // Deleted through the base pointer; the TearDown count check shows the whole object was
    // released this way.
    tStatus2Description* description = new tGenericStatusDescription;
    ASSERT_NE(description, nullptr);
    delete description;
}

TEST_F(StatusDescriptionTest, AConflictingAttributeIsThePropertyUnder43AndTheValueUnder25)
{
    using namespace nQVTRAW100;
    tConflictingAttributesStatusDescription description;
    // Each call adds two reportables, the property id with the scope given as the third argument,
    // then the value, so four calls give eight entries.
    description.addConflictingAttribute(7001, uint32_t{12}, 3);
    description.addConflictingAttribute(7002, uint64_t{5000000000}, 4);
    description.addConflictingAttribute(7003, L"PFI0", 5);
    description.addConflictingAttribute(7004, tEnumPropertyReportable::tValue{7104, 2}, 6);
    EXPECT_TRUE(description.isStatusOK());
    ASSERT_EQ(description.getReportableCount(), 8u);

    const uint32_t propertyIds[] = {7001, 7002, 7003, 7004};
    for (std::size_t i = 0; i < 4; ++i) {
        // Pair i sits at 2i (key 43) and 2i+1 (key 25); for i = 2 that is entries 4 and 5,
        // property 7003 with scope 5.
        EXPECT_EQ(description.getReportableKey(2 * i), 43);
        EXPECT_EQ(description.getReportableKey(2 * i + 1), 25);
        const auto* property =
            as<tPropertyIDReportable>(description.getReportable(2 * i), tPropertyIDReportable::classIdentity);
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->getPropertyId(), propertyIds[i]);
        EXPECT_EQ(property->getPropertyScope(), 3 + i);
    }
    // The value's reportable type follows the argument type: uint32_t gives the uint reportable,
    // uint64_t the ulong one, a wide string the string one and tEnumPropertyReportable::tValue the
    // enum one.
    const auto* uintValue = as<tIntrinsicTypeReportable<uint32_t>>(description.getReportable(1),
                                                                   tIntrinsicTypeReportableShared::uintClassID);
    ASSERT_NE(uintValue, nullptr);
    ASSERT_EQ(uintValue->getValues().size(), 1u);
    EXPECT_EQ(uintValue->getValues()[0], 12u);
    const auto* ulongValue = as<tIntrinsicTypeReportable<uint64_t>>(description.getReportable(3),
                                                                    tIntrinsicTypeReportableShared::ulongClassID);
    ASSERT_NE(ulongValue, nullptr);
    ASSERT_EQ(ulongValue->getValues().size(), 1u);
    // 5000000000 needs more than 32 bits, so this shows the 64-bit value kept whole.
    EXPECT_EQ(ulongValue->getValues()[0], 5000000000u);
    const auto* textValue = as<tIntrinsicTypeReportable<nQVMIRLS100::tWideString>>(
        description.getReportable(5), tIntrinsicTypeReportableShared::stringClassID);
    ASSERT_NE(textValue, nullptr);
    ASSERT_EQ(textValue->getValues().size(), 1u);
    EXPECT_EQ(std::wstring(textValue->getValues()[0].c_str()), L"PFI0");
    const auto* enumValue =
        as<tEnumPropertyReportable>(description.getReportable(7), tEnumPropertyReportable::classIdentity);
    ASSERT_NE(enumValue, nullptr);
    EXPECT_EQ(enumValue->getValue().propertyId, 7104u);
    EXPECT_EQ(enumValue->getValue().value, 2u);
}

TEST_F(StatusDescriptionTest, AValueThatCannotBeStoredIs50352AndAnEmptyValueIsAttached)
{
    using namespace nQVTRAW100;
    tConflictingAttributesStatusDescription description;
    // First the property id's copy, then the value vector.
    nStandIn::failNth(nStandIn::tFailKind::platformAllocation, 2);
    description.addConflictingAttribute(7001, uint32_t{12}, 0);
    EXPECT_FALSE(description.isStatusOK());
    EXPECT_EQ(description.getStatus().code, -50352);
    // Both reportables are still attached even though storing the value failed.
    ASSERT_EQ(description.getReportableCount(), 2u);
    const auto* value = as<tIntrinsicTypeReportable<uint32_t>>(description.findReportable(25),
                                                               tIntrinsicTypeReportableShared::uintClassID);
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->getValues().empty());

    // Once the description's status holds an error, values are no longer stored.
    description.addConflictingAttribute(7002, uint32_t{13}, 0);
    // Later pairs are still added, but their values stay empty while the error remains.
    ASSERT_EQ(description.getReportableCount(), 4u);
    const auto* later = as<tIntrinsicTypeReportable<uint32_t>>(description.getReportable(3),
                                                               tIntrinsicTypeReportableShared::uintClassID);
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->getValues().empty());
}

TEST_F(StatusDescriptionTest, ClearingTheOwnStatusTellsTheStatusLibrary)
{
    tConflictingAttributesStatusDescription description;
    // Puts an error into the description's own status so clearStatus has something to clear.
    QV_SET_CODE(description.getStatus(), -50352);
    EXPECT_FALSE(description.isStatusOK());
    // Recording covers only clearStatus, so only its calls are counted below.
    nStandIn::startRecording();
    description.clearStatus();
    nStandIn::stopRecording();
    EXPECT_TRUE(description.isStatusOK());
    EXPECT_EQ(description.getStatus().details, nullptr);
    int told = 0;
    for (const nStandIn::tCallRecord& call : nStandIn::recordedCalls()) {
        if (call.name != "nQVTRAW100::statusCleared") continue;
        ++told;
        // The recorded object is the description's tStatus2Description base address and the only
        // argument is 0.
        EXPECT_EQ(call.object, static_cast<const void*>(static_cast<const tStatus2Description*>(&description)));
        EXPECT_EQ(call.args, std::vector<uint64_t>{0});
    }
    EXPECT_EQ(told, 1);
}

} // namespace

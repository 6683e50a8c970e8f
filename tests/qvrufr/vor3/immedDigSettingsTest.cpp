// The immediate-digital settings of the port-line groups and of the
// function-line group: created by class name, written out in their order,
// read back, cloned.

#include "qvrufr/vor3/tVOR3CDIOImmedDigSettings.h"
#include "qvrufr/vor3/tVOR3PCIe8823KOLImmedDigSettings.h"

#include "support/loadedModule.h"
#include "nQVVNT100/tClass.h"
#include "nQVVNT100/tMemoryExternalizer.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using nQVMERLR100::tVOR3CDIOImmedDigSettings;
using nQVMERLR100::tVOR3PCIe8823KOLImmedDigSettings;

// Copies the medium's bytes into 32-bit words in host byte order. Any trailing bytes past a
// multiple of 4 are dropped.
std::vector<uint32_t> wordsOf(const nQVVNT100::tMemoryExternalizer& medium)
{
    std::vector<uint32_t> words(medium.bytes().size() / 4);
    std::memcpy(words.data(), medium.bytes().data(), words.size() * 4);
    return words;
}

template <class tSettings>
class ImmedDigSettings : public ::testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }

    // Creates the object through the class registry by its class name, so the module must already
    // be loaded. identityCast gives null if the instance is not of tSettings.
    tSettings* create()
    {
        int32_t status = 0;
        nQVVNT100::tClass byName(tSettings::kClassName, status);
        nQVVNT100::tObject* object = byName.newInstance(status);
        EXPECT_EQ(status, 0);
        return nQVVNT100::identityCast<tSettings>(object);
    }
    // The registry-created object is freed through its class's destroyInstance and not by delete.
    static void destroy(tSettings* settings)
    {
        int32_t status = 0;
        tSettings::destroyInstance(settings, status);
    }
};

// Each class with its class name and its own fields' defaults, typed.
template <class tSettings>
struct tExpected;
// Six own fields; the fourth and fifth default to all ones.
template <>
struct tExpected<tVOR3CDIOImmedDigSettings> {
    static constexpr const char* kName = "nQVMERLR100::tVOR3CDIOImmedDigSettings";
    static std::vector<uint32_t> defaults() { return {0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0}; }
};
// Four own fields; the middle two default to all ones.
template <>
struct tExpected<tVOR3PCIe8823KOLImmedDigSettings> {
    static constexpr const char* kName = "nQVMERLR100::tVOR3PCIe8823KOLImmedDigSettings";
    static std::vector<uint32_t> defaults() { return {0, 0xFFFFFFFF, 0xFFFFFFFF, 0}; }
};

using tBothClasses = ::testing::Types<tVOR3CDIOImmedDigSettings, tVOR3PCIe8823KOLImmedDigSettings>;
TYPED_TEST_SUITE(ImmedDigSettings, tBothClasses);

TYPED_TEST(ImmedDigSettings, ADefaultObjectWritesItsOwnFieldsBeforeTheBasePart)
{
    tLoadedModule module;
    ASSERT_EQ(module.loadResult, 0);
    // The class name each class declares must match the one expected for it.
    EXPECT_STREQ(TypeParam::kClassName, tExpected<TypeParam>::kName);
    TypeParam* settings = this->create();
    ASSERT_NE(settings, nullptr);
    settings->setLineMask(0x00FF00FF);
    settings->setRevision(5);
    nQVVNT100::tMemoryExternalizer medium;
    int32_t status = 0;
    settings->writeTo(medium, &status);
    EXPECT_EQ(status, 0);
    std::vector<uint32_t> expected = tExpected<TypeParam>::defaults();
    expected.push_back(0x00FF00FF);   // the immediate-digital part
    expected.push_back(5);            // the primitive-settings part
    // The class's own fields come first, then the line mask, then the revision. For the PCIe class
    // that is {0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0x00FF00FF, 5}.
    EXPECT_EQ(wordsOf(medium), expected);
    this->destroy(settings);
}

TYPED_TEST(ImmedDigSettings, ReadingBackRestoresEveryPartAndAShortMediumFails)
{
    TypeParam written;
    // Each field gets a distinct value, 0x100 plus its index, so a swapped or dropped field breaks
    // the comparison.
    for (uint32_t i = 0; i < TypeParam::kFieldCount; ++i) written.setField(i, 0x100 + i);
    written.setLineMask(0xA5);
    written.setRevision(3);
    nQVVNT100::tMemoryExternalizer medium;
    // A positive status is not cleared by a successful write.
    int32_t status = 200010;   // a warning stays
    written.writeTo(medium, &status);
    EXPECT_EQ(status, 200010);

    TypeParam read;
    status = 0;
    read.readFrom(medium, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(read == written);
    EXPECT_EQ(read.getLineMask(), 0xA5u);
    EXPECT_EQ(read.getRevision(), 3u);

    // Past the end: refused, nothing changed; an error status reads nothing.
    read.readFrom(medium, &status);
    EXPECT_LT(status, 0);
    EXPECT_TRUE(read == written);
    nQVVNT100::tMemoryExternalizer untouched;
    // The status is now negative, so writeTo writes nothing at all.
    written.writeTo(untouched, &status);
    EXPECT_TRUE(untouched.bytes().empty());
}

TYPED_TEST(ImmedDigSettings, CloneIsAnObjectOfTheSameClassWithEqualParts)
{
    tLoadedModule module;
    ASSERT_EQ(module.loadResult, 0);
    TypeParam original;
    original.setField(0, 7);
    original.setField(TypeParam::kFieldCount - 1, 9);
    original.setLineMask(0xF0);
    original.setRevision(2);
    int32_t status = 0;
    nQVVNT100::iCloneable* clone = original.clone(&status);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(status, 0);
    // clone returns the cloneable interface. The object is recovered through ___VNTGetTObject
    // before it is cast back to the settings class.
    auto* copy = nQVVNT100::identityCast<TypeParam>(clone->___VNTGetTObject());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(*copy == original);
    int32_t classStatus = 0;
    // The clone must belong to the very same class object, not merely compare equal.
    EXPECT_EQ(copy->getClass(classStatus), original.getClass(classStatus));
    this->destroy(copy);
}

TYPED_TEST(ImmedDigSettings, AFailedCloneReportsTheCastFailureAndLeavesNothingAllocated)
{
    tLoadedModule module;
    ASSERT_EQ(module.loadResult, 0);
    TypeParam original;
    const nStandIn::tHeldCounts before = nStandIn::heldCounts();
    int32_t status = 0;
    {
        // Within this scope the first platform allocation fails. The clone returns null and
        // reports -89000, and nothing stays held once the scope ends.
        nStandIn::tFailureSpan fail(nStandIn::tFailKind::platformAllocation, 1);
        EXPECT_EQ(original.clone(&status), nullptr);
    }
    EXPECT_EQ(status, -89000);
    EXPECT_EQ(nStandIn::heldCounts(), before);
}

} // namespace

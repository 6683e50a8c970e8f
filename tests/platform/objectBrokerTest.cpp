// The object broker stand-in: classes by name, creation and deletion through
// the registered functions, casts by class identity.

#include "nQVVNT100/tClassImplementation.h"
#include "nQVVNT100/tGUID.h"
#include "standIn/callLog.h"

#include <gtest/gtest.h>

namespace {

using nQVVNT100::tClass;
using nQVVNT100::tClassID;
using nQVVNT100::tClassImplementation;
using nQVVNT100::tObject;

// The identity of a class is the address of its static ___classID, so only that address is
// compared, never its contents.
class iShape : public virtual tObject {
public:
    inline static tClassID ___classID;
    virtual int corners() const = 0;
};

class tSquare final : public iShape {
public:
    inline static tClassID ___classID;
    // Counts live instances, so the tests can see that creation and deletion really went through
    // the registered functions.
    inline static int live = 0;
    tSquare() { ++live; }
    ~tSquare() override { --live; }
    int corners() const override { return 4; }
    // tSquare answers its own identity and iShape's; any other identity goes on to ___OBRLIXCast
    // on tObject, which the tests show answers tObject and gives null for an unrelated class.
    void* ___OBRLIXDynamicCast(const tClassID& id) override
    {
        if (&id == &___classID) return this;
        if (&id == &iShape::___classID) return static_cast<iShape*>(this);
        return ___OBRLIXCast(id);
    }
};

// Keeps an error already in status: a negative status creates nothing.
tObject* createSquare(int32_t& status)
{
    if (status < 0) return nullptr;
    return new tSquare;
}

// Deletes only while status holds no error.
void deleteSquare(tObject* object, int32_t& status)
{
    if (status >= 0) delete object;
}

constexpr const char* kSquareName = "nTest::tSquare";

class ObjectBroker : public ::testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }
};

TEST_F(ObjectBroker, CreatesAndDeletesByNameWhileRegistered)
{
    {
        // Registration lasts exactly as long as this object: once it is destroyed at the end of
        // the block, the name is no longer found.
        tClassImplementation registration(kSquareName, &createSquare, &deleteSquare, &tSquare::___classID);
        ASSERT_TRUE(nStandIn::isClassRegistered(kSquareName));

        int32_t status = 0;
        // Looking a name up sets status and fills in the name and identity given at registration.
        tClass squareClass(kSquareName, status);
        EXPECT_STREQ(squareClass.getName(), kSquareName);
        EXPECT_EQ(squareClass.getClassID(), &tSquare::___classID);
        tObject* object = squareClass.newInstance(status);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(tSquare::live, 1);

        // Identity casts answer the class's own identity and its interface's,
        // and the root's through the root's helper; anything else is null.
        iShape* shape = nQVVNT100::identityCast<iShape>(object);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->corners(), 4);
        EXPECT_EQ(nQVVNT100::identityCast<tSquare>(object), static_cast<tSquare*>(shape));
        EXPECT_EQ(nQVVNT100::identityCast<tObject>(object), object);
        // tGUID lies nowhere in tSquare's chain, so the cast gives null.
        EXPECT_EQ(nQVVNT100::identityCast<nQVVNT100::tGUID>(object), nullptr);

        squareClass.deleteInstance(object, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(tSquare::live, 0);
    }
    EXPECT_FALSE(nStandIn::isClassRegistered(kSquareName));
    int32_t status = 0;
    tClass gone(kSquareName, status);
    // Looking the name up after the registration is gone gives kClassNotFound.
    EXPECT_EQ(status, nQVVNT100::kClassNotFound);
}

TEST_F(ObjectBroker, UnknownNameSetsErrorAndCreatesNothing)
{
    int32_t status = 0;
    tClass unknown("nTest::tNothing", status);
    EXPECT_EQ(status, nQVVNT100::kClassNotFound);
    // A failed lookup leaves the class with no name, so it can create nothing.
    EXPECT_EQ(unknown.getName(), nullptr);
    EXPECT_EQ(unknown.newInstance(status), nullptr);

    // An error already held is kept and nothing is looked up.
    tClassImplementation registration(kSquareName, &createSquare, &deleteSquare, &tSquare::___classID);
    int32_t held = -7;
    // A negative status on entry is kept as it is and no lookup happens, so the class stays empty
    // even though the name is registered.
    tClass skipped(kSquareName, held);
    EXPECT_EQ(held, -7);
    EXPECT_EQ(skipped.newInstance(held), nullptr);
    EXPECT_EQ(tSquare::live, 0);
}

TEST_F(ObjectBroker, RefusedRegistrationsLeaveTheFirstInPlace)
{
    tClassImplementation first(kSquareName, &createSquare, &deleteSquare, &tSquare::___classID);
    {
        // A second registration under a name already taken is refused.
        tClassImplementation duplicate(kSquareName, &createSquare, &deleteSquare, &tSquare::___classID);
        EXPECT_FALSE(duplicate.isRegistered());
        // An empty name is refused.
        tClassImplementation unnamed("", &createSquare, &deleteSquare, &tSquare::___classID);
        EXPECT_FALSE(unnamed.isRegistered());
        // Makes the next class registration fail on demand, so the third one is refused although
        // its name is new.
        nStandIn::failNth(nStandIn::tFailKind::classRegistration, 1);
        tClassImplementation failed("nTest::tOther", &createSquare, &deleteSquare, &tSquare::___classID);
        EXPECT_FALSE(failed.isRegistered());
        EXPECT_FALSE(nStandIn::isClassRegistered("nTest::tOther"));
    }
    // Destroying the refused ones did not take the first one away.
    EXPECT_TRUE(first.isRegistered());
    // Only the first registration is left, even after the refused objects were destroyed.
    EXPECT_EQ(nStandIn::registeredClassNames(), std::vector<std::string>{kSquareName});
}

TEST_F(ObjectBroker, GuidCopiesItsValueButNotTheClassSlot)
{
    nQVVNT100::tGUID original(0x0123456789ABCDEFull, 0xFEDCBA9876543210ull);
    int32_t status = 0;
    tClassImplementation registration(kSquareName, &createSquare, &deleteSquare, &tSquare::___classID);
    // getTObjectClass gives a reference to the GUID's class slot, which is set here so the copies
    // below can show they leave it out.
    original.getTObjectClass(status) = &registration;

    nQVVNT100::tGUID copy(original);
    EXPECT_EQ(copy, original);
    EXPECT_EQ(copy.high(), 0x0123456789ABCDEFull);
    EXPECT_EQ(copy.low(), 0xFEDCBA9876543210ull);
    // The copy carries both 64-bit halves but starts with an empty class slot.
    EXPECT_EQ(copy.getTObjectClass(status), nullptr);

    nQVVNT100::tGUID assigned;
    assigned = original;
    EXPECT_EQ(assigned, original);
    EXPECT_EQ(assigned.getTObjectClass(status), nullptr);
    // A tGUID answers its own identity through identityCast.
    EXPECT_EQ(nQVVNT100::identityCast<nQVVNT100::tGUID>(static_cast<tObject*>(&copy)), &copy);
}

} // namespace

// The resource framework stand-in: registrations by device, name and index,
// reservations through pools, identifiers, and the framework's hosting of a
// driver created by class name.

#include "nQVPLM100/driverHost.h"
#include "nQVPLM100/iResourceManager.h"
#include "nQVPLM100/tExclusiveReservationStrategy.h"
#include "nQVPLM100/tGUIDIdentifier.h"
#include "nQVPLM100/tGeneralIdentifier.h"
#include "nQVTRAW100/tStatus2Details.h"
#include "nQVVNT100/tClassImplementation.h"
#include "platformLayer/memoryAllocator.h"
#include "standIn/callLog.h"

#include <gtest/gtest.h>

namespace {

using nQVTRAW100::tStatus2;

// Two distinct devices, because registrations are keyed by device, name and index; the second
// device shows that unregistering one device leaves the other's entries in place.
const nQVVNT100::tGUID kDevice(1, 2);
const nQVVNT100::tGUID kOtherDevice(3, 4);

// A pool that grants with whatever its strategy answers.
class tTestPool final : public nQVPLM100::iLeafResourcePool {
public:
    // The address of this static member is tTestPool's identity: the dynamic cast compares
    // addresses, not values, so identityCast<tTestPool> finds this pool only through it.
    inline static nQVVNT100::tClassID ___classID;
    // Every reserve call answers with grant; zero refuses, and any other value grants and counts
    // one reservation.
    explicit tTestPool(uint32_t grant) : grant_(grant) {}

    // Answers only to the address of ___classID and leaves every other identity to
    // staticIdentityCast.
    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override
    {
        return &id == &___classID ? this : staticIdentityCast(id);
    }
    bool isPartiallyReserved(tStatus2&) override { return reserved_ != 0; }
    // Returns 0 without counting when the status already holds a fatal error; otherwise it counts
    // only nonzero grants, so a granted reserve followed by release brings reserved_ back to 0.
    uint32_t reserve(const nQVPLM100::iIdentifier*, tStatus2& status) override
    {
        if (status.isFatal()) return 0;
        if (grant_ != 0) ++reserved_;
        return grant_;
    }
    // Decrements without a check, so it relies on each release following a granted reserve.
    void release(const nQVPLM100::iIdentifier*, tStatus2&) override { --reserved_; }

    // Public so that a test can check that reserve and release balance.
    int reserved_ = 0;

private:
    uint32_t grant_;
};

class ResourceFramework : public ::testing::Test {
protected:
    // Starts each test with no recording, no armed failures and no call counts.
    void SetUp() override { nStandIn::resetAll(); }
    // Removes what either device registered, with any error ignored, so pools that lived on a
    // finished test's stack stay out of the registry.
    void TearDown() override
    {
        tStatus2 status;
        // A plain GUID identifier names the whole device, so this removes every name and index
        // registered under kDevice.
        nQVPLM100::getResourceManager(status)->unregisterAll(nQVPLM100::tGUIDIdentifier(kDevice), status, 0);
        nQVPLM100::getResourceManager(status)->unregisterAll(nQVPLM100::tGUIDIdentifier(kOtherDevice), status, 0);
        nStandIn::resetAll();
    }
};

TEST_F(ResourceFramework, KeepsRegistrationsUntilTheirDeviceIsUnregistered)
{
    tStatus2 status;
    nQVPLM100::iResourceManager* manager = nQVPLM100::getResourceManager(status);
    ASSERT_NE(manager, nullptr);
    // These pools are never reserved here; they serve only as distinct addresses to find in the
    // registry.
    tTestPool first(1), second(1), other(1);

    // Same device and name as the registration at index 1 below; only the index separates the two
    // places.
    nQVPLM100::tGeneralIdentifier identifier(kDevice, "ImmedDigPrim", 0, status);
    manager->registerResource(&identifier, &first, status);
    // Moving the same identifier to index 1 makes a second place, which is where &second is found
    // afterwards.
    identifier.setIndex(1);
    manager->registerResource(&identifier, &second, status);
    // Same name and index as the first place but on the other device, so only the device tells
    // them apart.
    nQVPLM100::tGeneralIdentifier otherIdentifier(kOtherDevice, "ImmedDigPrim", 0, status);
    manager->registerResource(&otherIdentifier, &other, status);
    // One check after all three registrations, which share this status.
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(nStandIn::registeredResource(kDevice, "ImmedDigPrim", 1), &second);

    // One place holds one resource.
    manager->registerResource(&identifier, &first, status);
    // identifier still names kDevice, ImmedDigPrim, index 1, which already holds &second, so
    // registering there again fails even with a different pool.
    EXPECT_EQ(status.code, -50004);

    // Cleared so that the checks after it run on a status free of the duplicate's error.
    status.clear();
    manager->unregisterAll(nQVPLM100::tGUIDIdentifier(kDevice), status, 0);
    EXPECT_EQ(nStandIn::registeredResource(kDevice, "ImmedDigPrim", 0), nullptr);
    EXPECT_EQ(nStandIn::registeredResource(kDevice, "ImmedDigPrim", 1), nullptr);
    // Only kDevice's places were emptied; the other device's registration at index 0 survives.
    EXPECT_EQ(nStandIn::registeredResource(kOtherDevice, "ImmedDigPrim", 0), &other);

    // A status that holds an error gets no manager.
    tStatus2 failed;
    failed.code = -1;
    // With -1 already in the status, getResourceManager hands back null instead of the manager.
    EXPECT_EQ(nQVPLM100::getResourceManager(failed), nullptr);
}

TEST_F(ResourceFramework, ReserveGrantsOnAnyNonZeroAnswer)
{
    // Each case pairs the value the pool's reserve answers with whether the manager should report
    // the pool as reserved.
    struct tCase {
        uint32_t grant;
        bool granted;
    };
    // 1, 2 and the all-ones 32-bit value all grant, showing that the manager tests for nonzero
    // rather than for 1; 0 refuses.
    for (tCase c : {tCase{1, true}, tCase{2, true}, tCase{0xFFFFFFFF, true}, tCase{0, false}}) {
        SCOPED_TRACE(c.grant);
        tStatus2 status;
        nQVPLM100::iResourceManager* manager = nQVPLM100::getResourceManager(status);
        tTestPool pool(c.grant);
        nQVPLM100::tGeneralIdentifier identifier(kDevice, "ChangeDetectionPrim", 0, status);
        manager->registerResource(&identifier, &pool, status);

        // The manager asks the registered pool; with grant 0 the pool counts nothing and the
        // manager returns null.
        nQVPLM100::iLeafResourcePool* reserved = manager->reserve(nullptr, &identifier, status);
        if (c.granted) {
            EXPECT_EQ(reserved, &pool);
            // identityCast goes through tTestPool's own cast, so equality proves that the returned
            // interface is this very pool.
            EXPECT_EQ(nQVVNT100::identityCast<tTestPool>(reserved), &pool);
            EXPECT_EQ(status.code, 0);
            // The release reaches the pool, whose decrement brings reserved_ back to 0.
            manager->release(nullptr, &identifier, status);
            EXPECT_EQ(pool.reserved_, 0);
        } else {
            EXPECT_EQ(reserved, nullptr);
            // A refusal by the pool is reported as kResourceAlreadyReserved.
            EXPECT_EQ(status.code, nQVPLM100::kResourceAlreadyReserved);
        }
        // A fresh status, so that the refused case's error is not carried into the cleanup.
        tStatus2 scratch;
        // Unregisters after each case, so the next case can register its own stack pool at the
        // same place.
        manager->unregisterAll(identifier, scratch, 0);
    }
}

TEST_F(ResourceFramework, ReservingWhatIsNotThereOrNoPool)
{
    tStatus2 status;
    nQVPLM100::iResourceManager* manager = nQVPLM100::getResourceManager(status);
    nQVPLM100::tGeneralIdentifier identifier(kDevice, "tEEPROM", 0, status);
    // Nothing is registered under tEEPROM, so reserve returns null with -50004, the same code a
    // duplicate registration gets.
    EXPECT_EQ(manager->reserve(nullptr, &identifier, status), nullptr);
    EXPECT_EQ(status.code, -50004);

    status.clear();
    // A tGUID is accepted as a resource at registration, but reserve does not take it as a leaf
    // pool and fails with -89000, the code the driver host also gives a class that is no driver.
    nQVVNT100::tGUID notAPool;
    manager->registerResource(&identifier, &notAPool, status);
    EXPECT_EQ(manager->reserve(nullptr, &identifier, status), nullptr);
    EXPECT_EQ(status.code, -89000);
}

TEST_F(ResourceFramework, ExclusiveStrategyHoldsForOneRequester)
{
    // The strategy holds at most one reservation at a time, whoever asks.
    nQVPLM100::tExclusiveReservationStrategy strategy;
    tStatus2 status;
    EXPECT_TRUE(strategy.reserve(nullptr, status));
    EXPECT_TRUE(strategy.isHeld());
    // A second reserve while held fails and leaves kResourceAlreadyReserved in the status.
    EXPECT_FALSE(strategy.reserve(nullptr, status));
    EXPECT_EQ(status.code, nQVPLM100::kResourceAlreadyReserved);

    // A fresh status, because status now holds the refusal.
    tStatus2 again;
    strategy.release(nullptr, again);
    EXPECT_FALSE(strategy.isHeld());
    EXPECT_TRUE(strategy.reserve(nullptr, again));

    tStatus2 failed;
    failed.code = -1;
    // With an error already in the status, release does nothing and the reservation stays held.
    strategy.release(nullptr, failed);
    EXPECT_TRUE(strategy.isHeld());
}

TEST_F(ResourceFramework, IdentifierKeepsItsNameWhenACopyCannotBeMade)
{
    tStatus2 status;
    // Created at index 1, so the check afterwards shows that the failed setName left the index
    // alone too.
    nQVPLM100::tGeneralIdentifier identifier(kDevice, "KivDIMappedIO", 1, status);
    ASSERT_EQ(status.code, 0);
    // Fails the first platform allocation from here on, so setName cannot take its copy of the new
    // name.
    nStandIn::failNth(nStandIn::tFailKind::platformAllocation, 1);
    identifier.setName("TriggerMappedIO", status);
    // The allocator's -50352 reaches the status, with details giving the file where it was raised.
    EXPECT_EQ(status.code, -50352);
    ASSERT_NE(status.details, nullptr);
    EXPECT_EQ(status.details->file, "tStringIdentifier");
    EXPECT_EQ(status.details->line, 129u);
    // The identifier keeps its old name rather than ending with none.
    EXPECT_STREQ(identifier.getName(), "KivDIMappedIO");
    EXPECT_EQ(identifier.getIndex(), 1u);
}

// A class that is not a driver.
class tNotADriver final : public nQVVNT100::tObject {
public:
    // Counts live instances so that the test can show the host deleted the object it refused.
    inline static int live = 0;
    tNotADriver() { ++live; }
    ~tNotADriver() override { --live; }
};

TEST_F(ResourceFramework, HostRefusesAClassThatIsNoDriverAndDeletesIt)
{
    // Static, so the capture-less creation lambda below can use them.
    static nQVVNT100::tClassID identity;
    static nQVVNT100::tClassImplementation* registration = nullptr;
    nQVVNT100::tClassImplementation notADriver(
        "nTest::tNotADriver",
        [](int32_t&) -> nQVVNT100::tObject* {
            auto* object = new tNotADriver;
            int32_t unused = 0;
            // Gives the new object its class registration, which is what the host inspects after
            // creation.
            object->getTObjectClass(unused) = registration;
            return object;
        },
        [](nQVVNT100::tObject* object, int32_t&) { delete object; }, &identity);
    // Filled in once notADriver exists, since its address is what each created object must carry.
    registration = &notADriver;

    tStatus2 status;
    // The class is found by name and created, but it is no driver: the host returns no object,
    // sets -89000 and deletes what it made, leaving live at 0.
    nQVPLM100::tHostedDriver hosted = nQVPLM100::createDriver("nTest::tNotADriver", kDevice, 1, status);
    EXPECT_EQ(hosted.object, nullptr);
    EXPECT_EQ(status.code, -89000);
    EXPECT_EQ(tNotADriver::live, 0);

    tStatus2 missing;
    // An unknown class name gives kClassNotFound and no object.
    hosted = nQVPLM100::createDriver("nTest::tNoSuchDriver", kDevice, 1, missing);
    EXPECT_EQ(hosted.object, nullptr);
    EXPECT_EQ(missing.code, nQVVNT100::kClassNotFound);
}

} // namespace

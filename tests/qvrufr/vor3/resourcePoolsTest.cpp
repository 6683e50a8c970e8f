// The driver's pool classes: what a reserve and a release do to the driver's
// reservation count, and what each pool answers to a cast by class identity.

#include "nQVPLM100/tExclusiveReservationStrategy.h"
#include "nQVPLM100/tGeneralIdentifier.h"
#include "nQVQEN100/tImmedDigResource.h"
#include "nQVVOR3R100/tFilterLineResource.h"
#include "nQVVOR3R100/tMappedIO.h"
#include "nQVYSK000/tGenericResourcePool.h"
#include "nQVYSK000/tProgPowerupReservationStrategy.h"
#include "nQVYSK000/tStaticDigitalMaskedReservationStrategy.h"
#include "qvrufr/vor3/tEEPROMResourcePool.h"
#include "qvrufr/vor3/tGenericResourcePoolExtStrategy.h"
#include "qvrufr/vor3/tRefCountingResourcePoolWrapper.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <gtest/gtest.h>

namespace {

using nQVTRAW100::tStatus2;

// Empty tag types used as the pools' resources; only their addresses are compared.
struct tLines {};
struct tPowerup {};
struct tEEPROMStandIn {};

using tLinePool = nQVMERLR100::tGenericResourcePoolExtStrategy<tLines, nQVYSK000::tStaticDigitalMaskedReservationStrategy>;
using tPowerupPool = nQVYSK000::tGenericResourcePool<nQVYSK000::tProgPowerupReservationStrategy, tPowerup>;
using tPowerupWrapper = nQVMERLR100::tRefCountingResourcePoolWrapper<tPowerupPool, tPowerup*>;
using tExclusivePool = nQVYSK000::tGenericResourcePool<nQVPLM100::tExclusiveReservationStrategy, tLines>;

const nQVVNT100::tGUID kDevice{};

TEST(ImmediateDigitalPool, CountsGrantedReservationsOnlyAndGivesThemBack)
{
    tSyncAtomicU32 count{5};
    tLines lines;
    nQVYSK000::tStaticDigitalMaskedReservationStrategy strategy(kDevice, 4, 8, 4, 1, 0);
    // The pool is handed the strategy, the resource and the driver's shared reservation count,
    // which it increments and decrements.
    tLinePool pool(&strategy, &lines, &count);
    tStatus2 status;

    EXPECT_FALSE(pool.isPartiallyReserved(status));
    // A granted reservation returns non-zero and raises the count from 5 to 6.
    EXPECT_NE(pool.reserve(nullptr, status), 0u);
    EXPECT_EQ(count.get(), 6u);
    EXPECT_TRUE(pool.isPartiallyReserved(status));

    // Refused by the strategy: the count stays and the strategy's code is reported.
    tStatus2 refused;
    // The strategy refuses the second reservation with -50103, and the count stays at 6, because
    // only granted reservations are counted.
    EXPECT_EQ(pool.reserve(nullptr, refused), 0u);
    EXPECT_EQ(refused.code, -50103);
    EXPECT_EQ(count.get(), 6u);

    // The release lowers the count back to 5 and leaves the pool not partially reserved.
    pool.release(nullptr, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(count.get(), 5u);
    EXPECT_FALSE(pool.isPartiallyReserved(status));
    EXPECT_EQ(pool.getResource(), &lines);
}

TEST(ImmediateDigitalPool, ReserveOnAnErrorStatusDoesNothing)
{
    tSyncAtomicU32 count{0};
    tLines lines;
    nQVYSK000::tStaticDigitalMaskedReservationStrategy strategy(kDevice, 0, 8, 4, 1, 0);
    tLinePool pool(&strategy, &lines, &count);
    tStatus2 status;
    status.code = -1;
    // With an error already in the status, reserve returns 0, leaves the count at 0 and reserves
    // no line in the strategy.
    EXPECT_EQ(pool.reserve(nullptr, status), 0u);
    EXPECT_EQ(count.get(), 0u);
    EXPECT_FALSE(strategy.holdsAnyLine());
}

TEST(PowerupPoolWrapper, ReleaseWithoutReservationLeavesTheCountAlone)
{
    tSyncAtomicU32 count{0};
    tPowerup powerup;
    // The wrapper holds the heap-allocated inner pool and counts reservations into the shared
    // counter.
    tPowerupWrapper wrapper(new tPowerupPool(&powerup), &count);
    tStatus2 status;

    // A release with nothing reserved must not wrap the count to 0xFFFFFFFF.
    wrapper.release(nullptr, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(count.get(), 0u);

    // The power-up pool grants repeated reservations, bringing the count to 2. Three releases then
    // bring it to 0, not below.
    EXPECT_NE(wrapper.reserve(nullptr, status), 0u);
    EXPECT_NE(wrapper.reserve(nullptr, status), 0u);
    EXPECT_EQ(count.get(), 2u);
    wrapper.release(nullptr, status);
    wrapper.release(nullptr, status);
    wrapper.release(nullptr, status);
    EXPECT_EQ(count.get(), 0u);
    EXPECT_FALSE(wrapper.isPartiallyReserved(status));
}

TEST(PowerupPoolWrapper, AnswersForItselfAndForTheInnerPool)
{
    tSyncAtomicU32 count{0};
    tPowerup powerup;
    auto* inner = new tPowerupPool(&powerup);
    tPowerupWrapper wrapper(inner, &count);
    nQVVNT100::tObject* object = &wrapper;
    // The wrapper answers for its own type, for the inner pool type with the inner pool, and for
    // the leaf-pool interface with itself. An unrelated pool type gives null.
    EXPECT_EQ(nQVVNT100::identityCast<tPowerupWrapper>(object), &wrapper);
    EXPECT_EQ(nQVVNT100::identityCast<tPowerupPool>(object), inner);
    EXPECT_EQ(nQVVNT100::identityCast<nQVPLM100::iLeafResourcePool>(object),
              static_cast<nQVPLM100::iLeafResourcePool*>(&wrapper));
    EXPECT_EQ(nQVVNT100::identityCast<tExclusivePool>(object), nullptr);
}

TEST(ExclusivePool, OneHolderAtATime)
{
    tLines lines;
    tExclusivePool pool(&lines);
    tStatus2 status;
    // The exclusive pool grants one holder, refuses a second with -50103, and grants again only
    // after a release.
    EXPECT_NE(pool.reserve(nullptr, status), 0u);
    EXPECT_TRUE(pool.isPartiallyReserved(status));
    tStatus2 second;
    EXPECT_EQ(pool.reserve(nullptr, second), 0u);
    EXPECT_EQ(second.code, -50103);
    pool.release(nullptr, status);
    EXPECT_FALSE(pool.isPartiallyReserved(status));
    EXPECT_NE(pool.reserve(nullptr, status), 0u);
}

TEST(EEPROMPool, RefusesASecondHolderAndCountsNothing)
{
    tEEPROMStandIn eeprom;
    nQVMERLR100::tEEPROMResourcePool<tEEPROMStandIn*> pool(&eeprom);
    tStatus2 status;
    // A second holder is refused with -50103. isPartiallyReserved stays false even while the pool
    // is held, and this pool has no count to change.
    EXPECT_NE(pool.reserve(nullptr, status), 0u);
    tStatus2 second;
    EXPECT_EQ(pool.reserve(nullptr, second), 0u);
    EXPECT_EQ(second.code, -50103);
    EXPECT_FALSE(pool.isPartiallyReserved(status));
    pool.release(nullptr, status);
    EXPECT_NE(pool.reserve(nullptr, status), 0u);
    EXPECT_EQ(pool.getResource(), &eeprom);
}

TEST(ImportedBuilders, FailedAllocationsReportAndHoldNothing)
{
    const auto before = nStandIn::heldCounts();
    {
        // Every platform allocation fails inside this scope. Both builders return null with
        // -50352, and the held counts show nothing was left behind.
        nStandIn::tFailureSpan fail(nStandIn::tFailKind::platformAllocation, nStandIn::tFailureSpan::kEvery);
        tStatus2 status;
        EXPECT_EQ(nQVVOR3R100::createMappedIO(0x1000, 0x1000, 0, 0, 0, 4, 0, status), nullptr);
        EXPECT_EQ(status.code, -50352);
        tStatus2 second;
        const nQVVOR3R100::tTriggerFilterLineTemplate trigger{&nQVVOR3R100::kTriggerFilterLineTemplateClass, nullptr,
                                                              {}, nullptr, 0};
        EXPECT_EQ(nQVVOR3R100::tTriggerFilterLineTemplate::createResource(trigger, second), nullptr);
        EXPECT_EQ(second.code, -50352);
    }
    EXPECT_EQ(nStandIn::heldCounts(), before);

    tStatus2 status;
    alignas(nQVQEN100::tImmedDigResource) unsigned char storage[sizeof(nQVQEN100::tImmedDigResource)];
    // With -7 already in the status, constructImmedDigResource returns null.
    status.code = -7;
    EXPECT_EQ(nQVQEN100::constructImmedDigResource(storage, nullptr, nullptr, status, 0), nullptr);
}

} // namespace

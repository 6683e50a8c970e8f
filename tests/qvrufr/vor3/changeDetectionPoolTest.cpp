// What the singular reserver relies on of the driver's change-detection
// pool: the pool answers its own class identity with itself, defers the
// pool base's identity, and holds the primitive in a field (null when none);
// it grants itself to one requester at a time, as the framework's exclusive
// strategy does.

#include "nQVVNT100/tObject.h"
#include "qvrufp/vor3/dio/tMerlowChangeDetectionPrimitive.h"
#include "qvrufr/vor3/tSingularResourcePool.h"

#include <gtest/gtest.h>

namespace {

using tPool = nQVMERLR100::tSingularResourcePool<nQVMERLP100::tMerlowChangeDetectionPrimitive*>;

TEST(ChangeDetectionPool, CastsByIdentityAndHoldsThePrimitiveInAField)
{
    auto* primitive = reinterpret_cast<nQVMERLP100::tMerlowChangeDetectionPrimitive*>(0x1000);
    for (nQVMERLP100::tMerlowChangeDetectionPrimitive* held : {primitive, static_cast<nQVMERLP100::tMerlowChangeDetectionPrimitive*>(nullptr)}) {
        tPool pool(held);
        nQVVNT100::tObject* object = &pool;
        EXPECT_EQ(static_cast<tPool*>(object->___OBRLIXDynamicCast(tPool::___classID)), &pool);
        EXPECT_EQ(nQVVNT100::identityCast<nQVPLM100::iLeafResourcePool>(object),
                  static_cast<nQVPLM100::iLeafResourcePool*>(&pool));
        EXPECT_EQ(nQVVNT100::identityCast<nQVVNT100::tObject>(object), object);
        EXPECT_EQ(pool.primitive, held);
    }
}

TEST(ChangeDetectionPool, ASecondReserveIsRefusedWithTheFrameworksCode)
{
    tPool pool(reinterpret_cast<nQVMERLP100::tMerlowChangeDetectionPrimitive*>(0x1000));
    nQVTRAW100::tStatus2 first;
    EXPECT_EQ(pool.reserve(nullptr, first), 1u);
    EXPECT_EQ(first.code, 0);
    EXPECT_TRUE(pool.isPartiallyReserved(first));

    nQVTRAW100::tStatus2 second;
    EXPECT_EQ(pool.reserve(nullptr, second), 0u);
    EXPECT_EQ(second.code, -50103);
    EXPECT_TRUE(pool.isPartiallyReserved(first));   // still the first requester's

    pool.release(nullptr, first);
    EXPECT_EQ(first.code, 0);
    EXPECT_FALSE(pool.isPartiallyReserved(first));
    nQVTRAW100::tStatus2 again;
    EXPECT_EQ(pool.reserve(nullptr, again), 1u);
    EXPECT_EQ(again.code, 0);
}

TEST(ChangeDetectionPool, AStatusHoldingAnErrorReservesNothingButStillReleases)
{
    tPool pool;
    nQVTRAW100::tStatus2 failed;
    failed.code = -50003;
    EXPECT_EQ(pool.reserve(nullptr, failed), 0u);
    EXPECT_EQ(failed.code, -50003);
    nQVTRAW100::tStatus2 clean;
    EXPECT_FALSE(pool.isPartiallyReserved(clean));

    // A requester that failed after its reserve must still be able to give
    // the pool back, or every later reserve is refused.
    EXPECT_EQ(pool.reserve(nullptr, clean), 1u);
    pool.release(nullptr, failed);
    EXPECT_EQ(failed.code, -50003);
    EXPECT_FALSE(pool.isPartiallyReserved(clean));
    nQVTRAW100::tStatus2 again;
    EXPECT_EQ(pool.reserve(nullptr, again), 1u);
    EXPECT_EQ(again.code, 0);
}

} // namespace

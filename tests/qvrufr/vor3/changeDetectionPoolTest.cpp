// What the singular reserver relies on of the driver's change-detection
// pool: the pool answers its own class identity with itself, defers the
// pool base's identity, and holds the primitive in a field (null when none).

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

} // namespace

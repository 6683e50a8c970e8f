#include "qvmirl/quarks/synchronization/tAutoSpinLock.h"

#include "nQVRSK/nQVRSK.h"
#include "standIn/callLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nQVMERLR100::nQVMIRL000::tAutoSpinLock;

class AutoSpinLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        lock = nQVRSK100_createSpinLock();
        ASSERT_NE(lock, nullptr);
    }
    void TearDown() override
    {
        nQVRSK100_destroySpinLock(lock);
        nStandIn::resetAll();
    }

    void* lock = nullptr;
};

// Each level takes and gives back the lock with its own pair of calls, once,
// and the lock is free again after the scope (a second hold would abort).
TEST_F(AutoSpinLockTest, HoldsTheLockForItsScopeAtTheLevelItWasGiven)
{
    struct tCase {
        tAutoSpinLock::tLevel level;
        std::vector<std::string> calls;
    };
    const tCase cases[] = {
        {tAutoSpinLock::kDeferredLevel, {"nQVRSK100_acquireSpinLockDPC", "nQVRSK100_releaseSpinLockDPC"}},
        {tAutoSpinLock::kInterruptLevel,
         {"nQVRSK110_acquireSpinLockInterrupt", "nQVRSK110_releaseSpinLockInterrupt"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.level);
        nStandIn::startRecording();
        { tAutoSpinLock guard(lock, c.level); }
        { tAutoSpinLock again(lock, c.level); }
        nStandIn::stopRecording();
        std::vector<std::string> twice = c.calls;
        twice.insert(twice.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(nStandIn::recordedNames(), twice);
    }
}

} // namespace

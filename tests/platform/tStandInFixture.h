#pragma once
// A fixture that leaves the platform stand-ins as it found them: no recording,
// no armed failures, no call counts carried from one test to the next.
//
// While recording is on, every allocation outside stand-in bookkeeping is
// recorded, the test's own included: stop recording before building the
// expected values.

#include "standIn/callLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class tStandInFixture : public ::testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }

    static std::vector<std::string> stopAndNames()
    {
        nStandIn::stopRecording();
        return nStandIn::recordedNames();
    }
    static std::vector<nStandIn::tCallRecord> stopAndCalls()
    {
        nStandIn::stopRecording();
        return nStandIn::recordedCalls();
    }
};

using tNames = std::vector<std::string>;

#pragma once
// The platform lock objects of a register map's group locks, as the recorded
// stand-in calls show them: a map opens one plain lock object per group, in
// group order, when it is built, and closes them last group first when it is
// deleted.

#include "standIn/callLog.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nTestSupport {

// The lock objects the recorded calls opened, in opening order.
inline std::vector<const void*> openedLockObjects(const std::vector<nStandIn::tCallRecord>& calls)
{
    std::vector<const void*> opened;
    for (const nStandIn::tCallRecord& call : calls) {
        if (call.name == "syncOpen") opened.push_back(call.object);
    }
    return opened;
}

// Exactly `groups` lock objects opened, each with the parameter record
// {1, 0, 0, 0, 0} and successfully, all before any is closed; then all of
// them closed, the last opened first.
inline testing::AssertionResult groupLocksOpenedThenClosedLastFirst(const std::vector<nStandIn::tCallRecord>& calls,
                                                                    std::size_t groups)
{
    // version 1, kind 0, option 0, opened.
    const std::vector<uint64_t> plainLockOpened{1, 0, 0, 1};
    std::vector<const void*> opened, closed;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const nStandIn::tCallRecord& call = calls[i];
        if (call.name == "syncOpen") {
            if (call.args != plainLockOpened) {
                return testing::AssertionFailure() << "call " << i << ": syncOpen is not an opened plain lock {1, 0, 0, 0, 0}";
            }
            if (!closed.empty()) return testing::AssertionFailure() << "call " << i << ": syncOpen after a syncClose";
            opened.push_back(call.object);
        }
        if (call.name == "syncClose") closed.push_back(call.object);
    }
    if (opened.size() != groups) {
        return testing::AssertionFailure() << opened.size() << " lock objects opened, expected " << groups;
    }
    const std::vector<const void*> lastFirst(opened.rbegin(), opened.rend());
    if (closed != lastFirst) {
        return testing::AssertionFailure() << closed.size() << " lock objects closed, not the " << groups
                                           << " opened ones last first";
    }
    return testing::AssertionSuccess();
}

} // namespace nTestSupport

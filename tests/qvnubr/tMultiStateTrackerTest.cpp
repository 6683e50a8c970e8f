/*
 * Tests a tracker that combines several member trackers. Its state is the highest member state. It
 * asks only the members that take part whether a level action is allowed, and it passes completion
 * on to every member. It answers the participation questions true when any member takes part.
 * Members are added by pointer with appendMember; a failure to grow the member list is kept and
 * reported again on later appends and by checkMemberList. The last two tests drive rollBackLevels
 * with a recording supervisor, for a single tracker and a combined one, to show which leave
 * actions it issues from each state and what it does after failures.
 */
#include "qvnubr/tMultiStateTracker.h"

#include "qvnubr/rollBackLevels.h"
#include "qvnubr/tStatusChainingSupStateTracker.h"
#include "qvnubr/tSupAction.h"
#include "standIn/callLog.h"
#include "support/tPlacedTracker.h"
#include "support/testReport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nQVNUBR100;
using nQVTRAW100::tStatus2;
using nTestSupport::tPlacedTracker;

class MultiStateTrackerTest : public ::testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }
};

TEST_F(MultiStateTrackerTest, StandsAsHighAsItsHighestMember)
{
    tMultiStateTracker multi;
    // With no members there is nothing to take the highest of, so the combined state is the
    // initial one.
    EXPECT_EQ(multi.getState(), kSupStateInitial);
    // Each placed tracker is built at the given state with the given participation mask; here it
    // is Setup3 (30) with no participation bits.
    tPlacedTracker<tSupStateTracker> low(kSupStateSetup3, 0);
    tPlacedTracker<tSupStateTracker> high(kSupStateLevel1, 0);
    tStatus2 status;
    multi.appendMember(&low, status);
    multi.appendMember(&high, status);
    // The members stand at Setup3 (30) and Level1 (50), so the combined state is 50. The order of
    // appending does not matter for the state, but getMember(1) returns the second one appended.
    EXPECT_EQ(multi.getState(), kSupStateLevel1);
    EXPECT_EQ(multi.getMemberCount(status), 2u);
    EXPECT_EQ(multi.getMember(1), &high);
    EXPECT_EQ(status.code, 0);
}

TEST_F(MultiStateTrackerTest, ALevelActionIsCheckedOnlyByTheMembersThatTakePart)
{
    // 0x21 sets the enter-level-1 bit (0x01) and the leave-level-1 bit (0x20), so this member is
    // the only one asked about entering level 1.
    tPlacedTracker<tStatusChainingSupStateTracker> takesPart(kSupStateSetup4, 0x21);
    tPlacedTracker<tStatusChainingSupStateTracker> standsAside(kSupStateSetup3, 0);   // would refuse
    tMultiStateTracker multi;
    tStatus2 status;
    multi.appendMember(&takesPart, status);
    multi.appendMember(&standsAside, status);
    // Only takesPart, at Setup4, checks EnterLevel1 and allows it. standsAside has no
    // participation bits and is never asked, so the status stays 0.
    multi.checkAction(kSupActionEnterLevel1, status);
    EXPECT_EQ(status.code, 0);
    multi.checkAction(kSupActionUndoSetup4, status);   // not a level action: every member checks
    // The -50150 refusal comes from standsAside, because undoing setup 4 is refused at Setup3 (the
    // legality table row {4102, 30, 0, false}).
    EXPECT_EQ(status.code, -50150);
}

TEST_F(MultiStateTrackerTest, CompletionReachesEveryMember)
{
    tPlacedTracker<tSupStateTracker> first(kSupStateSetup4, 0x21);
    tPlacedTracker<tSupStateTracker> second(kSupStateSetup4, 0);
    tMultiStateTracker multi;
    tStatus2 status;
    multi.appendMember(&first, status);
    multi.appendMember(&second, status);
    // Undo actions move a tracker down whatever its participation, so both members go from Setup4
    // (40) to Setup3 (30), including the one with a mask of 0.
    multi.completeAction(kSupActionUndoSetup4, status);
    EXPECT_EQ(first.getState(), kSupStateSetup3);
    EXPECT_EQ(second.getState(), kSupStateSetup3);
}

TEST_F(MultiStateTrackerTest, TakesPartWhenAnyMemberDoes)
{
    tPlacedTracker<tSupStateTracker> enters(kSupStateInitial, 0x01);
    tPlacedTracker<tSupStateTracker> leaves(kSupStateInitial, 0x20);
    tMultiStateTracker multi;
    tStatus2 status;
    EXPECT_FALSE(multi.takesPartInEnterLevel1(status));   // no members
    multi.appendMember(&enters, status);
    multi.appendMember(&leaves, status);
    // The answers are ORed over the members: enters supplies enter level 1 (0x01) and leaves
    // supplies leave level 1 (0x20). No member sets a level 2 or level 3 bit, so those four
    // questions answer false.
    EXPECT_TRUE(multi.takesPartInEnterLevel1(status));
    EXPECT_TRUE(multi.takesPartInLeaveLevel1(status));
    EXPECT_FALSE(multi.takesPartInEnterLevel2(status));
    EXPECT_FALSE(multi.takesPartInEnterLevel3(status));
    EXPECT_FALSE(multi.takesPartInLeaveLevel3(status));
    EXPECT_FALSE(multi.takesPartInLeaveLevel2(status));
    EXPECT_TRUE(multi.takesPartIn(kSupActionLeaveLevel1, status));
    EXPECT_FALSE(multi.takesPartIn(kSupActionSetup1, status));
    // Once the status holds an error, the answer is false even though a member takes part.
    status.code = -1;
    EXPECT_FALSE(multi.takesPartInEnterLevel1(status));
    EXPECT_FALSE(multi.takesPartIn(kSupActionEnterLevel1, status));
}

TEST_F(MultiStateTrackerTest, AListThatFailedToGrowReportsItOnEveryAppend)
{
    tSupStateTracker member;
    tMultiStateTracker multi;
    tStatus2 status;
    // The first platform allocation fails, which is the one appendMember needs to grow the list.
    nStandIn::failNth(nStandIn::tFailKind::platformAllocation, 1);
    multi.appendMember(&member, status);
    EXPECT_EQ(status.code, -50352);
    EXPECT_EQ(status.details, nullptr);   // stored straight, no place recorded
    tStatus2 later;
    // The failure is kept by the combined tracker: a fresh status passed to a later append gets
    // the same code.
    multi.appendMember(&member, later);
    EXPECT_EQ(later.code, -50352);
    tStatus2 test;
    // checkMemberList copies the kept list failure into the status it is given.
    multi.checkMemberList(test);
    EXPECT_EQ(test.code, -50352);
}

TEST_F(MultiStateTrackerTest, ClearingNeedsAStatusWithoutAnError)
{
    tSupStateTracker member;
    tMultiStateTracker multi;
    tStatus2 status;
    multi.appendMember(&member, status);
    status.code = -1;
    // On a status that holds an error, clearMembers leaves the list alone, so the count is still
    // 1.
    multi.clearMembers(status);
    EXPECT_EQ(multi.getMemberCount(status), 1u);
    status.code = 0;
    // With a clean status the list is emptied, and checkMemberList then reports no error.
    multi.clearMembers(status);
    EXPECT_EQ(multi.getMemberCount(status), 0u);
    tStatus2 test;
    multi.checkMemberList(test);
    EXPECT_EQ(test.code, 0);
}

TEST_F(MultiStateTrackerTest, AMemberIndexPastTheEndHalts)
{
    tMultiStateTracker multi;
    // On an empty list, index 0 is already past the end and the process halts. An empty death
    // pattern accepts any message.
    EXPECT_DEATH(multi.getMember(0), "");
}

// A supervisor that records the control calls it gets.
struct tRecordingSupervisor {
    // The actions received, in the order of the calls.
    std::vector<uint32_t> actions;
    std::vector<int32_t> failures;   // the code of each call in turn; none or 0: the call succeeds
    void control(uint32_t action, uint64_t first, uint64_t second, tStatus2& status)
    {
        EXPECT_EQ(first, 0u);
        EXPECT_EQ(second, 0u);
        EXPECT_EQ(status.code, 0);   // a fresh scratch status every time
        const std::size_t call = actions.size();
        actions.push_back(action);
        // The entry at the call's index decides its outcome; for example, failures {-50256,
        // -50103, -50150} fail the first, second and third call with those codes.
        if (call < failures.size() && failures[call] != 0) QV_SET_CODE(status, failures[call]);
    }
};

TEST_F(MultiStateTrackerTest, RollBackLevelsLeavesTheLevelsFromTheTopDown)
{
    struct tCase {
        int32_t state;
        uint32_t participation;
        std::vector<uint32_t> actions;
    };
    // From 70 with 0x28 (leave level 3 is 0x08, leave level 1 is 0x20), leave level 2 (4101) is
    // skipped. From 50 with only 0x08 there is no leave-level-1 bit, so nothing is sent. From 40
    // no level is held.
    const tCase cases[] = {
        {70, 0x3f, {3, 4101, 4}},
        {70, 0x28, {3, 4}},
        {60, 0x3f, {4101, 4}},
        {50, 0x3f, {4}},
        {50, 0x08, {}},
        {40, 0x3f, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.state);
        tPlacedTracker<tSupStateTracker> tracker(static_cast<tSupState>(c.state), c.participation);
        tRecordingSupervisor supervisor;
        tStatus2 status;
        rollBackLevels(tracker, supervisor, status);
        EXPECT_EQ(supervisor.actions, c.actions);
        EXPECT_EQ(status.code, 0);
    }
}

TEST_F(MultiStateTrackerTest, RollBackLevelsLeavesEveryLevelAfterAFailureAndSkipsAStatusInError)
{
    // A multi tracker answers its participation questions false on a status
    // that holds an error: the failed leave must not keep the lower levels up.
    tPlacedTracker<tSupStateTracker> single(kSupStateLevel3, 0x3f);
    tPlacedTracker<tSupStateTracker> member(kSupStateLevel3, 0x3f);
    tMultiStateTracker multi;
    tStatus2 built;
    multi.appendMember(&member, built);
    ASSERT_EQ(built.code, 0);
    const struct {
        const char* name;
        iStateTracker* tracker;
    } trackers[] = {{"single", &single}, {"multi", &multi}};
    for (const auto& t : trackers) {
        SCOPED_TRACE(t.name);
        tRecordingSupervisor failing;
        // Each of the three leave calls fails, each with a different code.
        failing.failures = {-50256, -50103, -50150};
        tStatus2 status;
        rollBackLevels(*t.tracker, failing, status);
        // A failed leave does not stop the descent: all three levels are still left, top down.
        EXPECT_EQ(failing.actions, (std::vector<uint32_t>{3, 4101, 4}));
        // Later failures do not replace the first code kept in the caller's status.
        EXPECT_EQ(status.code, -50256);   // the first error

        tRecordingSupervisor untouched;
        // status still holds -50256, so rollBackLevels sends no action at all.
        rollBackLevels(*t.tracker, untouched, status);
        EXPECT_TRUE(untouched.actions.empty());
    }
}

} // namespace

/*
 * Tests the single supervisor state tracker, its status-chaining form and the scoped guard around
 * an action. States go up in steps of 10, from initial (0) through setup 1-4 (10-40) to levels 1-3
 * (50-70). A six-bit participation mask says which level actions the supervisor takes part in.
 * completeAction follows a transition table that depends on the action, the outcome and the mask.
 * checkAction in the chaining form refuses illegal actions with -50150 and never moves the state.
 * The guard checks an action when it is built and completes it when it is destroyed, working on
 * the caller's status or on its own.
 */
#include "qvnubr/tSupStateTracker.h"

#include "qvnubr/tStateTrackerGuard.h"
#include "qvnubr/tStatusChainingSupStateTracker.h"
#include "qvnubr/tSupAction.h"
#include "qvnubr/tSupParticipation.h"
#include "support/tPlacedTracker.h"
#include "support/testReport.h"

#include <gtest/gtest.h>

namespace {

using namespace nQVNUBR100;
using nQVTRAW100::tStatus2;
using nTestSupport::tPlacedTracker;

TEST(SupActionTest, TheLadderCarriesTheNumbersTheFrameworkPasses)
{
    // These values are the action numbers that the tables below use directly, for example 4096 for
    // setup 1 and 3 for leaving level 3.
    EXPECT_EQ(kSupActionSetup1, 4096u);
    EXPECT_EQ(kSupActionSetup2, 4097u);
    EXPECT_EQ(kSupActionSetup3, 4098u);
    EXPECT_EQ(kSupActionSetup4, 4099u);
    EXPECT_EQ(kSupActionUndoSetup4, 4102u);
    EXPECT_EQ(kSupActionUndoSetup3, 4103u);
    EXPECT_EQ(kSupActionUndoSetup2, 4104u);
    EXPECT_EQ(kSupActionRollBack, 4105u);
    EXPECT_EQ(kSupActionEnterLevel1, 1u);
    EXPECT_EQ(kSupActionEnterLevel2, 4100u);
    EXPECT_EQ(kSupActionEnterLevel3, 2u);
    EXPECT_EQ(kSupActionLeaveLevel3, 3u);
    EXPECT_EQ(kSupActionLeaveLevel2, 4101u);
    EXPECT_EQ(kSupActionLeaveLevel1, 4u);
}

// One row: the action, the start state, the participation mask, the outcome code placed in the
// status, and the state expected afterwards.
struct tTransition {
    uint32_t action;
    int32_t before;
    uint32_t participation;
    int32_t statusCode;
    int32_t after;
};

TEST(SupStateTrackerTest, CompleteActionFollowsTheTransitionTable)
{
    // Worked rows: from 70, leaving level 3 with 0x02 (enter level 2) or 0x10 (leave level 2)
    // lands on 60. With 0x21 (level 1 bits only) it lands on 50. With only 0x08 it drops to 40.
    // Roll-back takes the lower of the state and 40, so 70 goes to 40 and 30 stays 30.
    const tTransition table[] = {
        // Forward actions move only on success, wherever they start.
        {4096, 0, 0, 0, 10}, {4096, 0, 0, -1, 0}, {4096, 40, 0, 0, 10},
        {4097, 10, 0, 0, 20}, {4097, 10, 0, -1, 10},
        {4098, 20, 0, 0, 30}, {4098, 20, 0, -1, 20},
        {4099, 30, 0, 0, 40}, {4099, 30, 0, -1, 30},
        {1, 40, 0x21, 0, 50}, {1, 40, 0x21, -1, 40},
        {4100, 50, 0x12, 0, 60}, {4100, 50, 0x12, -1, 50},
        {2, 60, 0x0c, 0, 70}, {2, 60, 0x0c, -1, 60},
        // A warning is not a failure.
        {4097, 10, 0, 5, 20},
        // Undo actions move down whatever the outcome.
        {4102, 40, 0, 0, 30}, {4102, 40, 0, -1, 30}, {4102, 70, 0x3f, 0, 30},
        {4103, 30, 0, 0, 20}, {4103, 30, 0, -1, 20}, {4103, 60, 0, -1, 20},
        {4104, 20, 0, 0, 10}, {4104, 20, 0, -1, 10},
        // Roll-back leaves at most 40.
        {4105, 70, 0, 0, 40}, {4105, 50, 0, -1, 40}, {4105, 40, 0, 0, 40}, {4105, 30, 0, 0, 30},
        {4105, 0, 0, 0, 0},
        // Leaving level 3 lands on the next level the supervisor takes part in.
        {3, 70, 0x3f, 0, 60}, {3, 70, 0x02, 0, 60}, {3, 70, 0x10, -1, 60},
        {3, 70, 0x21, 0, 50}, {3, 70, 0x01, 0, 50}, {3, 70, 0x20, -1, 50},
        {3, 70, 0x08, 0, 40}, {3, 70, 0x0c, -1, 40}, {3, 70, 0, 0, 40},
        {4101, 60, 0x21, 0, 50}, {4101, 60, 0x20, -1, 50}, {4101, 60, 0x01, 0, 50},
        {4101, 60, 0x12, 0, 40}, {4101, 70, 0, -1, 40},
        {4, 50, 0x21, 0, 40}, {4, 70, 0, -1, 40}, {4, 40, 0x21, 0, 40},
        // Undo and leave actions never raise the state: one that arrives
        // below its level (refused, or out of order) changes nothing.
        {4102, 20, 0, 0, 20}, {4102, 0, 0, -1, 0},
        {4103, 10, 0, -50150, 10}, {4104, 0, 0, 0, 0},
        {3, 50, 0x12, 0, 50}, {3, 40, 0x21, 0, 40},
        {4101, 40, 0x21, -50256, 40}, {4101, 0, 0, 0, 0},
        {4, 10, 0, -50150, 10}, {4, 0, 0x20, -1, 0},
        // Anything else leaves the state alone.
        {256, 50, 0x3f, 0, 50}, {0, 70, 0, 0, 70}, {4106, 30, 0, 0, 30},
    };
    for (const tTransition& t : table) {
        SCOPED_TRACE(::testing::Message() << "action " << t.action << " from " << t.before << " with participation "
                                          << t.participation << " and status " << t.statusCode);
        // Each row starts from a tracker placed directly at its start state with its mask, so no
        // earlier actions are needed.
        tPlacedTracker<tSupStateTracker> tracker(static_cast<tSupState>(t.before), t.participation);
        tStatus2 status;
        // The outcome is given to completeAction through the status code; a negative code is a
        // failure.
        status.code = t.statusCode;
        tracker.completeAction(t.action, status);
        EXPECT_EQ(tracker.getState(), t.after);
        // completeAction only reads the outcome; it never changes the status code.
        EXPECT_EQ(status.code, t.statusCode);
    }
}

TEST(SupStateTrackerTest, ClimbsAndDescendsTheWholeLadder)
{
    // A fresh tracker starts at the initial state with no participation bits.
    tSupStateTracker tracker;
    tStatus2 status;
    // The mask leaves out both level 2 bits, so entering level 3 goes from 50 straight to 70 and
    // leaving level 3 lands back on 50.
    tracker.setParticipation(true, kTakesPartEnterLevel1 | kTakesPartEnterLevel3 | kTakesPartLeaveLevel3 |
                                       kTakesPartLeaveLevel1,
                             status);
    const std::pair<uint32_t, int32_t> walk[] = {
        {kSupActionSetup1, 10}, {kSupActionSetup2, 20}, {kSupActionSetup3, 30}, {kSupActionSetup4, 40},
        {kSupActionEnterLevel1, 50}, {kSupActionEnterLevel3, 70}, {kSupActionLeaveLevel3, 50},
        {kSupActionLeaveLevel1, 40}, {kSupActionUndoSetup4, 30}, {kSupActionUndoSetup3, 20},
        {kSupActionUndoSetup2, 10},
    };
    for (const auto& [action, state] : walk) {
        tracker.completeAction(action, status);
        EXPECT_EQ(tracker.getState(), state) << "after action " << action;
    }
}

TEST(SupStateTrackerTest, ParticipationAnswersTheLevelActionsOnly)
{
    // Each level action and its participation bit; 0x3f is all six bits.
    const std::pair<uint32_t, uint32_t> bits[] = {
        {kSupActionEnterLevel1, 0x01}, {kSupActionEnterLevel2, 0x02}, {kSupActionEnterLevel3, 0x04},
        {kSupActionLeaveLevel3, 0x08}, {kSupActionLeaveLevel2, 0x10}, {kSupActionLeaveLevel1, 0x20},
    };
    for (const auto& [action, bit] : bits) {
        SCOPED_TRACE(action);
        tPlacedTracker<tSupStateTracker> only(kSupStateInitial, bit);
        // Setting every bit except the action's own still answers false, so each action reads only
        // its own bit.
        tPlacedTracker<tSupStateTracker> allBut(kSupStateInitial, 0x3f & ~bit);
        tStatus2 status;
        EXPECT_TRUE(only.takesPartIn(action, status));
        EXPECT_FALSE(allBut.takesPartIn(action, status));
    }
    tPlacedTracker<tSupStateTracker> all(kSupStateInitial, 0x3f);
    tStatus2 status;
    // Actions that are not level actions answer false even with every bit set.
    EXPECT_FALSE(all.takesPartIn(kSupActionSetup1, status));
    EXPECT_FALSE(all.takesPartIn(kSupActionRollBack, status));
    EXPECT_FALSE(all.takesPartIn(256, status));
}

TEST(SupStateTrackerTest, TakesPartInAsksThroughTheOverridableQuestions)
{
    struct tAlwaysEntersLevel1 : tSupStateTracker {
        // takesPartIn goes through this virtual question, so the override answers true even though
        // no participation bit is set.
        bool takesPartInEnterLevel1(tStatus2&) override { return true; }
    } tracker;
    tStatus2 status;
    EXPECT_TRUE(tracker.takesPartIn(kSupActionEnterLevel1, status));
}

TEST(SupStateTrackerTest, ParticipationSettersChangeNothingOnAStatusThatHoldsAnError)
{
    tSupStateTracker tracker;
    tStatus2 status;
    tracker.setTakesPartInEnterLevel1(true, status);
    tracker.setTakesPartInEnterLevel2(true, status);
    tracker.setTakesPartInEnterLevel3(true, status);
    tracker.setTakesPartInLeaveLevel3(true, status);
    tracker.setTakesPartInLeaveLevel2(true, status);
    tracker.setTakesPartInLeaveLevel1(true, status);
    // One setter per bit, each called with true, gives all six bits: 0x3f.
    EXPECT_EQ(tracker.getParticipation(), 0x3fu);
    tracker.setTakesPartInLeaveLevel2(false, status);
    tracker.setParticipation(false, 0x06, status);
    // Clearing leave level 2 (0x10) gives 0x2f. Clearing enter level 2 and enter level 3 (0x06)
    // then gives 0x29.
    EXPECT_EQ(tracker.getParticipation(), 0x29u);
    status.code = -1;
    tracker.setTakesPartInEnterLevel1(false, status);
    // With an error in the status, both the single-bit setter and setParticipation leave the mask
    // as it was.
    tracker.setParticipation(true, 0x3f, status);
    EXPECT_EQ(tracker.getParticipation(), 0x29u);
}

// One row: the action, the state, the mask, and whether checkAction allows it.
struct tCheck {
    uint32_t action;
    int32_t state;
    uint32_t participation;
    bool allowed;
};

TEST(StatusChainingSupStateTrackerTest, CheckActionFollowsTheLegalityTable)
{
    // In these rows, a level the supervisor does not take part in leaving counts as left, and one
    // it does not take part in entering counts as reached. For example, at 60 with 0x0f the
    // leave-level-2 and leave-level-1 bits are clear, so the effective level is 0. At 40 with 0x02
    // level 1 is never entered, so the effective level is 1.
    const tCheck table[] = {
        // Setup and undo steps: one state each.
        {4096, 0, 0, true}, {4096, 10, 0, false}, {4097, 10, 0, true}, {4097, 0, 0, false},
        {4098, 20, 0, true}, {4098, 30, 0, false}, {4099, 30, 0, true}, {4099, 40, 0, false},
        {4104, 20, 0, true}, {4104, 10, 0, false}, {4103, 30, 0, true}, {4103, 20, 0, false},
        // Undoing setup 4 and entering level 1 need effective level 0.
        {4102, 40, 0x3f, true}, {4102, 50, 0x1f, true}, {4102, 50, 0x20, false},
        {4102, 60, 0x0f, true}, {4102, 60, 0x10, false}, {4102, 70, 0x07, true}, {4102, 70, 0x08, false},
        {4102, 30, 0, false},
        {1, 40, 0x01, true}, {1, 40, 0x3e, false}, {1, 60, 0x01, true}, {1, 60, 0x11, false},
        {1, 50, 0x21, false},
        // Entering level 2 and leaving level 1 need effective level 1.
        {4100, 50, 0x02, true}, {4100, 40, 0x02, true}, {4100, 40, 0x03, false},
        {4100, 60, 0x02, true}, {4100, 60, 0x12, false}, {4100, 70, 0x02, true}, {4100, 70, 0x0a, false},
        {4100, 50, 0x3d, false},
        {4, 50, 0x20, true}, {4, 50, 0x1f, false}, {4, 70, 0x20, true}, {4, 70, 0x28, false},
        {4, 40, 0x21, false},
        // Entering level 3 and leaving level 2 need effective level 2.
        {2, 60, 0x04, true}, {2, 50, 0x04, true}, {2, 50, 0x06, false}, {2, 40, 0x04, true},
        {2, 40, 0x05, false}, {2, 70, 0x04, true}, {2, 70, 0x0c, false}, {2, 60, 0x3b, false},
        {4101, 60, 0x10, true}, {4101, 70, 0x10, true}, {4101, 70, 0x18, false}, {4101, 60, 0x2f, false},
        // Leaving level 3 needs effective level 3.
        {3, 70, 0x08, true}, {3, 60, 0x08, true}, {3, 60, 0x0c, false}, {3, 50, 0x08, true},
        {3, 50, 0x0a, false}, {3, 40, 0x08, true}, {3, 40, 0x09, false}, {3, 70, 0x37, false},
        // Anything not listed is allowed.
        {4105, 0, 0, true}, {4105, 70, 0, true}, {256, 30, 0, true},
    };
    for (const tCheck& c : table) {
        SCOPED_TRACE(::testing::Message() << "action " << c.action << " at " << c.state << " with participation "
                                          << c.participation);
        tPlacedTracker<tStatusChainingSupStateTracker> tracker(static_cast<tSupState>(c.state), c.participation);
        tStatus2 status;
        tracker.checkAction(c.action, status);
        // A refused action writes -50150 into a clean status.
        EXPECT_EQ(status.code, c.allowed ? 0 : -50150);
        // checkAction never moves the state, whether it allows or refuses.
        EXPECT_EQ(tracker.getState(), c.state);
    }
}

TEST(StatusChainingSupStateTrackerTest, ARefusalFollowsTheMergeRule)
{
    tStatusChainingSupStateTracker tracker;
    tStatus2 warning;
    warning.code = 7;
    // Setup 2 is illegal from the initial state. The refusal replaces a warning (code 7) but
    // leaves an existing error (-1) as it was.
    tracker.checkAction(kSupActionSetup2, warning);
    EXPECT_EQ(warning.code, -50150);
    tStatus2 error;
    error.code = -1;
    tracker.checkAction(kSupActionSetup2, error);
    EXPECT_EQ(error.code, -1);
}

TEST(StateTrackerGuardTest, TheGuardChecksWhenBuiltAndCompletesWhenDestroyed)
{
    tSupStateTracker plain;
    tStatus2 plainStatus;
    {
        // The plain tracker's check refuses nothing, and the state moves only when the guard is
        // destroyed.
        tStateTrackerGuard guard(plain, kSupActionSetup2, plainStatus);
        EXPECT_EQ(plain.getState(), kSupStateInitial);   // moves only once the work is done
    }
    EXPECT_EQ(plainStatus.code, 0);
    EXPECT_EQ(plain.getState(), kSupStateSetup2);   // this form checks nothing

    tStatusChainingSupStateTracker checking;
    tStatus2 checkingStatus;
    {
        tStateTrackerGuard guard(checking, kSupActionSetup2, checkingStatus);
        // The chaining tracker refuses setup 2 from the initial state as soon as the guard is
        // built.
        EXPECT_EQ(checkingStatus.code, -50150);
    }
    // A forward action completed on a failed status does not move, so the state stays initial.
    EXPECT_EQ(checking.getState(), kSupStateInitial);
}

TEST(StateTrackerGuardTest, AFailedUndoStillBringsTheStateDown)
{
    tPlacedTracker<tStatusChainingSupStateTracker> tracker(kSupStateSetup3, 0);
    tStatus2 status;
    {
        tStateTrackerGuard guard(tracker, kSupActionUndoSetup3, status);
        // Undo actions move down whatever the outcome, so the failure set inside the scope does
        // not stop the drop from Setup3 to Setup2.
        QV_SET_CODE(status, -200000);   // the undo's work failed
    }
    EXPECT_EQ(tracker.getState(), kSupStateSetup2);
}

TEST(StateTrackerGuardTest, ARefusedLeaveDoesNotMarkTheSupervisorSetUp)
{
    tStatusChainingSupStateTracker tracker;
    tStatus2 status;
    // Every participation bit is set, so leaving level 1 from the initial state would land on 40.
    // The refusal and the rule that a leave never raises the state keep it at 0.
    tracker.setParticipation(true, 0x3f, status);
    {
        tStateTrackerGuard guard(tracker, kSupActionLeaveLevel1, status);
    }
    EXPECT_EQ(status.code, -50150);
    EXPECT_EQ(tracker.getState(), kSupStateInitial);
}

TEST(StateTrackerGuardTest, WithoutAStatusTheGuardUsesACleanOneOfItsOwn)
{
    tSupStateTracker tracker;
    {
        // The pointer form with a null status works on a clean status of its own, so setup 1
        // completes.
        tStateTrackerGuard guard(&tracker, kSupActionSetup1, nullptr);
    }
    EXPECT_EQ(tracker.getState(), kSupStateSetup1);

    tStatusChainingSupStateTracker checking;
    {
        tStateTrackerGuard guard(&checking, kSupActionSetup2, nullptr);   // refused into its own status
    }
    EXPECT_EQ(checking.getState(), kSupStateInitial);
}

TEST(StateTrackerGuardTest, AStatusThatAlreadyHoldsAnErrorIsNotChecked)
{
    struct tCountingTracker : tSupStateTracker {
        int checks = 0;
        // Counts the calls to checkAction instead of checking anything.
        void checkAction(uint32_t, tStatus2&) override { ++checks; }
    } tracker;
    tStatus2 status;
    status.code = -1;
    {
        tStateTrackerGuard guard(tracker, kSupActionSetup1, status);
    }
    // With an error already in the status the guard skips the check, and the failed forward action
    // does not move the state.
    EXPECT_EQ(tracker.checks, 0);
    EXPECT_EQ(tracker.getState(), kSupStateInitial);
}

} // namespace

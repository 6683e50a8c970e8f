// The program-wide status: the merge rule through setCode and assign, clear,
// the destructor, and the straight stores that record no location.

#include "qvtraw/tStatus2.h"
#include "nQVTRAW100/tStatus2Details.h"
#include "platform/tStandInFixture.h"
#include "support/testReport.h"

#include <gtest/gtest.h>

#include <string>

using nQVTRAW100::tStatus2;

namespace {

// Two errors and two warnings, so each row can pair a code with another of the same kind or of the
// opposite kind.
constexpr int32_t kError = -50352;
constexpr int32_t kOtherError = -52000;
constexpr int32_t kWarning = 50202;
constexpr int32_t kOtherWarning = 50001;

// One row of the merge table: the code a status holds, the code offered, and
// whether the offer is taken.
struct tMergeCase {
    int32_t current;
    int32_t incoming;
    bool stored;
};

// The rows follow one rule. 0 never replaces anything, a warning replaces only 0, and an error
// replaces 0 or a warning but never another error. So -50352 over 50202 is stored, while -52000
// over -50352 and 50001 over 50202 are not.
const tMergeCase kMergeTable[] = {
    {0, 0, false},
    {kWarning, 0, false},
    {kError, 0, false},
    {0, kWarning, true},
    {0, kError, true},
    {kError, kOtherError, false},
    {kError, kWarning, false},
    {kWarning, kError, true},
    {kWarning, kOtherWarning, false},
};

// Gives each row a trace label such as "-50352 <- 50202".
std::string describe(const tMergeCase& c)
{
    return std::to_string(c.current) + " <- " + std::to_string(c.incoming);
}

// Puts the status at `code`, set at first.cpp:1 (or clean for 0).
void prime(tStatus2& status, int32_t code)
{
    if (code != 0) {
        // The ASSERT in a void helper returns only from prime; the failure still counts against
        // the test.
        ASSERT_TRUE(status.setCode(code, "first", "first.cpp", 1));
    }
}

} // namespace

TEST(Status2MergeRule, SetCodeFollowsTheTableAndKeepsThePlaceOfTheWinner)
{
    for (const tMergeCase& c : kMergeTable) {
        SCOPED_TRACE(describe(c));
        tStatus2 status;
        prime(status, c.current);
        // Kept so the test can show that a refused offer leaves the very same details object in
        // place, not a replacement.
        nQVTRAW100::tStatus2Details* before = status.details;

        EXPECT_EQ(status.setCode(c.incoming, "second", "second.cpp", 2), c.stored);

        if (c.stored) {
            EXPECT_EQ(status.code, c.incoming);
            ASSERT_NE(status.details, nullptr);
            EXPECT_EQ(status.details->component, "second");
            EXPECT_EQ(status.details->file, "second.cpp");
            EXPECT_EQ(status.details->line, 2u);
        } else {
            EXPECT_EQ(status.code, c.current);
            EXPECT_EQ(status.details, before);
            if (before != nullptr) {
                EXPECT_EQ(status.details->file, "first.cpp");
            }
        }
    }
}

TEST(Status2MergeRule, AssignFollowsTheTableAndCopiesTheDetails)
{
    for (const tMergeCase& c : kMergeTable) {
        SCOPED_TRACE(describe(c));
        tStatus2 status;
        prime(status, c.current);
        nQVTRAW100::tStatus2Details* before = status.details;
        tStatus2 other;
        // For a 0 offer the other status is left clean, so assign is also offered a status with no
        // details.
        if (c.incoming != 0) other.setCode(c.incoming, "other", "other.cpp", 7);

        EXPECT_EQ(status.assign(other), c.stored);

        // assign leaves its source untouched in every row.
        EXPECT_EQ(other.code, c.incoming);
        if (c.stored) {
            EXPECT_EQ(status.code, c.incoming);
            ASSERT_NE(status.details, nullptr);
            EXPECT_NE(status.details, other.details) << "the copy is the status's own";
            EXPECT_EQ(status.details->file, "other.cpp");
            EXPECT_EQ(status.details->line, 7u);
        } else {
            EXPECT_EQ(status.code, c.current);
            EXPECT_EQ(status.details, before);
        }
    }
}

TEST(Status2MergeRule, IntegerStatusAndStraightStoresFollowTheSameRule)
{
    for (const tMergeCase& c : kMergeTable) {
        SCOPED_TRACE(describe(c));
        int32_t code = c.current;
        // The same table applied to a bare int32_t, which has no details to check.
        nQVTRAW100::mergeIntegerStatus(&code, c.incoming);
        EXPECT_EQ(code, c.stored ? c.incoming : c.current);
    }
    nQVTRAW100::mergeIntegerStatus(nullptr, kError); // a null integer status is ignored

    // The container and cast codes go straight into the field: no location,
    // an error kept, a warning overwritten.
    struct {
        int32_t current;
        int32_t expected;
    } const stores[] = {{0, kError}, {kWarning, kError}, {kOtherError, kOtherError}};
    for (const auto& s : stores) {
        tStatus2 status;
        status.code = s.current;
        nQVTRAW100::storeCodeDirectly(status, kError);
        EXPECT_EQ(status.code, s.expected);
        EXPECT_EQ(status.details, nullptr);
    }
}

TEST(Status2, TheSetCodeMacroRecordsTheModuleComponentAndTheSourcePlace)
{
    tStatus2 status;
    // Taken one line before the macro, so it equals the line on which QV_SET_CODE sits.
    const uint32_t line = __LINE__ + 1;
    EXPECT_TRUE(QV_SET_CODE(status, kError));
    ASSERT_NE(status.details, nullptr);
    // The component comes from the macro itself, since the caller passes none.
    EXPECT_EQ(status.details->component, "qvmerlrk");
    EXPECT_EQ(status.details->file, __FILE__);
    EXPECT_EQ(status.details->line, line);
}

TEST(Status2, SetCodeWithZeroOnACleanStatusRecordsNothing)
{
    // The live count before the test, so the checks below are relative and details held elsewhere
    // do not affect them.
    const long live = nQVTRAW100::liveStatusDetails();
    tStatus2 status;
    EXPECT_FALSE(status.setCode(0, "c", "f.cpp", 1));
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(status.details, nullptr);
    EXPECT_EQ(nQVTRAW100::liveStatusDetails(), live);
}

namespace {
// Details whose release is counted, to see who releases them and how often.
int gReleases = 0;
// Calls the base release after counting, so whatever the base release does still happens.
class tCountedDetails : public nQVTRAW100::tStatus2Details {
public:
    void release() override
    {
        ++gReleases;
        nQVTRAW100::tStatus2Details::release();
    }
};
} // namespace

TEST(Status2, ClearAndDestructionReleaseTheDetailsOnce)
{
    gReleases = 0;
    {
        tStatus2 status;
        status.clear(); // no details: no release call
        EXPECT_EQ(gReleases, 0);

        // Set by hand, bypassing setCode, so the status holds a tCountedDetails whose release can
        // be counted.
        status.details = new tCountedDetails;
        status.code = kError;
        // clear returns a reference to the status itself.
        EXPECT_EQ(&status.clear(), &status);
        EXPECT_EQ(gReleases, 1);
        EXPECT_EQ(status.details, nullptr);
        EXPECT_EQ(status.code, 0);

        status.details = new tCountedDetails;
        status.code = kWarning;
    }
    EXPECT_EQ(gReleases, 2) << "the destructor releases what is left";
}

TEST(Status2, RecordedDetailsDoNotOutliveTheirStatus)
{
    const long live = nQVTRAW100::liveStatusDetails();
    {
        tStatus2 status;
        status.setCode(kWarning, "a", "a.cpp", 1);
        status.setCode(kError, "b", "b.cpp", 2); // replaces the warning's details
        tStatus2 copy;
        copy.assign(status);
        // Two are live: the error's details in status and the copy's own; the warning's details
        // were let go when the error replaced them.
        EXPECT_EQ(nQVTRAW100::liveStatusDetails(), live + 2);
        copy.clear();
        EXPECT_EQ(nQVTRAW100::liveStatusDetails(), live + 1);
    }
    EXPECT_EQ(nQVTRAW100::liveStatusDetails(), live);
}

namespace {
class Status2UnderFailures : public tStandInFixture {};
} // namespace

TEST_F(Status2UnderFailures, ACodeIsRecordedWhileEveryModuleAllocationFails)
{
    // From here until clearFailures, every platformAllocation fails.
    nStandIn::failEvery(nStandIn::tFailKind::platformAllocation);
    tStatus2 status;
    EXPECT_TRUE(QV_SET_CODE(status, -52000));
    tStatus2 copy;
    EXPECT_TRUE(copy.assign(status));
    nStandIn::clearFailures();
    // The copy still has its own details, carrying the macro's component and file, even though
    // every module allocation failed while they were made.
    ASSERT_NE(copy.details, nullptr);
    EXPECT_EQ(copy.details->component, "qvmerlrk");
    EXPECT_EQ(copy.details->file, __FILE__);
}

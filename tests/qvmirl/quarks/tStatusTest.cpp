// The platform status record: the merge rule on 64-bit codes, the short form
// that only ever changes its code, and the long form's bounded fields.

#include "qvmirl/quarks/tStatus.h"
#include "platform/tStandInFixture.h"
#include "support/testReport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using nQVMIRLS100::tStatus;

namespace {

// A long-form record whose every byte starts as 0xCC, so a test sees which
// bytes an operation wrote.
tStatus dirtyLongStatus()
{
    tStatus status;
    std::memset(&status, 0xCC, sizeof status);
    status.structSize = tStatus::kLongFormSize;
    // The code is set to 0 so that setCode's merge rule stores the first code it is given.
    status.code = 0;
    return status;
}

// Reads at most length characters and stops at the first NUL, so a fixed field that fills its
// whole width still reads correctly.
std::string field(const char* text, size_t length) { return std::string(text, strnlen(text, length)); }

// Checks the range [from, to). An empty range counts as all NUL.
bool allNul(const char* from, const char* to)
{
    for (; from < to; ++from)
        if (*from != '\0') return false;
    return true;
}

} // namespace

// setCode returns whether it stored the code. A current code of 0 takes any nonzero code,
// including one beyond 32 bits. A positive warning, such as 5, is replaced only by a negative
// code. A negative error is never replaced, not even by 0.
TEST(PlatformStatus, SetCodeFollowsTheMergeRuleOn64BitCodes)
{
    struct {
        int64_t current;
        int64_t incoming;
        bool stored;
    } const table[] = {
        {0, 0, false},
        {0, -52000, true},
        {0, 1, true},
        {0, -0x100000000LL, true},
        {5, -1, true},
        {5, 6, false},
        {-1, -2, false},
        {-1, 3, false},
        {-1, 0, false},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(std::to_string(c.current) + " <- " + std::to_string(c.incoming));
        // Each row starts from a fresh short form, so no row depends on the one before it.
        tStatus status = nQVMIRLS100::makeShortStatus();
        status.code = c.current;
        EXPECT_EQ(tStatus::setCode(&status, c.incoming, "comp", "file.cpp", 3), c.stored);
        EXPECT_EQ(status.code, c.stored ? c.incoming : c.current);
    }
}

// Comparing every byte with a copy shows that setting a code on the short form changes the code
// and nothing else, even though the rest of the record holds 0xCC.
TEST(PlatformStatus, ShortFormChangesOnlyItsCode)
{
    tStatus status;
    std::memset(&status, 0xCC, sizeof status);
    status.structSize = tStatus::kShortFormSize;
    status.code = 0;
    tStatus expected = status;

    EXPECT_TRUE(QV_SET_PLATFORM_CODE(status, -52000));

    expected.code = -52000;
    EXPECT_EQ(std::memcmp(&status, &expected, sizeof status), 0);
}

// The component keeps at most nine characters: "twelve_chars" becomes "twelve_ch". Every byte
// after the kept text, up to the end of the field, becomes NUL.
TEST(PlatformStatus, LongFormKeepsAtMostNineComponentCharacters)
{
    struct {
        const char* component;
        const char* kept;
    } const table[] = {
        {"qvmerlrk", "qvmerlrk"},
        {"ninechars", "ninechars"},
        {"twelve_chars", "twelve_ch"},
        {"", ""},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.component);
        tStatus status = dirtyLongStatus();
        ASSERT_TRUE(tStatus::setCode(&status, -1, c.component, "f.cpp", 1));
        EXPECT_EQ(field(status.component, sizeof status.component), c.kept);
        EXPECT_TRUE(allNul(status.component + std::strlen(c.kept), status.component + sizeof status.component));
    }
}

// A path of up to 100 characters is kept whole. A longer one keeps its first 49 characters, then
// "..", then its last 49, which is 100 in all. path300 is 150 h's, "/middle/" and 142 t's, so its
// middle is lost.
TEST(PlatformStatus, LongFormKeepsAPathOfAHundredCharactersAndBothEndsOfALongerOne)
{
    std::string path100;
    for (int i = 0; i < 100; ++i) path100 += static_cast<char>('a' + i % 26);
    const std::string path101 = path100 + "Z";
    std::string path300(150, 'h');
    path300.append("/middle/").append(142, 't');

    struct {
        std::string path;
        std::string kept;
    } const table[] = {
        {"src/x.cpp", "src/x.cpp"},
        {path100, path100},
        {path101, path101.substr(0, 49) + ".." + path101.substr(101 - 49)},
        {path300, path300.substr(0, 49) + ".." + path300.substr(300 - 49)},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.path.size());
        tStatus status = dirtyLongStatus();
        ASSERT_TRUE(tStatus::setCode(&status, -1, "c", c.path.c_str(), 0x1234567890ULL));
        EXPECT_EQ(field(status.file, sizeof status.file), c.kept);
        ASSERT_LE(c.kept.size(), 100u);
        EXPECT_TRUE(allNul(status.file + c.kept.size(), status.file + sizeof status.file));
        // The 0xCC bytes in the first return-address slot must have been cleared by setCode.
        EXPECT_EQ(status.line, 0x1234567890ULL) << "the line is kept whole";
        EXPECT_EQ(status.stackTrace[0], 0u);
    }
}

// When setCode keeps the earlier error, none of the record's bytes change, including the fields
// that name the place.
TEST(PlatformStatus, LongFormThatKeepsItsCodeWritesNoField)
{
    tStatus status = dirtyLongStatus();
    ASSERT_TRUE(tStatus::setCode(&status, -1, "first", "first.cpp", 1));
    const tStatus before = status;
    EXPECT_FALSE(tStatus::setCode(&status, -2, "second", "second.cpp", 2));
    EXPECT_EQ(std::memcmp(&status, &before, sizeof status), 0);
}

// Merging from a short form copies the code, empties the component and the file, sets the line to
// 0 and clears only the first return address. The 0xAAAA in entry 1 stays.
TEST(PlatformStatus, MergeFromAShortFormGivesNoPlaceAndNoReturnAddresses)
{
    tStatus into = dirtyLongStatus();
    for (auto& address : into.stackTrace) address = 0xAAAA;
    tStatus from = nQVMIRLS100::makeShortStatus();
    from.code = -52000;

    EXPECT_TRUE(tStatus::merge(&into, &from));

    EXPECT_EQ(into.code, -52000);
    EXPECT_EQ(field(into.component, sizeof into.component), "");
    EXPECT_EQ(field(into.file, sizeof into.file), "");
    EXPECT_EQ(into.line, 0u);
    EXPECT_EQ(into.stackTrace[0], 0u);
    EXPECT_EQ(into.stackTrace[1], 0xAAAAu) << "nothing beyond the cleared first entry is copied";
}

// Between long forms, the code, component, file and line are copied, and so are the return
// addresses up to and including the first zero. Entries 4 and 5 keep their 0xAAAA.
TEST(PlatformStatus, MergeBetweenLongFormsCopiesReturnAddressesUpToTheFirstZero)
{
    tStatus from = nQVMIRLS100::makeLongStatus();
    ASSERT_TRUE(tStatus::setCode(&from, -7, "comp", "from.cpp", 99));
    const uint64_t addresses[] = {0x1000, 0x2000, 0x3000, 0, 0x5000};
    std::memcpy(from.stackTrace, addresses, sizeof addresses);

    tStatus into = dirtyLongStatus();
    for (auto& address : into.stackTrace) address = 0xAAAA;
    EXPECT_TRUE(tStatus::merge(&into, &from));

    EXPECT_EQ(into.code, -7);
    EXPECT_EQ(field(into.component, sizeof into.component), "comp");
    EXPECT_EQ(field(into.file, sizeof into.file), "from.cpp");
    EXPECT_EQ(into.line, 99u);
    const uint64_t expected[] = {0x1000, 0x2000, 0x3000, 0, 0xAAAA, 0xAAAA};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(into.stackTrace[i], expected[i]) << "entry " << i;

    // A full list without a zero stops after ten entries.
    tStatus full = from;
    // With no zero anywhere in the list, the copy runs to the end of the list, so entry 9 gets
    // 0x100 + 9.
    for (uint64_t i = 0; i < tStatus::kStackDepth; ++i) full.stackTrace[i] = 0x100 + i;
    tStatus into2 = nQVMIRLS100::makeLongStatus();
    EXPECT_TRUE(tStatus::merge(&into2, &full));
    EXPECT_EQ(into2.stackTrace[9], 0x109u);
}

// The target already holds error -1, so the merge returns false and copies nothing. stackTrace[0]
// stays 0 rather than becoming 0x1000. Merging a source whose code is 0 also returns false.
TEST(PlatformStatus, MergeThatStoresNothingCopiesNothing)
{
    tStatus from = nQVMIRLS100::makeLongStatus();
    tStatus::setCode(&from, -7, "comp", "from.cpp", 99);
    from.stackTrace[0] = 0x1000;
    tStatus into = nQVMIRLS100::makeLongStatus();
    tStatus::setCode(&into, -1, "mine", "mine.cpp", 1);

    EXPECT_FALSE(tStatus::merge(&into, &from));
    EXPECT_EQ(into.code, -1);
    EXPECT_EQ(field(into.file, sizeof into.file), "mine.cpp");
    EXPECT_EQ(into.stackTrace[0], 0u);

    tStatus clean = nQVMIRLS100::makeShortStatus();
    EXPECT_FALSE(tStatus::merge(&into, &clean));
}

class PlatformStatusRecord : public tStandInFixture {};

// create() takes a short form from the kernel heap, with code 0. destroy(nullptr) records no call.
// When the kernel malloc fails, create returns null.
TEST_F(PlatformStatusRecord, CreateGivesAShortFormFromTheKernelHeapOrNull)
{
    nStandIn::startRecording();
    tStatus* status = tStatus::create();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->structSize, tStatus::kShortFormSize);
    EXPECT_EQ(status->code, 0);
    tStatus::destroy(status);
    tStatus::destroy(nullptr);
    const tNames names = stopAndNames();
    EXPECT_EQ(names, (tNames{"nQVRSK100_malloc", "nQVRSK100_free"}));

    nStandIn::failNth(nStandIn::tFailKind::kernelMalloc, 1);
    EXPECT_EQ(tStatus::create(), nullptr);
}

namespace {

// A report at a site records the module's component, the site's source name
// and line, under the merge rule; the short form still takes only the code.
TEST(PlatformStatus, AReportAtASiteRecordsItsSourceNameAndLine)
{
    constexpr nQVTRAW100::tReportSite kSite{"qvmirl/quarks/tSample", 41};
    tStatus status = dirtyLongStatus();
    EXPECT_TRUE(nQVMIRLS100::reportAt(status, -52007, kSite));
    EXPECT_EQ(status.code, -52007);
    // The component comes from the module, not from the site, which supplies only the name and the
    // line.
    EXPECT_EQ(field(status.component, sizeof status.component), "qvmerlrk");
    EXPECT_EQ(field(status.file, sizeof status.file), "qvmirl/quarks/tSample");
    EXPECT_EQ(status.line, 41u);

    EXPECT_FALSE(nQVMIRLS100::reportAt(status, -52000, kSite)) << "an error is never replaced";
    EXPECT_EQ(status.code, -52007);

    tStatus shortForm = nQVMIRLS100::makeShortStatus();
    EXPECT_TRUE(nQVMIRLS100::reportAt(shortForm, -52000, kSite));
    EXPECT_EQ(shortForm.code, -52000);
}

} // namespace

/*
 * Tests the debug printer: the print and formatting hooks, the prefix of a located line with its
 * component, file and line widths, the 255-character line limit, and the print threshold. It also
 * covers the line objects, the text form of a status, the bounded string writers and the halt
 * message. SetUp sends printed text to a local list, and TearDown puts back every hook and setting
 * the tests change, so each test starts from the same widths and threshold.
 */
#include "qvqutl/qvqutl.h"
#include "qvqutl/qvqutl_VarLine.h"
#include "qvqutl/qvqutl_VarLineToBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each text handed to the print hook, in order.
std::vector<std::string> gPrinted;
void capture(const char* text) { gPrinted.emplace_back(text); }

// Taken before main, so before any test (or a fixture's TearDown) sets it.
const nQVMIRLS100::tFormattingHook gFormattingHookAtStart = formattingHook;

class DebugPrinter : public testing::Test {
protected:
    void SetUp() override
    {
        gPrinted.clear();
        printHook = capture;
    }
    void TearDown() override
    {
        // These are the settings that the prefix cases below are written against: threshold 4096,
        // component width 10, file width 32 and line width 4.
        printHook = qvqutl_printToDebugger;
        formattingHook = qvqutl_vsnPrintf;
        printThreshold = 4096;
        componentWidth = 10;
        fileWidth = 32;
        lineWidth = 4;
    }

    // Prints one located line and returns it. If the printer produced some other number of lines,
    // it returns a "<n lines>" marker, so a failed comparison shows how many there were.
    static std::string lineFor(const char* file, int32_t line, const char* tail, const char* message)
    {
        gPrinted.clear();
        qvqutl_Location location{file, line, tail};
        qvqutl_printLine(&location, "%s", message);
        return gPrinted.size() == 1 ? gPrinted[0] : "<" + std::to_string(gPrinted.size()) + " lines>";
    }
};

TEST_F(DebugPrinter, TheFormatterStartsAsThePrintersOwnFunction)
{
    EXPECT_EQ(gFormattingHookAtStart, &qvqutl_vsnPrintf);
    char buffer[8];
    // The return is the full length of "12345-abc" (9), but the 8-byte buffer holds only the first
    // 7 characters and the NUL.
    EXPECT_EQ(nQVMIRLS100::formatBounded(buffer, sizeof buffer, "%d-%s", 12345, "abc"), 9);
    EXPECT_STREQ(buffer, "12345-a");
}

TEST_F(DebugPrinter, ThePrefixNamesComponentFileAndLine)
{
    // 40 characters cut to the file width of 32 keep the last 32 (substr(8)). The component is
    // padded to 10 with two leading spaces, a line of 12345 keeps its last four digits "2345", and
    // "tDO" gets 29 spaces of padding.
    const std::string file40 = "0123456789012345678901234567890123456789";
    const struct {
        const char* file;
        int32_t line;
        std::string expected;
    } cases[] = {
        {"tDO", 42, "[  qvmerlrk|" + std::string(29, ' ') + "tDO|0042] msg"},
        {file40.c_str(), 7, "[  qvmerlrk|" + file40.substr(8) + "|0007] msg"},
        {"a", 12345, "[  qvmerlrk|" + std::string(31, ' ') + "a|2345] msg"},
        {"a", 0, "[  qvmerlrk|" + std::string(31, ' ') + "a|0000] msg"},
        {"", 9999, "[  qvmerlrk|" + std::string(32, ' ') + "|9999] msg"},
    };
    for (const auto& c : cases) EXPECT_EQ(lineFor(c.file, c.line, "", "msg"), c.expected) << c.file;
}

TEST_F(DebugPrinter, TheWidthsAreSettings)
{
    componentWidth = 4;
    // A file width of 0 prints the whole name without padding. A component width of 4 keeps the
    // last four characters, "rlrk", and a line width of 6 pads 42 to "000042".
    fileWidth = 0;
    lineWidth = 6;
    EXPECT_EQ(lineFor("qvvor3/tDO", 42, "", "m"), "[rlrk|qvvor3/tDO|000042] m");
}

TEST_F(DebugPrinter, ALineHolds255CharactersAndKeepsItsTail)
{
    const std::string message(300, 'm');
    // The 300-character message is cut so that prefix, message and tail together fill 255
    // characters, with the tail "\n" last and a message character just before it.
    const std::string line = lineFor("tDO", 42, "\n", message.c_str());
    ASSERT_EQ(line.size(), 255u);
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(line[253], 'm');

    // A short message and its tail.
    EXPECT_EQ(lineFor("f", 1, "<end>", "hi"), "[  qvmerlrk|" + std::string(31, ' ') + "f|0001] hi<end>");
    // A tail too long for a line cannot reach outside the buffer.
    const std::string tail(300, 't');
    // A 300-character tail is still cut to a 255-character line.
    const std::string cut = lineFor("f", 1, tail.c_str(), "hi");
    EXPECT_EQ(cut.size(), 255u);
}

TEST_F(DebugPrinter, LevelledPrintersHonourTheThreshold)
{
    qvqutl_Location location{"f", 1, ""};
    // With the threshold at 4096, level 4095 is dropped and levels of 4096 and above are printed.
    qvqutl_printLineAtLevel(4095, &location, "below");
    qvqutl_printAtLevel(4095, "below");
    EXPECT_TRUE(gPrinted.empty());
    qvqutl_printLineAtLevel(4096, &location, "at");
    qvqutl_printAtLevel(4097, "above %d", 1);
    ASSERT_EQ(gPrinted.size(), 2u);
    // The levelled located line carries the prefix, so only its last two characters are compared.
    EXPECT_EQ(gPrinted[0].substr(gPrinted[0].size() - 2), "at");
    EXPECT_EQ(gPrinted[1], "above 1");
}

TEST_F(DebugPrinter, PlainLinesAreCutAt255)
{
    // A plain print has no prefix, but it is cut at 255 characters like a located line.
    qvqutl_print("%s", std::string(300, 'p').c_str());
    ASSERT_EQ(gPrinted.size(), 1u);
    EXPECT_EQ(gPrinted[0], std::string(255, 'p'));
}

TEST_F(DebugPrinter, DebugLineObjects)
{
    qvqutl_VarLine line({"tDI", 3, "!"});
    // The line object prints with its location's prefix and adds its tail "!" after the message.
    line.print("v=%d", 5);
    ASSERT_EQ(gPrinted.size(), 1u);
    EXPECT_EQ(gPrinted[0], "[  qvmerlrk|" + std::string(29, ' ') + "tDI|0003] v=5!");

    char buffer[6];
    std::memset(buffer, 'x', sizeof buffer);
    qvqutl_VarLineToBuffer toBuffer({"tDI", 3, "!"}, buffer, sizeof buffer);
    qvqutl_VarLine& asLine = toBuffer;
    // Called through a base reference, print still writes into the 6-byte buffer, which keeps
    // "value" and its NUL, and nothing reaches the print hook.
    asLine.print("value %d", 12345);
    EXPECT_STREQ(buffer, "value");
    EXPECT_EQ(gPrinted.size(), 1u); // nothing printed
}

TEST_F(DebugPrinter, TheFormatterIsSharedWithTheBoundedFormat)
{
    // The replacement ignores the format and its arguments and always writes "hooked" and returns
    // 6.
    formattingHook = [](char* buffer, std::size_t size, const char*, va_list) {
        std::snprintf(buffer, size, "hooked");
        return 6;
    };
    char buffer[16];
    EXPECT_EQ(nQVMIRLS100::formatBounded(buffer, sizeof buffer, "%d", 1), 6);
    EXPECT_STREQ(buffer, "hooked");
    qvqutl_print("%d", 1);
    ASSERT_EQ(gPrinted.size(), 1u);
    // The same hook also formats plain prints, so the printed text is "hooked" too.
    EXPECT_EQ(gPrinted[0], "hooked");
}

// Builds a long-form status with a code and a place, and copies the given trace entries into
// stackTrace from index 0.
nQVMIRLS100::tStatus longStatus(int64_t code, std::vector<uint64_t> trace)
{
    nQVMIRLS100::tStatus status = nQVMIRLS100::makeLongStatus();
    nQVMIRLS100::tStatus::setCode(&status, code, "qvmerlrk", "qvvor3/tDO", 77);
    for (size_t i = 0; i < trace.size(); ++i) status.stackTrace[i] = trace[i];
    return status;
}

TEST_F(DebugPrinter, StatusText)
{
    const std::string head = "\ntStatus contents:\n\tcode = -52000\n";
    const std::string place =
        "\tcomponent name = qvmerlrk\n\tfile name: qvvor3/tDO\n\tline number = 77\n\tstack trace:\n";
    nQVMIRLS100::tStatus shortForm = nQVMIRLS100::makeShortStatus();
    shortForm.code = -52000;
    nQVMIRLS100::tStatus clean = nQVMIRLS100::makeLongStatus();
    // Going by the expected texts, the trace prints entries up to and including the first zero:
    // {0} prints one zero address, and {0x1234, max, 0} prints three.
    const nQVMIRLS100::tStatus noTrace = longStatus(-52000, {0});
    const nQVMIRLS100::tStatus twoEntries = longStatus(-52000, {0x1234, 0xFFFFFFFFFFFFFFFF, 0});
    const struct {
        const char* what;
        const nQVMIRLS100::tStatus* status;
        std::string expected;
    } cases[] = {
        {"short form", &shortForm, head},
        {"long form, code 0", &clean, "\ntStatus contents:\n\tcode = 0\n"},
        {"no return addresses", &noTrace, head + place + "\t\t0x0000000000000000\n"},
        {"two return addresses", &twoEntries,
         head + place + "\t\t0x0000000000001234\n\t\t0xffffffffffffffff\n\t\t0x0000000000000000\n"},
    };
    for (const auto& c : cases) {
        char buffer[512];
        // The length returned excludes the terminating NUL.
        const int64_t length = qvqutl_printStatus(c.status, buffer, sizeof buffer);
        EXPECT_EQ(length, static_cast<int64_t>(c.expected.size())) << c.what;
        EXPECT_EQ(std::string(buffer), c.expected) << c.what;

        // The bounds: room for the text and its NUL, and one byte less.
        std::vector<char> exact(c.expected.size() + 1);
        EXPECT_EQ(qvqutl_printStatus(c.status, exact.data(), exact.size()), length) << c.what;
        std::vector<char> short1(c.expected.size());
        // The buffer needs room for the text and its NUL; one byte less returns -1.
        EXPECT_EQ(qvqutl_printStatus(c.status, short1.data(), short1.size()), -1) << c.what;
    }
    char tiny[8];
    EXPECT_EQ(qvqutl_printStatus(&twoEntries, tiny, sizeof tiny), -1);
    EXPECT_EQ(qvqutl_printStatus(&twoEntries, tiny, 0), -1);
    // A size of 0 or a negative size also returns -1.
    EXPECT_EQ(qvqutl_printStatus(&twoEntries, tiny, -5), -1);
}

TEST_F(DebugPrinter, BoundedWriters)
{
    char out[16];
    // The return counts the bytes written including the NUL. Room 4 fits "abc" and returns 4; room
    // 10 writes all of "abcd" and returns 5; zero pieces write only the NUL and return 1.
    EXPECT_EQ(qvqutl_concat(out, 4, 2, "ab", "cd"), 4u);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(qvqutl_concat(out, 10, 2, "ab", "cd"), 5u);
    EXPECT_STREQ(out, "abcd");
    EXPECT_EQ(qvqutl_concat(out, 5, 2, "ab", "cd"), 5u);
    EXPECT_STREQ(out, "abcd");
    EXPECT_EQ(qvqutl_concat(out, 10, 0), 1u);
    EXPECT_STREQ(out, "");

    const struct {
        const char* text;
        uint64_t size;
        std::string expected;
    } copies[] = {{"abc", 10, "abc"}, {"abc", 4, "abc"}, {"abc", 3, "ab"}, {"abc", 1, ""}};
    for (const auto& c : copies) {
        std::memset(out, 'x', sizeof out);
        // The size counts the NUL, so size 3 copies "ab". The returned pointer is the NUL's
        // position, and the byte at out[size] is left untouched.
        char* end = qvqutl_copyBounded(out, c.text, c.size);
        EXPECT_EQ(std::string(out), c.expected);
        EXPECT_EQ(end, out + c.expected.size());
        EXPECT_EQ(out[c.size], 'x'); // nothing past the room
    }

    const struct {
        const char* text;
        uint64_t room;
        uint64_t width;
        char pad;
        std::string expected;
    } pads[] = {
        {"ab", 16, 5, ' ', "   ab"}, {"abcdef", 16, 3, ' ', "def"}, {"abc", 16, 0, ' ', "abc"},
        {"7", 16, 4, '0', "0007"},    {"ab", 4, 5, ' ', "   "},     {"abcdef", 3, 4, ' ', "cd"},
    };
    for (const auto& c : pads) {
        std::memset(out, 'x', sizeof out);
        // The text is right-aligned to width with pad, and a longer text keeps its last width
        // characters. Room then limits the result: "abcdef" at width 4 becomes "cdef", and room 3
        // keeps "cd" and the NUL.
        char* end = qvqutl_writePadded(out, c.room, c.text, c.width, c.pad);
        EXPECT_EQ(std::string(out), c.expected) << c.text << "/" << c.room;
        EXPECT_EQ(end, out + c.expected.size());
    }
    EXPECT_EQ(qvqutl_textLength("abc"), 3u);
    EXPECT_EQ(qvqutl_identity(0xDEADBEEF), 0xDEADBEEFu);
}

using DebugPrinterDeathTest = DebugPrinter;

// The DeathTest suffix lets gtest run these tests before the others.
TEST_F(DebugPrinterDeathTest, HaltNamesItsPlaceAndMessage)
{
    // A null location and a null message fall back to a fixed place in the printer and the word
    // "halt".
    EXPECT_DEATH(qvqutl_halt(nullptr, nullptr), "qvmerlrk qvqutl/qvqutl:169: halt");
    qvqutl_Location location{"qvvor3/tDO", 12, nullptr};
    EXPECT_DEATH(qvqutl_halt(&location, "stuck"), "qvmerlrk qvvor3/tDO:12: stuck");
}

} // namespace

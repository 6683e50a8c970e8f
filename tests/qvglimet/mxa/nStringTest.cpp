/*
 * Tests the nString text helpers: integers written as text in a chosen base, text parsed back into
 * integers, fixed-width tail copies, substring search, quoted tokenizing, and conversions among
 * narrow, wide, UTF-8, UTF-16 and UTF-32. Buffer conversions go through run and intoBuffer. Each
 * hands the converter a source and its length, a destination and its capacity, a fresh short
 * status and a mode, then reports the returned count with the status code. Counted mode takes the
 * given length, while NUL-terminated mode stops at a NUL and writes a terminator when there is
 * room. Growable-string forms and second overloads are checked against their twins, and allocation
 * failures are injected through nStandIn.
 */
#include "qvglimet/mxa/nString.h"

#include "standIn/callLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

namespace nString = nQVMERLR100::nQVGLIMET_1_0::nString;
using nQVMIRLS100::tStatus;

TEST(StringIntegerText, DigitsPrefixesAndSigns)
{
    // The radix form marks base 16 with 0x and other bases with the base and #, but base 10 with
    // nothing; integerToText writes bare digits, and INT64_MIN prints all 19 digits with its sign.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {[] { char b[80]; nString::integerToRadixText(b, 255u, 16); return std::string(b); }(), "0xFF"},
        {[] { char b[80]; nString::integerToRadixText(b, 5u, 2); return std::string(b); }(), "2#101"},
        {[] { char b[80]; nString::integerToRadixText(b, 35u, 36); return std::string(b); }(), "36#Z"},
        {[] { char b[80]; nString::integerToRadixText(b, 0u, 10); return std::string(b); }(), "0"},
        {[] { char b[80]; nString::integerToRadixText(b, int64_t{-255}, 16); return std::string(b); }(), "-0xFF"},
        {[] { char b[80]; nString::integerToRadixText(b, uint64_t{0xFFFFFFFFFFFFFFFF}, 16); return std::string(b); }(),
         "0xFFFFFFFFFFFFFFFF"},
        {[] { char b[80]; nString::integerToText(b, INT64_MIN, 10); return std::string(b); }(), "-9223372036854775808"},
        {[] { char b[80]; nString::integerToText(b, 0u, 2); return std::string(b); }(), "0"},
        {[] { char b[80]; nString::integerToText(b, 0xFFFFFFFFu, 36); return std::string(b); }(), "1Z141Z3"},
        {[] { char b[80]; nString::integerToFixedText(b, 0x1234Fu, 4, 16); return std::string(b); }(), "234F"},
        {[] { char b[80]; nString::integerToFixedText(b, 7u, 3, 10); return std::string(b); }(), "007"},
        {[] { char b[80]; nString::integerToFixedText(b, 7u, 0, 10); return std::string(b); }(), ""},
    };
    // Fixed text writes exactly width digits: 0x1234F at width 4 keeps the low digits 234F, 7 at
    // width 3 is padded to 007, and width 0 writes nothing.
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(StringIntegerText, ReturnsTheEndItWrote)
{
    char buffer[80];
    std::memset(buffer, 'x', sizeof buffer);
    // The return points at the NUL written after the digits: 1234 has four, so buffer + 4.
    EXPECT_EQ(nString::integerToText(buffer, 1234u, 10), buffer + 4);
    // -10 in base 2 is -2#1010, seven characters, so the end is buffer + 7.
    EXPECT_EQ(nString::integerToRadixText(buffer, int64_t{-10}, 2), buffer + 7); // -2#1010
    EXPECT_STREQ(buffer, "-2#1010");
    // The 64-bit value in base 2 fills 64 digits and the NUL: the bound of its buffer.
    char exact[65];
    EXPECT_EQ(nString::integerToText(exact, uint64_t{0xFFFFFFFFFFFFFFFF}, 2), exact + 64);
    EXPECT_EQ(std::string(exact), std::string(64, '1'));
    std::memset(buffer, 'x', sizeof buffer);
    // Fixed text also returns the end, after its four digits.
    EXPECT_EQ(nString::integerToFixedText(buffer, 0x1234Fu, 4, 16), buffer + 4);
    // buffer[4] holds the NUL and buffer[5] still holds the fill, so nothing is written past the
    // terminator.
    EXPECT_EQ(buffer[5], 'x');
}

TEST(StringIntegerText, BasesOutsideTheRangeWriteNoDigits)
{
    char buffer[16];
    // Bases 0 and 1 form no digits: only the NUL is written and the start is returned.
    for (uint32_t base : {0u, 1u}) {
        EXPECT_EQ(nString::integerToText(buffer, 10u, base), buffer);
        EXPECT_STREQ(buffer, "");
    }
}

TEST(StringIntegerText, WideTextUsesLowerCase)
{
    wchar_t buffer[40];
    // The wide form takes the value before the buffer, returns the buffer's start rather than its
    // end, and writes lowercase digits with no prefix.
    EXPECT_EQ(nString::integerToWideText(255, buffer, 16), buffer);
    EXPECT_EQ(std::wstring(buffer), L"ff");
    nString::integerToWideText(0, buffer, 10);
    EXPECT_EQ(std::wstring(buffer), L"0");
    nString::integerToWideText(0xFFFFFFFF, buffer, 2);
    EXPECT_EQ(std::wstring(buffer), std::wstring(32, L'1'));
}

TEST(StringTextToInteger, Table)
{
    // Parsing skips leading whitespace, takes 0x only with a lowercase x and n# as base n, reads
    // digits of any case, stops at the first non-digit of the base, and gives 0 for a leading
    // minus, empty, blank, null or bare 0x.
    const struct {
        const char* text;
        uint64_t value;
    } cases[] = {
        {"\t0x1f", 31}, {"0X1F", 0}, {"16#ff", 255}, {"2#1012", 5}, {"12abc", 12}, {"-5", 0}, {"", 0},
        {"   ", 0},     {"36#zZ", 35 * 36 + 35},    {"0x", 0},     {"18446744073709551617", 1},
        {nullptr, 0},
    };
    // The twenty-digit case is 2^64 + 1 and comes back as 1: overflow wraps instead of saturating.
    for (const auto& c : cases) EXPECT_EQ(nString::textToInteger(c.text), c.value) << (c.text ? c.text : "null");
    // 4294967297 is 2^32 + 1; the 32-bit form likewise keeps 1.
    EXPECT_EQ(nString::textToInteger32("4294967297"), 1u);
    EXPECT_EQ(nString::textToInteger32("0xfFfFfFfF"), 0xFFFFFFFFu);
    EXPECT_EQ(nString::textToSignedInteger32("-5"), -5);
    // The signed form allows blanks between the minus and the digits, and a minus before a prefix.
    EXPECT_EQ(nString::textToSignedInteger32(" - 5"), -5);
    EXPECT_EQ(nString::textToSignedInteger32("-0x10"), -16);
    EXPECT_EQ(nString::textToSignedInteger32("17"), 17);
    EXPECT_EQ(nString::textToSignedInteger32("-2147483648"), INT32_MIN);
}

TEST(StringUtilities, CopyTextTail)
{
    const struct {
        const char* text;
        uint32_t width;
        std::string expected; // width characters, then the NUL
    } cases[] = {
        {"abcdef", 4, std::string("cdef\0", 5)},
        {"ab", 4, std::string("ab\0\0\0", 5)},
        {nullptr, 3, std::string("\0\0\0\0", 4)},
        {"abcd", 4, std::string("abcd\0", 5)},
        {"abc", 0, std::string("\0", 1)},
    };
    // Copies the last width characters, NUL-pads a shorter or null text, writes the NUL at
    // buffer[width] and returns buffer + width; abcdef at width 4 keeps cdef.
    for (const auto& c : cases) {
        char buffer[16];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(nString::copyTextTail(buffer, c.text, c.width), buffer + c.width);
        EXPECT_EQ(std::string(buffer, c.width + 1), c.expected);
        // The byte after the terminator keeps its fill, so no write goes past width + 1.
        EXPECT_EQ(buffer[c.width + 1], 'x');
    }
}

TEST(StringUtilities, FindText)
{
    const char* hello = "hello";
    EXPECT_EQ(nString::findText(hello, "ll"), hello + 2);
    // An empty or null pattern matches at the text's start.
    EXPECT_EQ(nString::findText(hello, ""), hello);
    EXPECT_EQ(nString::findText(hello, nullptr), hello);
    EXPECT_EQ(nString::findText(hello, "xyz"), nullptr);
    // A pattern longer than the text is not found.
    EXPECT_EQ(nString::findText(hello, "hello!"), nullptr);
    EXPECT_EQ(nString::findText(hello, "o"), hello + 4);
    EXPECT_EQ(nString::findText(nullptr, "a"), nullptr);
}

TEST(StringUtilities, Tokens)
{
    // Quotes group words with spaces into one token; a closing quote ends its token even with no
    // space after it, an unclosed quote runs to the end, a quote inside a word stays part of it,
    // and "" is one empty token.
    const struct {
        const char* line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a \"b c\" d", {"a", "b c", "d"}},
        {"\"ab\"cd", {"ab", "cd"}},
        {"x \"yz", {"x", "yz"}},
        {"  \t", {}},
        {"a\"b c", {"a\"b", "c"}},
        {"\"\"", {""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nString::countTokens(c.line), c.tokens.size()) << c.line;
        std::string copy(c.line);
        std::vector<char*> tokens(c.tokens.size() + 1, nullptr);
        // The array has one slot more than the tokens and tokenize is told so; the slot after the
        // last token must stay null.
        nString::tokenize(static_cast<int32_t>(c.tokens.size()) + 1, copy.data(), tokens.data());
        for (size_t i = 0; i < c.tokens.size(); ++i) EXPECT_STREQ(tokens[i], c.tokens[i].c_str()) << c.line;
        EXPECT_EQ(tokens[c.tokens.size()], nullptr);
    }
    EXPECT_EQ(nString::countTokens(nullptr), 0u);
    std::string line = "a b";
    char* tokens[2] = {nullptr, nullptr};
    // A count of 0 writes no token; a null line or null array is taken without harm, and the line
    // keeps its text.
    nString::tokenize(0, line.data(), tokens);
    EXPECT_EQ(tokens[0], nullptr);
    nString::tokenize(2, nullptr, tokens);
    nString::tokenize(2, line.data(), nullptr);
    EXPECT_EQ(line, "a b");
}

// ---- conversions into a buffer

struct tResult {
    // What the converter returned.
    uint64_t count;
    // The status code after the call.
    int64_t code;
};

// Passes the source's whole size unless a length is given, and a null destination when the vector
// is empty, so a case can ask only for counting.
template <typename Source, typename Destination, typename Convert>
tResult run(Convert convert, const std::vector<Source>& source, std::vector<Destination>& destination, int32_t mode,
            uint64_t length = UINT64_MAX)
{
    // A fresh short status per call, so each conversion starts with no error.
    tStatus status = nQVMIRLS100::makeShortStatus();
    const uint64_t count = convert(source.data(), length == UINT64_MAX ? source.size() : length,
                                   destination.empty() ? nullptr : destination.data(), destination.size(), status, mode);
    return {count, status.code};
}

TEST(StringConversion, CodePointsAndInvalidSequences)
{
    using U8 = std::vector<uint8_t>;
    using U16 = std::vector<uint16_t>;
    using U32 = std::vector<wchar_t>;
    // Each cast picks one overload by its full signature, since each name also has overloads for
    // other element types.
    const auto utf8To32 = static_cast<uint64_t (*)(const uint8_t*, uint64_t, wchar_t*, uint64_t, tStatus&, int32_t)>(
        nString::utf8ToUTF32);
    const auto utf16To32 = static_cast<uint64_t (*)(const uint16_t*, uint64_t, wchar_t*, uint64_t, tStatus&, int32_t)>(
        nString::utf16ToUTF32);
    const auto utf32To16 = static_cast<uint64_t (*)(const wchar_t*, uint64_t, uint16_t*, uint64_t, tStatus&, int32_t)>(
        nString::utf32ToUTF16);
    const auto utf32To8 = static_cast<uint64_t (*)(const wchar_t*, uint64_t, uint8_t*, uint64_t, tStatus&, int32_t)>(
        nString::utf32ToUTF8);

    {
        const struct {
            U8 in;
            U32 out;
            int64_t code;
        } cases[] = {
            {{0xE2, 0x82, 0xAC}, {0x20AC}, 0},
            {{0xC3}, {}, -200811},
            {{0xC3, 0x28}, {}, -200811},
            {{0x41, 0xF0, 0x9F, 0x98, 0x80, 0x42}, {0x41, 0x1F600, 0x42}, 0},
            {{0xC0, 0x80}, {0}, 0},            // overlong forms decode as they are
            {{0xED, 0xA0, 0x80}, {0xD800}, 0}, // so do encoded surrogates
            {{0xF7, 0xBF, 0xBF, 0xBF}, {0x1FFFFF}, 0},
            {{0x41, 0x80}, {0x41}, -200811},
            {{0xF8, 0x80, 0x80, 0x80, 0x80}, {}, -200811},
        };
        // A broken or truncated sequence gives -200811 with the count converted before it, as 0x41
        // then a stray 0x80 gives one; four-byte leads up to F7 decode past 0x10FFFF, while F8 is
        // refused.
        for (const auto& c : cases) {
            // Filled with 0x7777, so that only the first count elements are compared.
            U32 out(8, 0x7777);
            const tResult r = run<uint8_t, wchar_t>(utf8To32, c.in, out, nString::kCounted);
            EXPECT_EQ(r.code, c.code);
            ASSERT_EQ(r.count, c.out.size());
            EXPECT_EQ(U32(out.begin(), out.begin() + r.count), c.out);
        }
    }
    {
        // A high surrogate without its low half is refused, while a lone low surrogate passes
        // through unchanged.
        const struct {
            U16 in;
            U32 out;
            int64_t code;
        } cases[] = {
            {{0xD83D, 0xDE00}, {0x1F600}, 0},
            {{0xD83D}, {}, -200811},
            {{0xDE00}, {0xDE00}, 0},
            {{0x41, 0xD83D, 0x42}, {0x41}, -200811},
        };
        for (const auto& c : cases) {
            U32 out(8, 0x7777);
            const tResult r = run<uint16_t, wchar_t>(utf16To32, c.in, out, nString::kCounted);
            EXPECT_EQ(r.code, c.code);
            ASSERT_EQ(r.count, c.out.size());
            EXPECT_EQ(U32(out.begin(), out.begin() + r.count), c.out);
        }
        // The pair must lie within the length.
        U32 out(8);
        // Length 1 cuts the pair, though its second unit lies in the vector.
        const tResult r = run<uint16_t, wchar_t>(utf16To32, U16{0xD83D, 0xDE00}, out, nString::kCounted, 1);
        EXPECT_EQ(r.code, -200811);
    }
    {
        // 0x110000 is refused and 0x10FFFF gives the last pair, DBFF DFFF; 0xFFFFFFE9 comes out as
        // the single unit 0xFFE9.
        const struct {
            U32 in;
            U16 out;
            int64_t code;
        } cases[] = {
            {{0x1F600}, {0xD83D, 0xDE00}, 0},
            {{0x110000}, {}, -200811},
            {{0x10FFFF}, {0xDBFF, 0xDFFF}, 0},
            {{static_cast<wchar_t>(0xFFFFFFE9)}, {0xFFE9}, 0},
        };
        for (const auto& c : cases) {
            U16 out(8, 0x7777);
            const tResult r = run<wchar_t, uint16_t>(utf32To16, c.in, out, nString::kCounted);
            EXPECT_EQ(r.code, c.code);
            ASSERT_EQ(r.count, c.out.size());
            EXPECT_EQ(U16(out.begin(), out.begin() + r.count), c.out);
        }
    }
    {
        // Into UTF-8, 0x110000 is written as F4 90 80 80 while 0x200000 is refused; the last case
        // crosses each length boundary: 0x7F one byte, 0x80 and 0x7FF two, 0x800 and 0xFFFF three.
        const struct {
            U32 in;
            U8 out;
            int64_t code;
        } cases[] = {
            {{0x110000}, {0xF4, 0x90, 0x80, 0x80}, 0},
            {{0x200000}, {}, -200811},
            {{static_cast<wchar_t>(0xFFFFFFE9)}, {0xE9}, 0},
            {{0x7F, 0x80, 0x7FF, 0x800, 0xFFFF}, {0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}, 0},
        };
        for (const auto& c : cases) {
            U8 out(16, 0x77);
            const tResult r = run<wchar_t, uint8_t>(utf32To8, c.in, out, nString::kCounted);
            EXPECT_EQ(r.code, c.code);
            ASSERT_EQ(r.count, c.out.size());
            EXPECT_EQ(U8(out.begin(), out.begin() + r.count), c.out);
        }
    }
}

TEST(StringConversion, NarrowAndWide)
{
    std::vector<wchar_t> wide(4);
    const tResult toWide = run<char, wchar_t>(
        static_cast<uint64_t (*)(const char*, uint64_t, wchar_t*, uint64_t, tStatus&, int32_t)>(nString::narrowToWide),
        std::vector<char>{static_cast<char>(0xE9)}, wide, nString::kCounted);
    EXPECT_EQ(toWide.count, 1u);
    // The byte 0xE9 comes back widened with its top bits set.
    EXPECT_EQ(static_cast<uint32_t>(wide[0]), 0xFFFFFFE9u);
    std::vector<char> narrow(4);
    const tResult toNarrow = run<wchar_t, char>(
        static_cast<uint64_t (*)(const wchar_t*, uint64_t, char*, uint64_t, tStatus&, int32_t)>(nString::wideToNarrow),
        std::vector<wchar_t>{0x1E9}, narrow, nString::kCounted);
    EXPECT_EQ(toNarrow.count, 1u);
    // 0x1E9 narrows to the byte 0xE9.
    EXPECT_EQ(static_cast<uint8_t>(narrow[0]), 0xE9);
}

// The bounds of the destination: capacity exactly the text, one short, one
// more for the terminator, and only counting.
TEST(StringConversion, DestinationBounds)
{
    const auto utf32To8 = static_cast<uint64_t (*)(const wchar_t*, uint64_t, uint8_t*, uint64_t, tStatus&, int32_t)>(
        nString::utf32ToUTF8);
    const std::vector<wchar_t> source{0x41, 0x20AC, 0x42}; // 1 + 3 + 1 bytes
    // Counted mode's count is the elements written; at capacity 3 the euro's three bytes do not
    // fit after A, so only A is written and the rest keeps its fill.
    const struct {
        int32_t mode;
        uint64_t capacity;
        uint64_t count;
        int64_t code;
        std::vector<uint8_t> written; // the whole destination afterwards
    } cases[] = {
        {nString::kCounted, 5, 5, 0, {0x41, 0xE2, 0x82, 0xAC, 0x42}},
        {nString::kCounted, 4, 4, -52019, {0x41, 0xE2, 0x82, 0xAC}},
        // A character that does not fit whole is not started.
        {nString::kCounted, 3, 1, -52019, {0x41, 0x77, 0x77}},
        {nString::kNULTerminated, 6, 5, 0, {0x41, 0xE2, 0x82, 0xAC, 0x42, 0}},
        // Room for the text but not its terminator: the full count, and -52019.
        {nString::kNULTerminated, 5, 5, -52019, {0x41, 0xE2, 0x82, 0xAC, 0x42}},
        // Stopped early: the terminator still goes in when there is room.
        {nString::kNULTerminated, 2, 1, -52019, {0x41, 0}},
        // Only counting: what the conversion needs, the terminator not counted.
        {nString::kNULTerminated, 0, 5, 0, {}},
    };
    for (const auto& c : cases) {
        // Filled with 0x77, so bytes the conversion left alone show in the comparison.
        std::vector<uint8_t> destination(c.capacity, 0x77);
        tStatus status = nQVMIRLS100::makeShortStatus();
        const uint64_t count = utf32To8(source.data(), source.size(), c.capacity == 0 ? nullptr : destination.data(),
                                        c.capacity, status, c.mode);
        EXPECT_EQ(count, c.count) << c.mode << "/" << c.capacity;
        EXPECT_EQ(status.code, c.code) << c.mode << "/" << c.capacity;
        EXPECT_EQ(destination, c.written) << c.mode << "/" << c.capacity;
    }
    // The NUL ends a NUL-terminated source before its length.
    const std::vector<wchar_t> stopped{0x41, 0, 0x42};
    std::vector<uint8_t> destination(4, 0x77);
    tStatus status = nQVMIRLS100::makeShortStatus();
    // The NUL at index 1 ends the source: A converts, the terminator follows, and the last two
    // bytes keep their fill.
    EXPECT_EQ(utf32To8(stopped.data(), 3, destination.data(), 4, status, nString::kNULTerminated), 1u);
    EXPECT_EQ(destination, (std::vector<uint8_t>{0x41, 0, 0x77, 0x77}));
}

TEST(StringConversion, WhichCodeStaysWhenBothHappen)
{
    // UTF-8: the terminator first, so no room for it keeps -52019.
    std::vector<wchar_t> wide(1, 0x7777);
    tStatus status = nQVMIRLS100::makeShortStatus();
    const uint8_t bad[] = {0x41, 0xC3};
    // One slot takes only A, so the terminator finds no room before the truncated C3 is reached.
    EXPECT_EQ(nString::utf8ToUTF32(bad, 2, wide.data(), 1, status, nString::kNULTerminated), 1u);
    EXPECT_EQ(status.code, -52019);
    // UTF-16: the invalid unit first, and it stays.
    status = nQVMIRLS100::makeShortStatus();
    const uint16_t lone[] = {0x41, 0xD800};
    EXPECT_EQ(nString::utf16ToUTF32(lone, 2, wide.data(), 1, status, nString::kNULTerminated), 1u);
    EXPECT_EQ(status.code, -200811);
    // With room, the terminator follows the text converted before the invalid sequence.
    std::vector<wchar_t> room(4, 0x7777);
    status = nQVMIRLS100::makeShortStatus();
    EXPECT_EQ(nString::utf8ToUTF32(bad, 2, room.data(), 4, status, nString::kNULTerminated), 1u);
    EXPECT_EQ(status.code, -200811);
    // The NUL sits right after A.
    EXPECT_EQ(room[1], 0);
}

TEST(StringConversion, AStatusHoldingAnErrorConvertsNothing)
{
    std::vector<wchar_t> wide(4, 0x7777);
    tStatus status = nQVMIRLS100::makeShortStatus();
    // The -1 stands for an error raised before the call.
    status.code = -1;
    const uint8_t text[] = {0x41};
    EXPECT_EQ(nString::utf8ToUTF32(text, 1, wide.data(), 4, status, nString::kNULTerminated), 0u);
    EXPECT_EQ(wide[0], 0x7777);
    EXPECT_EQ(status.code, -1);
}

TEST(StringConversion, UTF16AndUTF8MeetThroughUTF32)
{
    const uint16_t utf16[] = {0x41, 0xD83D, 0xDE00, 0};
    uint8_t utf8[8];
    std::memset(utf8, 0x77, sizeof utf8);
    tStatus status = nQVMIRLS100::makeShortStatus();
    // A null destination with capacity 0 only counts: A's one byte and the emoji's four,
    // terminator excluded.
    EXPECT_EQ(nString::utf16ToUTF8(utf16, 4, nullptr, 0, status, nString::kNULTerminated), 5u);
    // With room the same 5 bytes are written, and the NUL follows at utf8[5].
    EXPECT_EQ(nString::utf16ToUTF8(utf16, 4, utf8, 8, status, nString::kNULTerminated), 5u);
    EXPECT_EQ(status.code, 0);
    const uint8_t expected[] = {0x41, 0xF0, 0x9F, 0x98, 0x80, 0};
    EXPECT_EQ(std::memcmp(utf8, expected, sizeof expected), 0);

    uint16_t back[4];
    // Five bytes back to UTF-16: A plus a surrogate pair, 3 units.
    EXPECT_EQ(nString::utf8ToUTF16(utf8, 5, back, 4, status, nString::kCounted), 3u);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(std::memcmp(back, utf16, 3 * sizeof(uint16_t)), 0);

    // More than the inline 64 code points takes memory; without it, -52000 and nothing.
    std::vector<uint16_t> many(100, 0x263A);
    std::vector<uint8_t> out(300);
    // 100 units of 0x263A take three bytes each in UTF-8, 300 in all.
    EXPECT_EQ(nString::utf16ToUTF8(many.data(), many.size(), out.data(), out.size(), status, nString::kCounted), 300u);
    EXPECT_EQ(status.code, 0);
    // Reset before arming, and again before the check, so the failure is armed only around the
    // conversion.
    nStandIn::resetAll();
    nStandIn::failEvery(nStandIn::tFailKind::platformAllocation);
    EXPECT_EQ(nString::utf16ToUTF8(many.data(), many.size(), out.data(), out.size(), status, nString::kCounted), 0u);
    nStandIn::resetAll();
    EXPECT_EQ(status.code, -52000);

    // An invalid source is found while counting: nothing converted.
    status = nQVMIRLS100::makeShortStatus();
    const uint16_t lone[] = {0x41, 0xD800};
    // Counting comes before writing, so the lone D800 is found before anything is written.
    EXPECT_EQ(nString::utf16ToUTF8(lone, 2, out.data(), out.size(), status, nString::kCounted), 0u);
    EXPECT_EQ(status.code, -200811);
}

TEST(StringConversion, IntoGrowableStrings)
{
    tStatus status = nQVMIRLS100::makeShortStatus();
    nQVMIRLS100::tString narrow("old text");
    const wchar_t euro[] = {0x41, 0x20AC, 0};
    // The old text is replaced rather than appended to.
    nString::utf32ToUTF8(euro, 3, narrow, status, nString::kNULTerminated);
    EXPECT_EQ(status.code, 0);
    ASSERT_EQ(narrow.length(), 4u); // no NUL left at the end
    EXPECT_EQ(std::string(narrow.c_str(), 4), "A\xE2\x82\xAC");

    nQVMIRLS100::tWideString wide;
    // This overload takes the whole source string, with no length or mode.
    nString::utf8ToUTF32(narrow, wide, status);
    EXPECT_EQ(std::wstring(wide.c_str(), wide.length()), std::wstring(euro, 2));

    // A length of 0 empties the target string.
    nString::utf8ToUTF32("abc", 0, wide, status, nString::kCounted);
    EXPECT_EQ(wide.length(), 0u);

    nString::tUTF16String utf16;
    // The emoji becomes a surrogate pair, so A plus two units makes 3.
    nString::utf8ToUTF16("A\xF0\x9F\x98\x80", 5, utf16, status, nString::kCounted);
    ASSERT_EQ(utf16.length(), 3u);
    EXPECT_EQ(utf16[1], 0xD83D);
    nQVMIRLS100::tString back;
    nString::utf16ToUTF8(utf16, back, status);
    EXPECT_EQ(std::string(back.c_str(), back.length()), "A\xF0\x9F\x98\x80");
    EXPECT_EQ(status.code, 0);

    // An invalid source leaves the string as it was.
    nString::utf8ToUTF32("\xC3", 1, wide, status, nString::kCounted);
    EXPECT_EQ(status.code, -200811);
    EXPECT_EQ(wide.length(), 0u);
}

// ---- second entry points: each against its twin on the same input

// What a conversion left: the count it returned (a string's length for the
// string forms), the status code, and every destination element as its
// unsigned value, so that twins of different element types compare.
struct tOutcome {
    uint64_t count;
    int64_t code;
    std::vector<uint32_t> elements;
    // Defaulted equality compares count, code and every element in order.
    bool operator==(const tOutcome&) const = default;
};

// A failed comparison names the field that differed, not the object's bytes.
void PrintTo(const tOutcome& outcome, std::ostream* out)
{
    *out << "{count " << outcome.count << ", code " << outcome.code << ", elements" << std::hex;
    // Elements in hex, then the stream goes back to decimal.
    for (uint32_t element : outcome.elements) *out << " 0x" << element;
    *out << std::dec << "}";
}

// Each element goes through its own unsigned type before widening, so a char 0xE9 and a uint8_t
// 0xE9 both give 0xE9 instead of the char extending its sign.
template <typename Element>
std::vector<uint32_t> unsignedValues(const Element* elements, std::size_t count)
{
    std::vector<uint32_t> values;
    for (std::size_t i = 0; i < count; ++i) values.push_back(static_cast<std::make_unsigned_t<Element>>(elements[i]));
    return values;
}

// The same values as elements of the twin type: the same bits.
template <typename Twin, typename Source>
std::vector<Twin> sameBits(const std::vector<Source>& source)
{
    // The cast keeps the width and the bit pattern, so uint8_t 0xE2 becomes the char with the same
    // bits.
    std::vector<Twin> twin;
    for (Source element : source) twin.push_back(static_cast<Twin>(element));
    return twin;
}

template <typename Source, typename Destination>
tOutcome intoBuffer(uint64_t (*convert)(const Source*, uint64_t, Destination*, uint64_t, tStatus&, int32_t),
                    const std::vector<Source>& source, int32_t mode)
{
    // Sixteen elements filled with 0x77 are compared whole, so both twins must also leave the
    // unwritten tail alike.
    std::vector<Destination> destination(16, static_cast<Destination>(0x77));
    tStatus status = nQVMIRLS100::makeShortStatus();
    const uint64_t count = convert(source.data(), source.size(), destination.data(), destination.size(), status, mode);
    return {count, status.code, unsignedValues(destination.data(), destination.size())};
}

template <typename Source, typename String>
tOutcome intoString(void (*convert)(const Source*, uint64_t, String&, tStatus&, int32_t),
                    const std::vector<Source>& source, int32_t mode)
{
    String destination;
    tStatus status = nQVMIRLS100::makeShortStatus();
    convert(source.data(), source.size(), destination, status, mode);
    // For strings the count is the length, and only the string's characters are compared.
    return {destination.length(), status.code, unsignedValues(destination.c_str(), destination.length())};
}

TEST(StringConversion, EachSecondEntryPointConvertsAsItsTwin)
{
    using nQVMIRLS100::tString;
    using nQVMIRLS100::tWideString;
    using nString::tUTF16String;
    // Each input has characters of several lengths, a NUL before its end and,
    // for the 8-bit and UTF-32 sources, an element with its top bit set.
    const std::vector<char> narrow{'A', static_cast<char>(0xE9), 'C', 0, 'B'};
    // A, the euro in three bytes, the emoji in four, a NUL, then B.
    const std::vector<uint8_t> utf8{0x41, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80, 0, 0x42};
    const std::vector<uint16_t> utf16{0x41, 0xD83D, 0xDE00, 0x20AC, 0, 0x42};
    const std::vector<wchar_t> utf32{0x41, 0x20AC, 0x1F600, static_cast<wchar_t>(0xFFFFFFE9), 0, 0x42};

    using tRun = std::function<tOutcome(int32_t mode)>;
    // Each row pairs one entry point on one element type with its overload on another; for the
    // UTF-8 string rows the char form is the one reached through sameBits.
    const struct {
        const char* entryPoint;
        tRun existing;
        tRun second;
    } rows[] = {
        // Into a caller's buffer: the second entry points that were there.
        {"utf16ToUTF32 buffer from char16_t",
         [&](int32_t m) { return intoBuffer<uint16_t, wchar_t>(nString::utf16ToUTF32, utf16, m); },
         [&](int32_t m) { return intoBuffer<char16_t, wchar_t>(nString::utf16ToUTF32, sameBits<char16_t>(utf16), m); }},
        {"utf8ToUTF32 buffer from char",
         [&](int32_t m) { return intoBuffer<uint8_t, wchar_t>(nString::utf8ToUTF32, utf8, m); },
         [&](int32_t m) { return intoBuffer<char, wchar_t>(nString::utf8ToUTF32, sameBits<char>(utf8), m); }},
        {"utf32ToUTF16 buffer into char16_t",
         [&](int32_t m) { return intoBuffer<wchar_t, uint16_t>(nString::utf32ToUTF16, utf32, m); },
         [&](int32_t m) { return intoBuffer<wchar_t, char16_t>(nString::utf32ToUTF16, utf32, m); }},
        {"utf32ToUTF8 buffer into char",
         [&](int32_t m) { return intoBuffer<wchar_t, uint8_t>(nString::utf32ToUTF8, utf32, m); },
         [&](int32_t m) { return intoBuffer<wchar_t, char>(nString::utf32ToUTF8, utf32, m); }},
        // Into a growable string.
        {"narrowToWide string from uint8_t",
         [&](int32_t m) { return intoString<char, tWideString>(nString::narrowToWide, narrow, m); },
         [&](int32_t m) { return intoString<uint8_t, tWideString>(nString::narrowToWide, sameBits<uint8_t>(narrow), m); }},
        {"wideToNarrow string from char32_t",
         [&](int32_t m) { return intoString<wchar_t, tString>(nString::wideToNarrow, utf32, m); },
         [&](int32_t m) { return intoString<char32_t, tString>(nString::wideToNarrow, sameBits<char32_t>(utf32), m); }},
        {"utf16ToUTF32 string from char16_t",
         [&](int32_t m) { return intoString<uint16_t, tWideString>(nString::utf16ToUTF32, utf16, m); },
         [&](int32_t m) {
             return intoString<char16_t, tWideString>(nString::utf16ToUTF32, sameBits<char16_t>(utf16), m);
         }},
        {"utf8ToUTF32 string from uint8_t",
         [&](int32_t m) { return intoString<char, tWideString>(nString::utf8ToUTF32, sameBits<char>(utf8), m); },
         [&](int32_t m) { return intoString<uint8_t, tWideString>(nString::utf8ToUTF32, utf8, m); }},
        {"utf32ToUTF16 string from char32_t",
         [&](int32_t m) { return intoString<wchar_t, tUTF16String>(nString::utf32ToUTF16, utf32, m); },
         [&](int32_t m) {
             return intoString<char32_t, tUTF16String>(nString::utf32ToUTF16, sameBits<char32_t>(utf32), m);
         }},
        {"utf32ToUTF8 string from char32_t",
         [&](int32_t m) { return intoString<wchar_t, tString>(nString::utf32ToUTF8, utf32, m); },
         [&](int32_t m) { return intoString<char32_t, tString>(nString::utf32ToUTF8, sameBits<char32_t>(utf32), m); }},
        {"utf16ToUTF8 string from char16_t",
         [&](int32_t m) { return intoString<uint16_t, tString>(nString::utf16ToUTF8, utf16, m); },
         [&](int32_t m) { return intoString<char16_t, tString>(nString::utf16ToUTF8, sameBits<char16_t>(utf16), m); }},
        {"utf8ToUTF16 string from uint8_t",
         [&](int32_t m) { return intoString<char, tUTF16String>(nString::utf8ToUTF16, sameBits<char>(utf8), m); },
         [&](int32_t m) { return intoString<uint8_t, tUTF16String>(nString::utf8ToUTF16, utf8, m); }},
    };
    for (const auto& row : rows) {
        // Both modes, so the stop at the NUL is compared as well as the full length.
        for (int32_t mode : {nString::kCounted, nString::kNULTerminated}) {
            SCOPED_TRACE(std::string(row.entryPoint) + (mode == nString::kCounted ? ", counted" : ", NUL-terminated"));
            const tOutcome existing = row.existing(mode);
            EXPECT_EQ(existing.code, 0);
            // At least 3 elements shows that the input was converted rather than refused with a
            // count of 0.
            EXPECT_GE(existing.count, 3u); // the input was converted, not refused
            // The second form must match count, code and every element, all compared as unsigned
            // values.
            EXPECT_EQ(row.second(mode), existing);
        }
    }
}

TEST(StringConversion, AStringThatCannotGrowReportsOutOfMemory)
{
    tStatus status = nQVMIRLS100::makeShortStatus();
    nQVMIRLS100::tWideString wide;
    nStandIn::resetAll();
    nStandIn::failEvery(nStandIn::tFailKind::platformAllocation);
    // Every platform allocation fails, so the wide string cannot grow to hold three characters; a
    // string reports -50352, where the UTF-16 to UTF-8 buffer conversion reports -52000.
    nString::narrowToWide("abc", 3, wide, status, nString::kCounted);
    nStandIn::resetAll();
    EXPECT_EQ(status.code, -50352);
}

TEST(StringConversion, RemoveNULTerminator)
{
    tStatus status = nQVMIRLS100::makeShortStatus();
    nQVMIRLS100::tString text("ab");
    text.push_back('\0');
    // Removes one trailing NUL: ab plus NUL becomes length 2.
    nString::removeNULTerminator(text, status);
    EXPECT_EQ(text.length(), 2u);
    // Without a trailing NUL nothing changes.
    nString::removeNULTerminator(text, status);
    EXPECT_EQ(text.length(), 2u);
    nQVMIRLS100::tString empty;
    // An empty string is left as it is, with no error.
    nString::removeNULTerminator(empty, status);
    EXPECT_EQ(status.code, 0);
}

} // namespace

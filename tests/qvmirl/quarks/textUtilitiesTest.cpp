// The platform library's text utilities and the kernel forwarders.

#include "qvmirl/quarks/textUtilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace nT = nQVMIRLS100;

// Digits are upper case, up to base 36. The buffer is filled with 'x' first, so a missing NUL
// makes EXPECT_STREQ fail. The return value points at the NUL.
TEST(TextUtilities, UnsignedToText)
{
    struct {
        uint64_t value;
        uint32_t base;
        const char* text;
    } const table[] = {
        {0, 10, "0"},
        {255, 16, "FF"},
        {10, 2, "1010"},
        {35, 36, "Z"},
        {UINT64_MAX, 10, "18446744073709551615"},
        {UINT64_MAX, 2, "1111111111111111111111111111111111111111111111111111111111111111"},
    };
    for (const auto& c : table) {
        char buffer[80];
        std::memset(buffer, 'x', sizeof buffer);
        char* end = nT::unsignedToText(buffer, c.value, c.base);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(end, buffer + std::strlen(c.text)) << "returns the position of the NUL";
    }
}

TEST(TextUtilities, UnsignedToFixedAndRadixText)
{
    char buffer[80];
    // The fixed form writes exactly the width given. It keeps the low-order digits (255 at width 1
    // gives "F"), pads with zeros on the left (0x2A at width 6 gives "00002A"), and writes nothing
    // at width 0.
    EXPECT_EQ(nT::unsignedToFixedText(buffer, 255, 1, 16), buffer + 1);
    EXPECT_STREQ(buffer, "F");
    EXPECT_EQ(nT::unsignedToFixedText(buffer, 0x2A, 6, 16), buffer + 6);
    EXPECT_STREQ(buffer, "00002A");
    EXPECT_EQ(nT::unsignedToFixedText(buffer, 7, 0, 10), buffer);
    EXPECT_STREQ(buffer, "");

    struct {
        uint64_t value;
        uint32_t base;
        const char* text;
    } const table[] = {
        {10, 2, "2#1010"},
        {255, 16, "0xFF"},
        {0, 10, "0"},
        {64, 8, "8#100"},
        {0, 16, "0x0"},
    };
    for (const auto& c : table) {
        // The radix form writes base 10 plainly, base 16 with "0x", and any other base as
        // base#digits, such as 2#1010 and 8#100.
        char* end = nT::unsignedToRadixText(buffer, c.value, c.base);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(end, buffer + std::strlen(c.text));
    }
}

// With a base of 0 or 1, unsignedToText writes no digits and returns the buffer start. The fixed
// form with base 0 still fills its width with '0', giving "000" and returning buffer + 3.
TEST(TextUtilities, ABaseBelowTwoWritesNoDigitsAndStaysInItsBuffer)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(nT::unsignedToText(buffer, 12345, 1), buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(nT::unsignedToText(buffer, 12345, 0), buffer);
    EXPECT_EQ(nT::unsignedToFixedText(buffer, 12345, 3, 0), buffer + 3);
    EXPECT_STREQ(buffer, "000");
}

// textToUnsigned skips leading whitespace and a 0x or 0X prefix. It takes decimal digits in any
// base ("19" in base 8 is 1*8 + 9 = 17), takes letters only in base 16, and stops at the first
// character it doesn't take. A null text gives 0.
TEST(TextUtilities, TextToUnsigned)
{
    struct {
        const char* text;
        uint32_t base;
        uint64_t value;
    } const table[] = {
        {" 0x1f", 16, 31},
        {"0x12", 10, 12},       // the prefix is skipped whatever the base
        {"0X1F", 16, 31},
        {"19", 8, 17},          // decimal digits are accepted in every base
        {"\t\n 42z7", 10, 42},  // stops at the first other character
        {"ff", 10, 0},          // letters only in base 16
        {"aBc", 16, 0xABC},
        {"", 16, 0},
    };
    for (const auto& c : table) EXPECT_EQ(nT::textToUnsigned(c.text, c.base), c.value) << '"' << c.text << '"';
    EXPECT_EQ(nT::textToUnsigned(nullptr, 10), 0u);
}

// parseRadixUnsigned takes base#digits, 0x or 0X, or plain decimal. "2#12" gives 1*2 + 2 = 4, and
// "8#17x" stops at the x, giving 15.
TEST(TextUtilities, ParseRadixUnsigned)
{
    struct {
        const char* text;
        uint64_t value;
    } const table[] = {
        {"16#ff", 255}, {"0x10", 16}, {"2#101", 5}, {"  123", 123},
        {"2#12", 4},     // decimal digits in every base: 1*2+2
        {"8#17x", 15},   {"16#FF", 255}, {"0X1a", 26}, {"", 0},
    };
    for (const auto& c : table) EXPECT_EQ(nT::parseRadixUnsigned(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextUtilities, CopyTextTail)
{
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    // The source is longer than 4, so only its last 4 characters are copied.
    EXPECT_EQ(nT::copyTextTail(buffer, "abcdef", 4), buffer + 4);
    EXPECT_STREQ(buffer, "cdef");

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(nT::copyTextTail(buffer, "ab", 4), buffer + 4);
    EXPECT_EQ(std::memcmp(buffer, "ab\0\0\0", 5), 0) << "padded with NULs to the length, then a NUL";
    // Exactly n + 1 bytes are written: "ab", two NULs to fill out 4, then the closing NUL. Byte 5
    // keeps its 'x'.
    EXPECT_EQ(buffer[5], 'x');

    EXPECT_EQ(nT::copyTextTail(buffer, "abcd", 4), buffer + 4);
    EXPECT_STREQ(buffer, "abcd");
}

namespace {
// The text is copied first because splitArguments writes into the text it is given. The slot after
// the counted ones starts as null and must still be null afterwards. A null entry shows up as
// "<null>".
std::vector<std::string> split(const char* text)
{
    std::string copy(text);
    const size_t count = nT::countArguments(copy.c_str());
    // One spare slot that must stay untouched: the count sizes the array.
    std::vector<char*> arguments(count + 1, nullptr);
    int context = 0;
    nT::splitArguments(&context, copy.data(), arguments.data());
    EXPECT_EQ(arguments[count], nullptr) << "split wrote past the counted arguments of \"" << text << '"';
    std::vector<std::string> result;
    for (size_t i = 0; i < count; ++i) result.emplace_back(arguments[i] != nullptr ? arguments[i] : "<null>");
    return result;
}
using tArgs = std::vector<std::string>;
} // namespace

// Spaces, tabs, CR and LF separate arguments, and quotes group them. An unclosed quote runs to the
// end of the text, an empty pair of quotes gives an empty argument, and two quoted parts that
// touch still give two arguments.
TEST(TextUtilities, SplitAndCountAgree)
{
    EXPECT_EQ(split("a \"b c\" d"), (tArgs{"a", "b c", "d"}));
    EXPECT_EQ(split("  one\ttwo\r\nthree  "), (tArgs{"one", "two", "three"}));
    EXPECT_EQ(split("x \"unterminated tail"), (tArgs{"x", "unterminated tail"}));
    EXPECT_EQ(split("\"\" b"), (tArgs{"", "b"}));
    EXPECT_EQ(split("\"a\"\"b\""), (tArgs{"a", "b"}));
    EXPECT_EQ(split("   "), tArgs{});
    EXPECT_EQ(nT::countArguments(""), 0u);
    EXPECT_EQ(nT::countArguments(nullptr), 0u);
}

// A null context, text or argument array makes the call write nothing, and the text stays as it
// was.
TEST(TextUtilities, SplitDoesNothingWhenAPointerIsNull)
{
    char text[] = "a b";
    char* arguments[2] = {nullptr, nullptr};
    int context = 0;
    nT::splitArguments(nullptr, text, arguments);
    nT::splitArguments(&context, nullptr, arguments);
    nT::splitArguments(&context, text, nullptr);
    EXPECT_EQ(arguments[0], nullptr);
    EXPECT_STREQ(text, "a b");
}

// compareText returns -1, 0 or 1. Bytes compare as signed, so 0x80 sorts before 'a'. A shorter
// text that is a prefix of the other sorts first.
TEST(TextUtilities, CompareText)
{
    struct {
        const char* a;
        const char* b;
        int result;
    } const table[] = {
        {"abc", "abc", 0}, {"abc", "abd", -1}, {"abd", "abc", 1}, {"ab", "abc", -1}, {"abc", "ab", 1},
        {"", "", 0},       {"", "a", -1},
        {"\x80", "a", -1},  // characters compare as signed bytes
        {"a\x80", "a", 1},  // a prefix sorts first, whatever follows it
    };
    for (const auto& c : table) EXPECT_EQ(nT::compareText(c.a, c.b), c.result) << c.a << " / " << c.b;
}

namespace {
int gHookCalls = 0;
// Counts its calls, then formats through vsnprintf, so output is the same as with the default
// hook.
int countingHook(char* buffer, std::size_t size, const char* format, va_list arguments)
{
    ++gHookCalls;
    return std::vsnprintf(buffer, size, format, arguments);
}
} // namespace

TEST(TextUtilities, FormattingGoesThroughTheReplaceableHook)
{
    char buffer[8];
    // The return value is the full length, 9 for "12345-abc", while the 8-byte buffer gets 7
    // characters and a NUL.
    EXPECT_EQ(nT::formatBounded(buffer, sizeof buffer, "%d-%s", 12345, "abc"), 9);
    EXPECT_STREQ(buffer, "12345-a") << "bounded by the size";

    const nT::tFormattingHook original = nT::formattingHook;
    gHookCalls = 0;
    nT::formattingHook = countingHook;
    nT::formatBounded(buffer, sizeof buffer, "%u", 7u);
    // The original hook is put back before the expectations run, so the tests that follow use it.
    nT::formattingHook = original;
    EXPECT_EQ(gHookCalls, 1);
    EXPECT_STREQ(buffer, "7");

    char wide[32];
    EXPECT_EQ(nT::formatUnbounded(wide, "%s=%x", "reg", 0xBEEFu), 8);
    EXPECT_STREQ(wide, "reg=beef");
}

TEST(TextUtilities, KernelForwarders)
{
    unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};
    // Only the low byte of 0x1FF is used as the fill value, and only the first two bytes are
    // filled.
    nT::memset(bytes, 0x1FF, 2); // the fill value goes as an unsigned byte
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[2], 3);
    // The source and destination overlap: bytes 0 to 3 (FF FF 3 4) move to bytes 1 to 4, and byte
    // 5 keeps its 6.
    nT::memmove(bytes + 1, bytes, 4);
    const unsigned char moved[6] = {0xFF, 0xFF, 0xFF, 3, 4, 6};
    EXPECT_EQ(std::memcmp(bytes, moved, 6), 0);
    char copy[4];
    // Four bytes are copied, including the NUL of "abc", so strlen and strcmp see a terminated
    // text.
    nT::memcpy(copy, "abc", 4);
    EXPECT_EQ(nT::strlen(copy), 3u);
    EXPECT_EQ(nT::strcmp(copy, "abc"), 0);
}

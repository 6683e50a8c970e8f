/*
 * Turns integers into text and text into integers, finds substrings and splits argument lines. The
 * integer-to-text and token functions pass the work to the shared text utilities, adding a sign or
 * a null check where needed. Parsing and searching are done here and never fail: a parse stops at
 * the first character that is no digit of its base.
 */
#include "qvglimet/mxa/nString.h"

#include "qvmirl/quarks/textUtilities.h"

namespace nQVMERLR100::nQVGLIMET_1_0::nString {

namespace {

bool isBlank(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

// 0-9, then a-z and A-Z from 10; -1 for anything else.
int digitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return -1;
}

template <typename T>
T accumulate(const char*& text, T base)
{
    T value = 0;
    // A digit counts only below the base, so in base 10 an 'a' ends the number; a NUL, valued -1,
    // always does.
    for (int digit; (digit = digitValue(*text)) >= 0 && static_cast<T>(digit) < base; ++text)
        value = value * base + static_cast<T>(digit);
    return value;
}

// Decimal, "0x" hexadecimal, or a decimal base followed by "#" and digits of
// that base; arithmetic wraps in T.
template <typename T>
T parse(const char* text)
{
    if (text == nullptr) return 0;
    while (isBlank(*text)) ++text;
    // Only a lower-case x starts hexadecimal: "0x1F" gives 31, while "0X1F" reads the 0 in decimal
    // and stops at X.
    if (text[0] == '0' && text[1] == 'x') {
        text += 2;
        return accumulate<T>(text, 16);
    }
    const T value = accumulate<T>(text, 10);
    if (*text != '#') return value;
    // The decimal number before # becomes the base: "8#17" gives 1 * 8 + 7 = 15. Bases 0 and 1
    // give 0.
    ++text;
    return accumulate<T>(text, value);
}

} // namespace

char* integerToText(char* out, uint32_t value, uint32_t base) { return nQVMIRLS100::unsignedToText(out, value, base); }
char* integerToText(char* out, uint64_t value, uint32_t base) { return nQVMIRLS100::unsignedToText(out, value, base); }

char* integerToText(char* out, int64_t value, uint32_t base)
{
    // Negating in unsigned arithmetic covers the smallest int64: -9223372036854775808 gets the
    // magnitude 2^63, which int64 cannot hold.
    uint64_t magnitude = static_cast<uint64_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    return nQVMIRLS100::unsignedToText(out, magnitude, base);
}

char* integerToRadixText(char* out, uint32_t value, uint32_t base)
{
    return nQVMIRLS100::unsignedToRadixText(out, value, base);
}
char* integerToRadixText(char* out, uint64_t value, uint32_t base)
{
    return nQVMIRLS100::unsignedToRadixText(out, value, base);
}

char* integerToRadixText(char* out, int64_t value, uint32_t base)
{
    uint64_t magnitude = static_cast<uint64_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    return nQVMIRLS100::unsignedToRadixText(out, magnitude, base);
}

char* integerToFixedText(char* out, uint32_t value, uint32_t width, uint32_t base)
{
    return nQVMIRLS100::unsignedToFixedText(out, value, width, base);
}

wchar_t* integerToWideText(uint32_t value, wchar_t* out, uint32_t base)
{
    char digits[256];
    nQVMIRLS100::unsignedToText(digits, value, base);
    uint32_t i = 0;
    for (; digits[i] != '\0'; ++i) {
        const char c = digits[i];
        out[i] = static_cast<wchar_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    out[i] = L'\0';
    return out;
}

uint64_t textToInteger(const char* text) { return parse<uint64_t>(text); }
uint32_t textToInteger32(const char* text) { return parse<uint32_t>(text); }

int32_t textToSignedInteger32(const char* text)
{
    if (text == nullptr) return 0;
    const char* cursor = text;
    while (isBlank(*cursor)) ++cursor;
    // Blanks are skipped here only to find the sign. The rest is parsed unsigned and negated with
    // wraparound, so "- 5" gives -5, and "+5" gives 0 because '+' is no digit.
    if (*cursor == '-') return static_cast<int32_t>(0u - textToInteger32(cursor + 1));
    return static_cast<int32_t>(textToInteger32(text));
}

char* copyTextTail(char* out, const char* text, uint32_t width)
{
    return nQVMIRLS100::copyTextTail(out, text != nullptr ? text : "", width);
}

const char* findText(const char* text, const char* pattern)
{
    // A null or empty pattern matches at the start, even of a null text.
    if (pattern == nullptr || *pattern == '\0') return text;
    // Nothing is found in no text.
    if (text == nullptr) return nullptr;
    // Start positions are tried in turn, so the first match is returned; a match must end before
    // the text's NUL.
    for (const char* start = text; *start != '\0'; ++start) {
        const char* a = start;
        const char* b = pattern;
        while (*b != '\0' && *a == *b) {
            ++a;
            ++b;
        }
        if (*b == '\0') return start;
    }
    return nullptr;
}

uint32_t countTokens(const char* line) { return static_cast<uint32_t>(nQVMIRLS100::countArguments(line)); }

void tokenize(int32_t count, char* line, char** tokens)
{
    if (count == 0 || line == nullptr || tokens == nullptr) return;
    // The argument splitter only asks its context to be there.
    nQVMIRLS100::splitArguments(line, line, tokens);
}

} // namespace nQVMERLR100::nQVGLIMET_1_0::nString

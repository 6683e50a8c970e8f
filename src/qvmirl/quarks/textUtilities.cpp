/*
 * Converts unsigned integers to and from text in any base, splits a command line into arguments in
 * place, and compares and copies text. It also routes formatting to the replaceable hook and
 * memory functions to the kernel layer. The radix writer and parseRadixUnsigned share one
 * notation: 0x for base 16, plain decimal, or the base in decimal followed by # and the digits.
 */
#include "qvmirl/quarks/textUtilities.h"

#include "nQVRSK/nQVRSK.h"

namespace nQVMIRLS100 {

namespace {

// Example: 11 gives 'B' and 3 gives '3'.
char digitFor(uint64_t digit) { return static_cast<char>(digit < 10 ? '0' + digit : 'A' + (digit - 10)); }

bool isBlank(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

// Value of a digit character, or -1: decimal digits in every base, letters
// only in base 16.
int digitValue(char c, uint32_t base)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The one scanner behind splitting and counting, so the count always sizes
// the array the split fills. With write false nothing is changed.
std::size_t scanArguments(char* text, char** arguments, bool write)
{
    std::size_t count = 0;
    char* cursor = text;
    for (;;) {
        while (*cursor != '\0' && isBlank(*cursor)) ++cursor;
        if (*cursor == '\0') return count;
        char* start;
        // A quoted argument runs to the next quote or the end of the text, so run "a b" c yields
        // three arguments: run, a b and c. An empty pair of quotes yields an empty argument.
        if (*cursor == '"') {
            start = ++cursor;
            while (*cursor != '\0' && *cursor != '"') ++cursor;
        } else {
            start = cursor;
            while (*cursor != '\0' && !isBlank(*cursor)) ++cursor;
        }
        if (write) arguments[count] = start;
        ++count;
        if (*cursor == '\0') return count;
        // Ends the argument in place by overwriting the blank or closing quote that stopped it.
        if (write) *cursor = '\0';
        ++cursor;
    }
}

} // namespace

int formatBounded(char* buffer, std::size_t size, const char* format, va_list arguments)
{
    // Both bounded overloads go through the current hook, so replacing the hook changes both.
    return formattingHook(buffer, size, format, arguments);
}

int formatBounded(char* buffer, std::size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = formatBounded(buffer, size, format, arguments);
    va_end(arguments);
    return result;
}

int formatUnbounded(char* buffer, const char* format, va_list arguments)
{
    // No size is passed, so the buffer must hold the whole result.
    return nQVRSK100_vsprintf(buffer, format, arguments);
}

int formatUnbounded(char* buffer, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = formatUnbounded(buffer, format, arguments);
    va_end(arguments);
    return result;
}

char* unsignedToText(char* buffer, uint64_t value, uint32_t base)
{
    // Base 0 would divide by zero and base 1 would never run out of digits
    // (and overrun the scratch below): there are no digits to write.
    if (base < 2) {
        *buffer = '\0';
        return buffer;
    }
    // Sixty-four slots hold the longest result, the 64 binary digits of a 64-bit value; digits
    // come out lowest first and are reversed below.
    char reversed[64];
    std::size_t count = 0;
    do {
        reversed[count++] = digitFor(value % base);
        value /= base;
    } while (value != 0);
    while (count > 0) *buffer++ = reversed[--count];
    *buffer = '\0';
    // Returns the pointer at the terminator so that more text can be written from there, as
    // unsignedToRadixText does.
    return buffer;
}

char* unsignedToFixedText(char* buffer, uint64_t value, uint32_t digits, uint32_t base)
{
    // Base 0 has no digit values; like base 1 it pads with zeros.
    if (base == 0) base = 1;
    // Fills from the right and drops higher digits that do not fit: 0x1234 with two digits in base
    // 16 gives 34, and base 1 makes every digit 0.
    for (uint32_t i = digits; i > 0; --i) {
        buffer[i - 1] = digitFor(value % base);
        value /= base;
    }
    buffer[digits] = '\0';
    return buffer + digits;
}

char* unsignedToRadixText(char* buffer, uint64_t value, uint32_t base)
{
    if (base == 16) {
        *buffer++ = '0';
        *buffer++ = 'x';
    } else if (base != 10) {
        // Example: 15 in base 8 becomes 8#17, with the '#' overwriting the terminator after the
        // base.
        buffer = unsignedToText(buffer, base, 10);
        *buffer++ = '#';
    }
    return unsignedToText(buffer, value, base);
}

uint64_t textToUnsigned(const char* text, uint32_t base)
{
    if (text == nullptr) return 0;
    while (isBlank(*text)) ++text;
    // The 0x prefix is skipped whatever the base.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    uint64_t value = 0;
    // Reading stops at the first character that is not a digit for this base, so "12z" gives 12 in
    // base 10.
    for (int digit; (digit = digitValue(*text, base)) >= 0; ++text) value = value * base + digit;
    return value;
}

char* copyTextTail(char* destination, const char* text, std::size_t length)
{
    std::size_t textLength = 0;
    while (text[textLength] != '\0') ++textLength;
    // Example: "abcdef" with length 3 gives "def", and "ab" with length 3 gives "ab" padded with
    // NULs; the destination needs length + 1 bytes.
    if (textLength < length) {
        for (std::size_t i = 0; i < length; ++i) destination[i] = i < textLength ? text[i] : '\0';
    } else {
        for (std::size_t i = 0; i < length; ++i) destination[i] = text[textLength - length + i];
    }
    destination[length] = '\0';
    return destination + length;
}

void splitArguments(void* context, char* text, char** arguments)
{
    // Returns without splitting when any pointer is null, the otherwise unused context included.
    if (context == nullptr || text == nullptr || arguments == nullptr) return;
    scanArguments(text, arguments, true);
}

std::size_t countArguments(const char* text)
{
    if (text == nullptr) return 0;
    // With write false the scanner only reads, so the text is not changed.
    return scanArguments(const_cast<char*>(text), nullptr, false);
}

int compareText(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const auto ca = static_cast<signed char>(*a);
        const auto cb = static_cast<signed char>(*b);
        // Characters compare as signed, so bytes above 127 sort before ASCII; a prefix sorts
        // before the longer text, and the result is always -1, 0 or 1.
        if (ca != cb) {
            if (ca == 0) return -1;
            if (cb == 0) return 1;
            return ca < cb ? -1 : 1;
        }
        if (ca == 0) return 0;
    }
}

uint64_t parseRadixUnsigned(const char* text)
{
    while (isBlank(*text)) ++text;
    uint32_t base = 10;
    // Example: "0x1F" gives 31 and "8#17" gives 15; a '#' is honoured only while the base is still
    // 10.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    uint64_t value = 0;
    for (;; ++text) {
        const int digit = digitValue(*text, base);
        if (digit >= 0) {
            value = value * base + digit;
        } else if (*text == '#' && base == 10) {
            // The number read so far was the base of the digits that follow.
            base = static_cast<uint32_t>(value);
            value = 0;
        } else {
            return value;
        }
    }
}

void* memcpy(void* destination, const void* source, std::size_t size)
{
    return nQVRSK180_memCpy(destination, source, size);
}
void* memmove(void* destination, const void* source, std::size_t size)
{
    return nQVRSK180_memMove(destination, source, size);
}
void* memset(void* destination, int value, std::size_t size)
{
    // The value is narrowed to a byte, so 0x1FF fills with 0xFF.
    return nQVRSK240_memSet(destination, static_cast<uint8_t>(value), size);
}
int strcmp(const char* a, const char* b) { return nQVRSK250_strCmp(a, b); }
std::size_t strlen(const char* text) { return nQVRSK250_strLen(text); }

} // namespace nQVMIRLS100

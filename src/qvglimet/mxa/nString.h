#pragma once
// The module's string library: integers to text and back, tails, searches and
// tokens, and conversions between 8-bit text, UTF-8, UTF-16 and UTF-32, into
// a caller's buffer or into a growable string.
//
// Lengths and capacities count elements, never bytes. Mode 1 is NUL-terminated
// (the source ends at its first NUL or at its length, and the destination gets
// a NUL after the text); any other mode is counted (exactly length elements,
// no terminator). A buffer conversion with a null destination only counts.

#include "qvglimet/mxa/TempBuffer.h"
#include "qvmirl/quarks/containers/tBasicString.h"
#include "qvmirl/quarks/tStatus.h"

#include <cstdint>

namespace nQVMERLR100::nQVGLIMET_1_0::nString {

inline constexpr int32_t kNULTerminated = 1;
inline constexpr int32_t kCounted = 0;

using tUTF16String = nQVMIRLS100::tBasicString<uint16_t>;

// ---- integers to text (bases 2 to 36; outside that range no digit is written)
char* integerToText(char* out, uint32_t value, uint32_t base);
char* integerToText(char* out, uint64_t value, uint32_t base);
char* integerToText(char* out, int64_t value, uint32_t base);
char* integerToRadixText(char* out, uint32_t value, uint32_t base);
char* integerToRadixText(char* out, uint64_t value, uint32_t base);
char* integerToRadixText(char* out, int64_t value, uint32_t base);
char* integerToFixedText(char* out, uint32_t value, uint32_t width, uint32_t base);
// Lower-case letters; returns out.
wchar_t* integerToWideText(uint32_t value, wchar_t* out, uint32_t base);

// ---- text to integers (no errors: a character that is no digit ends the number)
uint64_t textToInteger(const char* text);
uint32_t textToInteger32(const char* text);
int32_t textToSignedInteger32(const char* text);

// ---- text utilities
char* copyTextTail(char* out, const char* text, uint32_t width);
const char* findText(const char* text, const char* pattern);
uint32_t countTokens(const char* line);
void tokenize(int32_t count, char* line, char** tokens);

// ---- conversions into a caller's buffer
uint64_t narrowToWide(const char* source, uint64_t length, wchar_t* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode);
uint64_t wideToNarrow(const wchar_t* source, uint64_t length, char* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode);
uint64_t utf16ToUTF32(const uint16_t* source, uint64_t length, wchar_t* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode);
uint64_t utf8ToUTF32(const uint8_t* source, uint64_t length, wchar_t* destination, uint64_t capacity,
                     nQVMIRLS100::tStatus& status, int32_t mode);
uint64_t utf32ToUTF16(const wchar_t* source, uint64_t length, uint16_t* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode);
uint64_t utf32ToUTF8(const wchar_t* source, uint64_t length, uint8_t* destination, uint64_t capacity,
                     nQVMIRLS100::tStatus& status, int32_t mode);
uint64_t utf16ToUTF8(const uint16_t* source, uint64_t length, uint8_t* destination, uint64_t capacity,
                     nQVMIRLS100::tStatus& status, int32_t mode);
uint64_t utf8ToUTF16(const uint8_t* source, uint64_t length, uint16_t* destination, uint64_t capacity,
                     nQVMIRLS100::tStatus& status, int32_t mode);
// The same four, for the other element type of the UTF-8 or UTF-16 side.
uint64_t utf16ToUTF32(const char16_t* source, uint64_t length, wchar_t* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode);
uint64_t utf8ToUTF32(const char* source, uint64_t length, wchar_t* destination, uint64_t capacity,
                     nQVMIRLS100::tStatus& status, int32_t mode);
uint64_t utf32ToUTF16(const wchar_t* source, uint64_t length, char16_t* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode);
uint64_t utf32ToUTF8(const wchar_t* source, uint64_t length, char* destination, uint64_t capacity,
                     nQVMIRLS100::tStatus& status, int32_t mode);

// ---- conversions into a growable string: afterwards it holds exactly the
// converted text, without a terminator. UTF-8 text lives in strings of char.
void narrowToWide(const char* source, uint64_t length, nQVMIRLS100::tWideString& destination,
                  nQVMIRLS100::tStatus& status, int32_t mode);
void wideToNarrow(const wchar_t* source, uint64_t length, nQVMIRLS100::tString& destination,
                  nQVMIRLS100::tStatus& status, int32_t mode);
void utf16ToUTF32(const uint16_t* source, uint64_t length, nQVMIRLS100::tWideString& destination,
                  nQVMIRLS100::tStatus& status, int32_t mode);
void utf8ToUTF32(const char* source, uint64_t length, nQVMIRLS100::tWideString& destination,
                 nQVMIRLS100::tStatus& status, int32_t mode);
void utf32ToUTF16(const wchar_t* source, uint64_t length, tUTF16String& destination, nQVMIRLS100::tStatus& status,
                  int32_t mode);
void utf32ToUTF8(const wchar_t* source, uint64_t length, nQVMIRLS100::tString& destination,
                 nQVMIRLS100::tStatus& status, int32_t mode);
void utf16ToUTF8(const uint16_t* source, uint64_t length, nQVMIRLS100::tString& destination,
                 nQVMIRLS100::tStatus& status, int32_t mode);
void utf8ToUTF16(const char* source, uint64_t length, tUTF16String& destination, nQVMIRLS100::tStatus& status,
                 int32_t mode);
// The same eight, each for the other source element type of the same width
// (the bytes of 8-bit text and of UTF-8 as uint8_t, UTF-16 units as char16_t,
// UTF-32 as char32_t); each converts exactly as its twin.
void narrowToWide(const uint8_t* source, uint64_t length, nQVMIRLS100::tWideString& destination,
                  nQVMIRLS100::tStatus& status, int32_t mode);
void wideToNarrow(const char32_t* source, uint64_t length, nQVMIRLS100::tString& destination,
                  nQVMIRLS100::tStatus& status, int32_t mode);
void utf16ToUTF32(const char16_t* source, uint64_t length, nQVMIRLS100::tWideString& destination,
                  nQVMIRLS100::tStatus& status, int32_t mode);
void utf8ToUTF32(const uint8_t* source, uint64_t length, nQVMIRLS100::tWideString& destination,
                 nQVMIRLS100::tStatus& status, int32_t mode);
void utf32ToUTF16(const char32_t* source, uint64_t length, tUTF16String& destination, nQVMIRLS100::tStatus& status,
                  int32_t mode);
void utf32ToUTF8(const char32_t* source, uint64_t length, nQVMIRLS100::tString& destination,
                 nQVMIRLS100::tStatus& status, int32_t mode);
void utf16ToUTF8(const char16_t* source, uint64_t length, nQVMIRLS100::tString& destination,
                 nQVMIRLS100::tStatus& status, int32_t mode);
void utf8ToUTF16(const uint8_t* source, uint64_t length, tUTF16String& destination, nQVMIRLS100::tStatus& status,
                 int32_t mode);
// From a source string: all of it, counted.
void narrowToWide(const nQVMIRLS100::tString& source, nQVMIRLS100::tWideString& destination,
                  nQVMIRLS100::tStatus& status);
void wideToNarrow(const nQVMIRLS100::tWideString& source, nQVMIRLS100::tString& destination,
                  nQVMIRLS100::tStatus& status);
void utf16ToUTF32(const tUTF16String& source, nQVMIRLS100::tWideString& destination, nQVMIRLS100::tStatus& status);
void utf8ToUTF32(const nQVMIRLS100::tString& source, nQVMIRLS100::tWideString& destination,
                 nQVMIRLS100::tStatus& status);
void utf32ToUTF16(const nQVMIRLS100::tWideString& source, tUTF16String& destination, nQVMIRLS100::tStatus& status);
void utf32ToUTF8(const nQVMIRLS100::tWideString& source, nQVMIRLS100::tString& destination,
                 nQVMIRLS100::tStatus& status);
void utf16ToUTF8(const tUTF16String& source, nQVMIRLS100::tString& destination, nQVMIRLS100::tStatus& status);
void utf8ToUTF16(const nQVMIRLS100::tString& source, tUTF16String& destination, nQVMIRLS100::tStatus& status);

void removeNULTerminator(nQVMIRLS100::tString& string, nQVMIRLS100::tStatus& status);
void removeNULTerminator(tUTF16String& string, nQVMIRLS100::tStatus& status);
void removeNULTerminator(nQVMIRLS100::tWideString& string, nQVMIRLS100::tStatus& status);

} // namespace nQVMERLR100::nQVGLIMET_1_0::nString

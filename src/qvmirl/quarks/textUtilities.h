#pragma once
// Small text utilities of the platform library, and the forwarders of the
// memory and string functions to the kernel layer.

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace nQVMIRLS100 {

// The replaceable bounded formatter. The debug printer owns it: it starts as
// the printer's qvqutl_vsnPrintf, so that setting that function back restores
// the default exactly.
using tFormattingHook = int (*)(char* buffer, std::size_t size, const char* format, va_list arguments);
extern tFormattingHook formattingHook;

int formatBounded(char* buffer, std::size_t size, const char* format, ...);
int formatBounded(char* buffer, std::size_t size, const char* format, va_list arguments);
int formatUnbounded(char* buffer, const char* format, ...);
int formatUnbounded(char* buffer, const char* format, va_list arguments);

// Digits are 0-9 then upper-case letters from A. A base below 2 writes no
// digits (the fixed form pads with zeros).
char* unsignedToText(char* buffer, uint64_t value, uint32_t base);
char* unsignedToFixedText(char* buffer, uint64_t value, uint32_t digits, uint32_t base);
char* unsignedToRadixText(char* buffer, uint64_t value, uint32_t base);
// Decimal digits are accepted in every base; a-f and A-F only in base 16.
uint64_t textToUnsigned(const char* text, uint32_t base);
char* copyTextTail(char* destination, const char* text, std::size_t length);
// Splits in place; the array must hold countArguments(text) pointers.
void splitArguments(void* context, char* text, char** arguments);
std::size_t countArguments(const char* text);
int compareText(const char* a, const char* b);
uint64_t parseRadixUnsigned(const char* text);

void* memcpy(void* destination, const void* source, std::size_t size);
void* memmove(void* destination, const void* source, std::size_t size);
void* memset(void* destination, int value, std::size_t size);
int strcmp(const char* a, const char* b);
std::size_t strlen(const char* text);

} // namespace nQVMIRLS100

#pragma once
// The debug printer: one-line messages to the kernel debugger behind a fixed
// prefix ("[", the component right-aligned, "|", the source file text
// right-aligned, "|", the line zero-padded, "] "), the text of a platform
// status, and a halt with a message. All output goes through replaceable
// hooks; nothing in the module prints through it.

#include "qvmirl/quarks/tStatus.h"
#include "qvmirl/quarks/textUtilities.h"

#include <cstdarg>
#include <cstdint>

// Where a line comes from, and the text that ends it.
struct qvqutl_Location {
    const char* file;
    int32_t line; // non-negative
    const char* tail;
};

using qvqutl_PrintHook = void (*)(const char* text);
using qvqutl_HaltHook = void (*)(qvqutl_Location* location, const char* message);
// A prefix writer: writes at out within room bytes and returns the position
// of the NUL it wrote.
using qvqutl_PrefixWriter = char* (*)(char* out, uint64_t room, const qvqutl_Location* location);

// The bounded formatter is the platform library's: formatBounded uses the same one.
using nQVMIRLS100::formattingHook;
extern qvqutl_PrintHook printHook;
extern qvqutl_HaltHook haltHook;
extern int32_t printThreshold;
extern int32_t componentWidth;
extern int32_t fileWidth;
extern int32_t lineWidth;
extern const qvqutl_PrefixWriter* prefixChain;
// Slots that nothing in the module reads.
extern int32_t (*qvqutl_spareQueryHook)();
extern void (*qvqutl_spareNotifyHook)();

void qvqutl_printLine(qvqutl_Location* location, const char* format, ...);
void qvqutl_printLineAtLevel(int32_t level, qvqutl_Location* location, const char* format, ...);
void qvqutl_print(const char* format, ...);
void qvqutl_printAtLevel(int32_t level, const char* format, ...);
void qvqutl_vprintLine(qvqutl_Location* location, const char* format, va_list values);
void qvqutl_vprintPlain(const char* format, va_list values);
// The status as text; its length, or -1 when it did not fit.
int64_t qvqutl_printStatus(const nQVMIRLS100::tStatus* status, char* buffer, int64_t size);
[[noreturn]] void qvqutl_halt(qvqutl_Location* location, const char* message);

char* qvqutl_writePadded(char* out, uint64_t room, const char* text, uint64_t width, char pad);
uint64_t qvqutl_concat(char* out, uint64_t size, uint32_t count, ...);
char* qvqutl_copyBounded(char* out, const char* text, uint64_t size);
uint64_t qvqutl_textLength(const char* text);
int qvqutl_vsnPrintf(char* buffer, std::size_t size, const char* format, va_list values);
void qvqutl_printToDebugger(const char* text);
uint32_t qvqutl_identity(uint32_t value);

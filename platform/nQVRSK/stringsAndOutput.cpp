// Kernel-layer stand-in: memory and string helpers, formatted output, the
// debugger output and halt.

#include "nQVRSK/nQVRSK.h"
#include "standIn/callLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

// Wrappers over the C library calls with the same arguments, results and preconditions.
void* nQVRSK180_memCpy(void* destination, const void* source, size_t size)
{
    return std::memcpy(destination, source, size);
}
void* nQVRSK180_memMove(void* destination, const void* source, size_t size)
{
    return std::memmove(destination, source, size);
}
void* nQVRSK240_memSet(void* destination, uint8_t value, size_t size) { return std::memset(destination, value, size); }
int nQVRSK250_strCmp(const char* a, const char* b) { return std::strcmp(a, b); }
size_t nQVRSK250_strLen(const char* text) { return std::strlen(text); }

// Records the call, then writes text unchanged to stderr, with no newline added.
void nQVRSK100_printToDebugger(const char* text)
{
    nStandIn::record("nQVRSK100_printToDebugger");
    std::fputs(text, stderr);
}

int nQVRSK100_vsnPrintf(char* buffer, size_t size, const char* format, va_list arguments)
{
    return std::vsnprintf(buffer, size, format, arguments);
}

int nQVRSK100_vsprintf(char* buffer, const char* format, va_list arguments)
{
    return std::vsprintf(buffer, format, arguments);
}

// A null component or file prints as empty, a null message as "halt": ("x", "f.c", 12, null)
// prints "system halted: x f.c:12: halt". stderr is flushed before abort so the line is not lost.
void nQVRSK250_halt(const char* component, const char* file, uint32_t line, const char* message)
{
    std::fprintf(stderr, "system halted: %s %s:%u: %s\n", component != nullptr ? component : "",
                 file != nullptr ? file : "", line, message != nullptr ? message : "halt");
    std::fflush(stderr);
    std::abort();
}

} // extern "C"

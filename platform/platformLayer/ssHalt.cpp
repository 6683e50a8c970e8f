/*
 * Prints a fixed halt message to stderr, flushes it, then aborts the process.
 */
#include "platformLayer/ssHalt.h"

#include <cstdio>
#include <cstdlib>

void ssHalt()
{
    std::fputs("system halted\n", stderr);
    std::fflush(stderr);
    std::abort();
}

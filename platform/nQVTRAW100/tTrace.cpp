/*
 * Keeps trace text in one process-wide store of lines. beginLine empties the line being built,
 * putf appends formatted text to it, and endl files it among the ended lines, which tests read and
 * clear through nStandIn. Every access holds the store's mutex. tTrace has no state of its own, so
 * getInstance returns the same object for any channel.
 */
#include "nQVTRAW100/tTrace.h"

#include "standIn/callLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

struct tTraceLines {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::string current;
};

tTraceLines& traceLines()
{
    // Made on first use inside tInternalScope, like the library's other bookkeeping allocations.
    static tTraceLines* instance = [] {
        nStandIn::tInternalScope internal;
        return new tTraceLines;
    }();
    return *instance;
}

} // namespace

namespace nQVTRAW100 {

tTrace* tTrace::getInstance(const void*)
{
    static tTrace instance;
    return &instance;
}

tTrace& tTrace::beginLine()
{
    nStandIn::tInternalScope internal;
    std::lock_guard<std::mutex> guard(traceLines().mutex);
    traceLines().current.clear();
    return *this;
}

tTrace& tTrace::putf(const char* format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    // Text past 1023 characters is cut off; vsnprintf still ends the buffer with a terminator.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    nStandIn::tInternalScope internal;
    std::lock_guard<std::mutex> guard(traceLines().mutex);
    traceLines().current += buffer;
    return *this;
}

tTrace& tTrace::endl()
{
    // Recorded before the internal scope opens, as a call of the library.
    nStandIn::record("nQVTRAW100::tTrace::endl");
    nStandIn::tInternalScope internal;
    std::lock_guard<std::mutex> guard(traceLines().mutex);
    traceLines().lines.push_back(traceLines().current);
    traceLines().current.clear();
    return *this;
}

} // namespace nQVTRAW100

namespace nStandIn {

std::vector<std::string> tracedLines()
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(traceLines().mutex);
    // A copy is returned, so the caller reads it after the lock is released.
    return traceLines().lines;
}

void clearTrace()
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(traceLines().mutex);
    traceLines().lines.clear();
    traceLines().current.clear();
}

} // namespace nStandIn

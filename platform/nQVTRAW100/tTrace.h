#pragma once
// The status library's trace output: lines built piece by piece.

#include <string>
#include <vector>

namespace nQVTRAW100 {

class tTrace {
public:
    // The trace of a channel; null selects the default one.
    static tTrace* getInstance(const void* channel);
    tTrace& beginLine();
    tTrace& putf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    tTrace& endl();
};

} // namespace nQVTRAW100

namespace nStandIn {
// Every line ended since the last clear.
std::vector<std::string> tracedLines();
void clearTrace();
} // namespace nStandIn

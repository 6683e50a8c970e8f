#pragma once
// The status library's record of failed checks: a component asks whether a
// check at a level is to be reported, then reports the check's text and its
// location.

#include <cstdint>
#include <string>
#include <vector>

namespace nQVTRAW100 {

// Whether a failed check of that level, component, version and place is reported.
bool evalCheck(const char* level, const char* component, uint32_t version, uint32_t line, const char* file);
void reportCheck(const char* checkText);
void reportLocation(const char* component, const char* file, uint32_t line);

} // namespace nQVTRAW100

namespace nStandIn {
// Each reported check as "text @ component file:line".
std::vector<std::string> reportedChecks();
void clearReportedChecks();
// evalCheck answers this (true unless a test turns reporting off).
void setChecksReported(bool reported);
} // namespace nStandIn

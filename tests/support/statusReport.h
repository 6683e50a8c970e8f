#pragma once
// Where a status was set, for the tests of the register maps' refusals. Every
// map reports at a site of its own: a refusal carries its code, the component
// "qvmerlrk", the map's source name and the line.

#include "nQVTRAW100/tStatus2Details.h"
#include "qvtraw/tStatus2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nTestSupport {

inline std::string reportedComponent(const nQVTRAW100::tStatus2& status)
{
    return status.details ? status.details->component : "";
}
inline std::string reportedFile(const nQVTRAW100::tStatus2& status) { return status.details ? status.details->file : ""; }
inline uint32_t reportedLine(const nQVTRAW100::tStatus2& status)
{
    return status.details ? status.details->line : 0xFFFFFFFF;
}

// The code, reported by a map of this system from its source at the line.
inline testing::AssertionResult reportedAt(const nQVTRAW100::tStatus2& status, int32_t code, const std::string& source,
                                           uint32_t line)
{
    if (status.code == code && reportedComponent(status) == "qvmerlrk" && reportedFile(status) == source &&
        reportedLine(status) == line) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "reported " << status.code << " by \"" << reportedComponent(status)
                                       << "\" at " << reportedFile(status) << ":" << reportedLine(status)
                                       << ", expected " << code << " by \"qvmerlrk\" at " << source << ":" << line;
}

// One refusal checked; the status is cleared for the next.
#define EXPECT_REPORTED(status, expectedCode, source, expectedLine)                                        \
    do {                                                                                                   \
        EXPECT_TRUE(::nTestSupport::reportedAt((status), (expectedCode), (source), (expectedLine)));      \
        (status).clear();                                                                                  \
    } while (0)

// A refusal as a table row: what is called, and the code and line it reports.
struct tRefusalCase {
    std::string what;
    std::function<void(nQVTRAW100::tStatus2*)> call;
    int32_t code;
    uint32_t line;
};

// Each call, given a fresh status, reports its code at its line of the source.
inline void expectRefusalsReported(const std::vector<tRefusalCase>& cases, const std::string& source)
{
    for (const tRefusalCase& c : cases) {
        nQVTRAW100::tStatus2 status;
        c.call(&status);
        EXPECT_TRUE(reportedAt(status, c.code, source, c.line)) << c.what;
    }
}

} // namespace nTestSupport

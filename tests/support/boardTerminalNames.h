#pragma once
// Every terminal name the board's topography carries, each a whole name: the
// board's own events and triggers, the master and slave views of them, and the
// eight function lines under each prefix.

#include <string>
#include <vector>

namespace nTestSupport {

inline std::vector<std::string> boardTerminalNames()
{
    std::vector<std::string> names = {"ChangeDetectionEvent",
                                      "WatchdogExpiredEvent",
                                      "WatchdogExpirationTrigger0",
                                      "WatchdogExpirationTrigger1",
                                      "TriggerX",
                                      "Master/WatchdogExpirationTrigger",
                                      "masterTrigger/ChangeDetectionEvent",
                                      "masterTrigger/WatchdogExpiredEvent",
                                      "Slave/WatchdogExpirationTrigger",
                                      "slaveTrigger/ChangeDetectionEvent",
                                      "slaveTrigger/WatchdogExpiredEvent",
                                      "kTSKPlaceHolder"};
    for (const char* prefix : {"", "Master/", "masterTrigger/", "Slave/", "slaveTrigger/"}) {
        for (int line = 0; line < 8; ++line) names.push_back(std::string(prefix) + "JORV" + std::to_string(line));
    }
    return names;
}

} // namespace nTestSupport

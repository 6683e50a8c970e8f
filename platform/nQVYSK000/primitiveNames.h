#pragma once
// Names under which the digital resource library finds its primitives.

namespace nQVYSK000 {
inline constexpr const char* kTristateLogicLevelPrimName = "TristateLogicLevelPrim";
inline constexpr const char* kProgPowerupPrimName = "ProgPowerupPrim";
inline constexpr const char* kWatchdogInterruptHandlerName = "WatchdogInterruptHandler";
inline constexpr const char* kWatchdogPrimName = "WatchdogPrim";
} // namespace nQVYSK000

#pragma once
// Names under which the chip resource library finds the filter-line resources.

namespace nQVVOR3R100 {
inline constexpr const char* kDigitalInputFilterLineResourceName = "DigitalInputFilterLine";
inline constexpr const char* kTriggerFilterLineResourceName = "TriggerFilterLine";
} // namespace nQVVOR3R100

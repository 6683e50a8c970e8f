#pragma once
// One run of a settings class's externalized form over arbitrary bytes: the
// object reads itself from them, and whatever it accepted must write out and
// read back to an equal object, whose form then stays the same. A status that
// already holds an error stops the read before it changes anything. Shared by
// the fuzz target and by the bounded run in the test suite. A broken rule
// aborts.
//
// Input: byte 0 picks the class; the rest is the form.

#include <cstddef>
#include <cstdint>

namespace nTestSupport {

// The classes byte 0 chooses among (modulo), in this order.
enum tSettingsFuzzClass : uint8_t {
    kPortLineImmedDig,
    kFunctionLineImmedDig,
    kEEPROMSettings,
    kChangeDetectionSettings,
    kSettingsFuzzClasses
};

int runSettingsExternalFormFuzzCase(const uint8_t* data, std::size_t size);

} // namespace nTestSupport

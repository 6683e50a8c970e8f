#pragma once
// The module's entry points: load and unload, called by the platform layer,
// and the main callback through which the platform layer delivers module
// events (0 load, 1 unload, 2 to 5 further notices).

#include <cstdint>

extern "C" {
// 0 on success; -12 when registration ran out of memory; -19 for any other failure.
int nQVYAV100_crskcbInitModule(void* first, void* second);
// The result of writing the unload event.
int nQVYAV100_crskcbCleanupModule();
}

namespace nQVMERLR100 {
int32_t ssMain(int32_t event);
} // namespace nQVMERLR100

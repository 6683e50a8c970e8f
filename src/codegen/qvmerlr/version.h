#pragma once
// The module's version: the exported version functions and the
// version-information table.

#include "platformLayer/tSSVersion.h"

#include <cstdint>

namespace nQVMERLR100 {

inline constexpr uint32_t kCurrentVersion = 0x1530C0A3;
inline constexpr uint32_t kOldestCompatibleVersion = 0x02004000;

void getCurrentVersion(int& version);
void getOldestCompatibleVersion(int& version);
// Checks the range [oldest, newest] that a calling component desires against
// the range this module offers; merges -50000, -50253 or -50252 into status
// and traces the mismatch. The component's name may be null.
void compareVersion(const tSSVersion& newest, const tSSVersion& oldest, int& status, const char* component);

// Nine "key=value" strings and a null.
const char* const* getVersionStrings();

} // namespace nQVMERLR100

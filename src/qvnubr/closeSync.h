#pragma once
// Closes a platform lock object when one is given.

#include "platformLayer/iSync.h"

namespace nQVNUBR100 {

void closeSync(iSync* sync);

} // namespace nQVNUBR100

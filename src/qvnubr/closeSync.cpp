/*
 * Hands a non-null lock object to syncClose; null is ignored.
 */
#include "qvnubr/closeSync.h"

namespace nQVNUBR100 {

void closeSync(iSync* sync)
{
    if (sync != nullptr) syncClose(sync, nullptr);
}

} // namespace nQVNUBR100

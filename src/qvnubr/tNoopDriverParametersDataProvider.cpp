/*
 * Always declines: returns false and touches neither the value nor the status.
 */
#include "qvnubr/tNoopDriverParametersDataProvider.h"

namespace nQVNUBR100 {

bool tNoopDriverParametersDataProvider::provideParameter(void*, const wchar_t*, uint32_t&, nQVTRAW100::tStatus2&)
{
    return false;
}

} // namespace nQVNUBR100

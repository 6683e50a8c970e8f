#pragma once
// The module's one table of global driver parameters and its provider, built
// by the unit's static initialiser at load and torn down by the exit list at
// unload.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVNUBR100 {

// Pushes function(argument) onto the module's exit list, which runs newest
// first at unload; returns 0, or -1 when the node could not be allocated.
using tExitHandlerRegistrar = int32_t (*)(void (*function)(void*), void* argument);

// The unit's static initialiser: builds the provider, then the table bound to
// it, each followed by the registration of its teardown, so the table is
// destroyed before its provider.
void initializeGlobalDriverParameters(tExitHandlerRegistrar registerExitHandler);

// The table's set and get on the global table. Before the initialiser has
// run, or after the teardown, they do nothing.
void setGlobalDriverParameter(const wchar_t* name, uint32_t value, nQVTRAW100::tStatus2& status);
void getGlobalDriverParameter(const wchar_t* name, uint32_t defaultValue, uint32_t& value,
                              nQVTRAW100::tStatus2& status, bool refresh, void* extra);

} // namespace nQVNUBR100

#include "qvnubr/globalDriverParameters.h"
#include "qvtraw/statusCodes.h"
#include "qvnubr/exitList.h"

#include "qvnubr/impl/tGlobalDriverParametersImpl.h"
#include "qvnubr/tNoopDriverParametersDataProvider.h"

#include <new>

namespace nQVNUBR100 {

namespace {
// Module data: built in place at load rather than by the C++ runtime, so that
// load and unload decide their life.
alignas(tNoopDriverParametersDataProvider) unsigned char gProviderStorage[sizeof(tNoopDriverParametersDataProvider)];
alignas(tGlobalDriverParametersImpl) unsigned char gTableStorage[sizeof(tGlobalDriverParametersImpl)];
tNoopDriverParametersDataProvider* gProvider = nullptr;
tGlobalDriverParametersImpl* gTable = nullptr;

void destroyProvider(void*)
{
    if (gProvider != nullptr) gProvider->~tNoopDriverParametersDataProvider();
    gProvider = nullptr;
}

void destroyTable(void*)
{
    if (gTable != nullptr) gTable->~tGlobalDriverParametersImpl();
    gTable = nullptr;
}
} // namespace

void initializeGlobalDriverParameters(tExitHandlerRegistrar registerExitHandler)
{
    // A teardown that cannot be queued runs at once: whatever unload would
    // not destroy must not be built.
    gProvider = new (gProviderStorage) tNoopDriverParametersDataProvider();
    if (registerExitHandler(&destroyProvider, nullptr) != 0) {
        destroyProvider(nullptr);
        return;
    }
    gTable = new (gTableStorage) tGlobalDriverParametersImpl(gProvider);
    // A table without its lock answers every access with an error: the module must not load so.
    if (!gTable->isUsable()) noteLoadFailure(nQVTRAW100::kPlatformFailure);
    if (registerExitHandler(&destroyTable, nullptr) != 0) destroyTable(nullptr);
}

void setGlobalDriverParameter(const wchar_t* name, uint32_t value, nQVTRAW100::tStatus2& status)
{
    if (gTable != nullptr) gTable->set(name, value, status);
}

void getGlobalDriverParameter(const wchar_t* name, uint32_t defaultValue, uint32_t& value,
                              nQVTRAW100::tStatus2& status, bool refresh, void* extra)
{
    if (gTable != nullptr) gTable->get(name, defaultValue, value, status, refresh, extra);
}

} // namespace nQVNUBR100

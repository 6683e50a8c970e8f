/*
 * Connects the module to the platform layer. Init logs the load event, records the module's info
 * with its main callback and registers it, mapping a failing status to -12 for out of memory and
 * -19 otherwise. Cleanup unregisters the same info and logs the unload. ssMain runs the static
 * initialisers on load and the exit handlers on unload, folding each step's status into one result
 * through merge.
 */
#include "codegen/qvmerlr/moduleEntry.h"
#include "qvtraw/statusCodes.h"

#include "codegen/qvmerlr/staticInitializers.h"
#include "platformLayer/moduleRegistry.h"
#include "qvtraw/tStatus2.h"

namespace {

constexpr const char* kModuleFileName = "qvmerlrk.ko";
constexpr const char* kBuildString = "release 21.3.0 " __DATE__ " " __TIME__ " qvmerlrk linux-x64";
constexpr const char* kMainName = "ssMain";

constexpr int32_t kEventLoad = 0;
constexpr int32_t kEventUnload = 1;
constexpr int kLoadOutOfMemory = -12;
constexpr int kLoadFailed = -19;

tQVYAVModuleInfo kModuleInfo{};

void versionStatusHook(int32_t*) {}

int32_t moduleEventHook(int32_t) { return 0; }

int32_t merge(int32_t result, int32_t code)
{
    // tStatus2 decides whether the new code replaces the result so far; otherwise the earlier
    // result stands.
    return nQVTRAW100::tStatus2::mergeChooses(result, code) ? code : result;
}

} // namespace

extern "C" int nQVYAV100_crskcbInitModule(void* first, void* second)
{
    pkgModulePackageEventLog(kEventLoad, kModuleFileName, kBuildString, kMainName, &nQVMERLR100::ssMain);
    // Kept in a global so cleanup unregisters the same object that init registered.
    kModuleInfo = tQVYAVModuleInfo{first, second, &nQVMERLR100::ssMain};
    int32_t status = 0;
    libRegisterModuleWithQVYAV(&kModuleInfo, &status);
    // Any non-negative status counts as success.
    if (status >= 0) return 0;
    return status == nQVTRAW100::kOutOfMemory ? kLoadOutOfMemory : kLoadFailed;
}

extern "C" int nQVYAV100_crskcbCleanupModule()
{
    int32_t status = 0;
    libUnregisterModule(&kModuleInfo, &status);
    return pkgModulePackageEventLog(kEventUnload, kModuleFileName, kBuildString, kMainName, &nQVMERLR100::ssMain);
}

namespace nQVMERLR100 {

int32_t ssMain(int32_t event)
{
    int32_t result = 0;
    switch (event) {
    case kEventLoad:
        result = merge(result, runStaticInitializers());
        versionStatusHook(&result);
        result = merge(result, moduleEventHook(event));
        // A failed load runs the exit handlers, undoing the units that did initialise and dropping
        // the reference the initialisers took.
        if (result < 0) runExitHandlers();
        return result;
    case kEventUnload:
        result = merge(result, moduleEventHook(event));
        result = merge(result, runExitHandlers());
        return result;
    default:
        // Other events reach only the event hook.
        return merge(result, moduleEventHook(event));
    }
}

} // namespace nQVMERLR100

/*
 * Holds one registered module and a log of module-package events that tests read back.
 * Registration stores the module info and then calls its main with event 0; a negative result
 * undoes the registration and is reported through status. Unregistration succeeds only for the
 * info currently registered, and it calls main with event 1 after clearing it. Each main result is
 * kept for lastModuleMainResult.
 */
#include "platformLayer/moduleRegistry.h"

#include "standIn/callLog.h"

#include <atomic>
#include <mutex>

namespace {

struct tRegistry {
    std::mutex mutex;
    std::vector<nStandIn::tModuleEvent> events;
    // One module at a time; a later registration replaces the pointer.
    tQVYAVModuleInfo* registered = nullptr;
};

tRegistry& registry()
{
    // Never deleted, so the registry stays usable during static destruction.
    static tRegistry* instance = [] {
        nStandIn::tInternalScope internal;
        return new tRegistry;
    }();
    return *instance;
}

// The code written on an injected registration failure; setModuleRegistrationFailureCode changes
// it.
constinit std::atomic<int32_t> gFailureCode{-50352};
constinit std::atomic<int32_t> gLastMainResult{0};

} // namespace

void libRegisterModuleWithQVYAV(tQVYAVModuleInfo* info, int32_t* status)
{
    nStandIn::record("libRegisterModuleWithQVYAV", {}, info);
    if (nStandIn::shouldFail(nStandIn::tFailKind::moduleRegistration)) {
        if (status != nullptr && *status >= 0) *status = gFailureCode.load();
        return;
    }
    {
        std::lock_guard<std::mutex> guard(registry().mutex);
        // Stored before main runs, so main already sees moduleRegistered() as true; the lock is
        // dropped before the call, so main can use these functions without deadlocking.
        registry().registered = info;
    }
    const int32_t result = info->main != nullptr ? info->main(0) : 0;
    gLastMainResult.store(result);
    // A negative main result such as -1 is written over a non-negative status; 0 or a positive
    // result keeps the registration.
    if (result < 0) {
        std::lock_guard<std::mutex> guard(registry().mutex);
        registry().registered = nullptr;
        if (status != nullptr && *status >= 0) *status = result;
    }
}

void libUnregisterModule(tQVYAVModuleInfo* info, int32_t* status)
{
    nStandIn::record("libUnregisterModule", {}, info);
    {
        std::lock_guard<std::mutex> guard(registry().mutex);
        // An info that is not the registered one leaves the registry as it is and writes -50004.
        if (registry().registered != info) {
            if (status != nullptr && *status >= 0) *status = -50004;
            return;
        }
        registry().registered = nullptr;
    }
    // main runs outside the lock, after the registration is gone.
    gLastMainResult.store(info->main != nullptr ? info->main(1) : 0);
}

int32_t pkgModulePackageEventLog(int32_t event, const char* moduleFile, const char* buildString,
                                 const char* mainName, tModuleMainCallback main)
{
    nStandIn::record("pkgModulePackageEventLog", {static_cast<uint64_t>(event)});
    nStandIn::tInternalScope internal;
    std::lock_guard<std::mutex> guard(registry().mutex);
    // Null strings are stored as empty strings; the log keeps copies, so callers may free their
    // own strings afterwards.
    registry().events.push_back({event, moduleFile != nullptr ? moduleFile : "",
                                 buildString != nullptr ? buildString : "", mainName != nullptr ? mainName : "",
                                 main});
    // Every call reports success.
    return 0;
}

namespace nStandIn {

std::vector<tModuleEvent> moduleEvents()
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(registry().mutex);
    return registry().events;
}

void clearModuleEvents()
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(registry().mutex);
    registry().events.clear();
}

bool moduleRegistered()
{
    std::lock_guard<std::mutex> guard(registry().mutex);
    return registry().registered != nullptr;
}

void setModuleRegistrationFailureCode(int32_t code) { gFailureCode.store(code); }
int32_t lastModuleMainResult() { return gLastMainResult.load(); }

} // namespace nStandIn

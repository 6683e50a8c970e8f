#pragma once
// Module registration with the platform layer and the module-package event log.

#include <cstdint>
#include <string>
#include <vector>

using tModuleMainCallback = int32_t (*)(int32_t event);

struct tQVYAVModuleInfo {
    void* first;
    void* second;
    tModuleMainCallback main;
};

// Registers the module and delivers event 0 (load) to its main callback.
void libRegisterModuleWithQVYAV(tQVYAVModuleInfo* info, int32_t* status);
// Delivers event 1 (unload) to the main callback while unregistering.
void libUnregisterModule(tQVYAVModuleInfo* info, int32_t* status);
int32_t pkgModulePackageEventLog(int32_t event, const char* moduleFile, const char* buildString,
                                 const char* mainName, tModuleMainCallback main);

namespace nStandIn {

struct tModuleEvent {
    int32_t event;
    std::string moduleFile;
    std::string buildString;
    std::string mainName;
    tModuleMainCallback main;
};

std::vector<tModuleEvent> moduleEvents();
void clearModuleEvents();
bool moduleRegistered();
// The code a failing registration reports (tFailKind::moduleRegistration).
void setModuleRegistrationFailureCode(int32_t code);
// The result ssMain gave for the last event the platform delivered.
int32_t lastModuleMainResult();

} // namespace nStandIn

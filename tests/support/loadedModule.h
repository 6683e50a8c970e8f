#pragma once
// Test support: the module loaded through the platform for the span of a scope.

#include "codegen/qvmerlr/moduleEntry.h"

#include <gtest/gtest.h>

class tLoadedModule {
public:
    tLoadedModule() { loadResult = nQVYAV100_crskcbInitModule(nullptr, nullptr); }
    ~tLoadedModule() { nQVYAV100_crskcbCleanupModule(); }
    tLoadedModule(const tLoadedModule&) = delete;
    tLoadedModule& operator=(const tLoadedModule&) = delete;

    int loadResult;
};

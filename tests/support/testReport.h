#pragma once
// Test support: set a code on either status form, recorded at the test's own
// file and line, where a test needs a status that already holds a code.

#include "qvmirl/quarks/tStatus.h"
#include "qvtraw/tStatus2.h"

#define QV_SET_CODE(statusRef, newCode) (statusRef).setCode((newCode), QV_COMPONENT, __FILE__, __LINE__)
#define QV_SET_PLATFORM_CODE(statusRef, newCode) \
    ::nQVMIRLS100::tStatus::setCode(&(statusRef), (newCode), QV_COMPONENT, __FILE__, __LINE__)

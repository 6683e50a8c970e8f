/*
 * Keeps the module's exit list as a singly linked stack, and remembers the first load failure
 * noted.
 */
#include "qvnubr/exitList.h"
#include "qvtraw/statusCodes.h"

#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"

namespace nQVNUBR100 {

tExitNode* gModuleExitList = nullptr;

namespace {
// Load and unload run one at a time, from the platform's module thread.
int32_t gLoadFailure = 0;
} // namespace

void noteLoadFailure(int32_t code)
{
    // Only the first code is kept until takeLoadFailure clears it.
    if (gLoadFailure == 0) gLoadFailure = code;
}

int32_t takeLoadFailure()
{
    const int32_t code = gLoadFailure;
    gLoadFailure = 0;
    return code;
}

int32_t registerExitHandler(tExitHandler function, void* argument, tExitNode** head)
{
    auto* node = new (nQVMIRLS100::kAllocDefault) tExitNode{*head, function, argument};
    // A failed allocation gives null here; it is noted as a load failure and the head stays
    // unchanged.
    if (node == nullptr) {
        noteLoadFailure(nQVTRAW100::kOutOfMemory);
        return -1;
    }
    *head = node;
    return 0;
}

void runExitList(tExitNode** head)
{
    while (*head != nullptr) {
        // The head moves past each node before its handler runs.
        tExitNode* node = *head;
        *head = node->next;
        node->function(node->argument);
        delete node;
    }
}

} // namespace nQVNUBR100

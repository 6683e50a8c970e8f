#include "qvnubr/exitList.h"

#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"

namespace nQVNUBR100 {

tExitNode* gModuleExitList = nullptr;

int32_t registerExitHandler(tExitHandler function, void* argument, tExitNode** head)
{
    auto* node = new (nQVMIRLS100::kAllocDefault) tExitNode{*head, function, argument};
    if (node == nullptr) return -1;
    *head = node;
    return 0;
}

void runExitList(tExitNode** head)
{
    while (*head != nullptr) {
        tExitNode* node = *head;
        *head = node->next;
        node->function(node->argument);
        delete node;
    }
}

} // namespace nQVNUBR100

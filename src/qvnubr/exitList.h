#pragma once
// The module's exit list: every unit that builds something at load pushes the
// undo of it here; unload pops and runs the undos, newest first.

#include <cstdint>

namespace nQVNUBR100 {

using tExitHandler = void (*)(void* argument);

struct tExitNode {
    tExitNode* next;
    tExitHandler function;
    void* argument;
};

// Pushes a node at the head: 0, or -1 when the node cannot be allocated.
int32_t registerExitHandler(tExitHandler function, void* argument, tExitNode** head);
// Pops every node from the head, runs its handler and frees it.
void runExitList(tExitNode** head);

// The list that unload runs.
extern tExitNode* gModuleExitList;

} // namespace nQVNUBR100

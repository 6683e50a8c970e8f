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

// A unit that could not build at load what it builds (or could not push its
// undo) notes it here: the load then fails as a whole and the undos already
// pushed run, rather than a module loading without the unit.
void noteLoadFailure(int32_t code);
// The first code noted since the last call, 0 when none; clears the note.
int32_t takeLoadFailure();

} // namespace nQVNUBR100

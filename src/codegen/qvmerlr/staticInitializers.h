#pragma once
// The static-initialiser table: one entry per unit that has state of its own.
// Load runs the entries once, last entry first; each entry pushes its undo
// onto the module's exit list, which unload runs newest first.

#include <cstddef>
#include <cstdint>

namespace nQVMERLR100 {

using tStaticInitializer = void (*)();

inline constexpr std::size_t kStaticInitializerCount = 22;
extern const tStaticInitializer kStaticInitializers[kStaticInitializerCount];

// Counts the calls; only the one that finds the count at 0 runs the table.
int32_t runStaticInitializers();
// Counts down; only the call that brings the count to 0 runs the exit list.
// With the count already at 0 nothing was loaded: it changes nothing and
// reports -50150.
int32_t runExitHandlers();

// The number of unmatched runStaticInitializers calls.
uint32_t staticInitializerReferenceCount();

} // namespace nQVMERLR100

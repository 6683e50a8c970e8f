#pragma once
// Names under which the digital resource library finds its primitives.

namespace nQVQEN100 {
inline constexpr const char* kImmedDigPrimName = "ImmedDigPrim";
} // namespace nQVQEN100

#pragma once
// The identity of a class for the broker's casts: an object in module data,
// compared by address only.

namespace nQVVNT100 {

struct tClassIdentity {
    const char* name;   // for reading in a debugger; never compared
};

} // namespace nQVVNT100

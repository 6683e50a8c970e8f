#pragma once
// What a copy-able broker object offers; the copy operation itself is
// declared by each family of such objects.

namespace nQVVNT100 {

class tObject;

class iCloneable {
public:
    virtual ~iCloneable() = default;
    virtual tObject* ___VNTGetTObject() = 0;
};

} // namespace nQVVNT100

#pragma once
// What a broker object that can be written out and read back offers; the
// write and read operations are declared by each family of such objects.

namespace nQVVNT100 {

class tObject;

class iExternalizable {
public:
    virtual ~iExternalizable() = default;
    virtual tObject* ___VNTGetTObject() = 0;
};

} // namespace nQVVNT100

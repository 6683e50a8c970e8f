#pragma once

#include "nQVVNT100/iCloneable.h"
#include "nQVVNT100/iExternalizable.h"

namespace nQVVNT100 {

class iCloneableExternalizable : public virtual iCloneable, public virtual iExternalizable {
public:
    // One way to the object for both interfaces.
    tObject* ___VNTGetTObject() override = 0;
};

} // namespace nQVVNT100

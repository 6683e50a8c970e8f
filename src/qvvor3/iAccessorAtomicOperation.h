#pragma once
// An operation to run under a bus accessor's lock.

#include "qvtraw/tStatus2.h"

namespace nQVVOR3100 {

class iAccessorAtomicOperation {
public:
    virtual ~iAccessorAtomicOperation() = default;
    virtual void execute(nQVTRAW100::tStatus2* status) = 0;
};

} // namespace nQVVOR3100

#pragma once
// A topography whose decoded table is shared: the routing library brackets its
// use with acquire and release.

#include "nQVTSK210/iTopography.h"
#include "qvtraw/tStatus2.h"

namespace nQVTSK230 {

class iReferenceCountingTopography : public nQVTSK210::iTopography {
public:
    virtual void acquire(nQVTRAW100::tStatus2& status) = 0;
    virtual void release(nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVTSK230

#pragma once
// Hands out DMA channels to their users and takes them back. Its users
// receive an implementation from elsewhere.

#include "qvtraw/tStatus2.h"
#include "qvvor3/iVOR3_DMAChannel.h"

namespace nQVVOR3100 {

class iVOR3_DMAChannelReserver {
public:
    virtual ~iVOR3_DMAChannelReserver() = default;
    // A free channel; null with an error in the status when none is left.
    virtual iVOR3_DMAChannel* reserveChannel(nQVTRAW100::tStatus2& status) = 0;
    virtual void releaseChannel(iVOR3_DMAChannel* channel) = 0;
};

} // namespace nQVVOR3100

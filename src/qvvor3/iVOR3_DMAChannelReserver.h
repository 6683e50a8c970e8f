#pragma once
// Hands out DMA channels to their users and takes them back. Its users
// receive an implementation from elsewhere.

#include "qvvor3/iVOR3_DMAChannel.h"

namespace nQVVOR3100 {

class iVOR3_DMAChannelReserver {
public:
    virtual ~iVOR3_DMAChannelReserver() = default;
    virtual iVOR3_DMAChannel* reserveChannel() = 0;
    virtual void releaseChannel() = 0;
};

} // namespace nQVVOR3100

#pragma once
// A bridge DMA channel as the chip library's users drive it: observed for its
// interrupt causes, started on a chain of descriptor links, limited, stopped.

#include "qvtraw/tStatus2.h"
#include "qvvor3/iHollinDMAInterruptHandler.h"
#include "qvvor3/iVOR3_DMAEventObserver.h"

#include <cstdint>

namespace nQVVOR3100 {

class iVOR3_DMAChannel : public iHollinDMAInterruptHandler {
public:
    struct tLink {
        uint64_t address;
        uint32_t byteCount;
    };

    ~iVOR3_DMAChannel() override = default;
    void handleDMAInterrupt(uint32_t cause) override = 0;
    virtual void attachObserver(iVOR3_DMAEventObserver* observer, nQVTRAW100::tStatus2& status) = 0;
    virtual void detachObserver(nQVTRAW100::tStatus2& status) = 0;
    virtual uint64_t readPosition(nQVTRAW100::tStatus2& status) = 0;
    virtual void sendCommand4() = 0;
    virtual bool isLinked(nQVTRAW100::tStatus2& status) = 0;
    virtual void startWithLink(const tLink& link, bool startFlag, nQVTRAW100::tStatus2& status) = 0;
    virtual void sendStopCommand(nQVTRAW100::tStatus2& status) = 0;
    virtual void setLimit(uint64_t limit, nQVTRAW100::tStatus2& status) = 0;
    virtual uint32_t readStatus() = 0;
    virtual uint32_t getChannelNumber() = 0;
};

} // namespace nQVVOR3100

#pragma once
// One bridge DMA channel behind the chip library's channel interface: the
// interrupt manager's DMA handler for its channel, passing the channel's
// causes on to one observer. The adapter takes no lock; one observer at a
// time uses a channel.

#include "qvmirl/protons/Hollin/tHollinDMAChannel.h"
#include "qvvor3/iVOR3InterruptManager.h"
#include "qvvor3/iVOR3_DMAChannel.h"

namespace nQVVOR3100 {

class tVOR3_DMAChannel final : public iVOR3_DMAChannel {
public:
    // The causes an observer is told of: bits 15, 25, 26 and 27.
    static constexpr uint32_t kObservedCauses = 0x0E008000;

    tVOR3_DMAChannel(iVOR3InterruptManager* manager, nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters* bridgeRegisters,
                     uint32_t channel);
    tVOR3_DMAChannel(iVOR3InterruptManager* manager, uint64_t block, uint64_t stride, uint32_t channel);

    void handleDMAInterrupt(uint32_t cause) override;
    void attachObserver(iVOR3_DMAEventObserver* observer, nQVTRAW100::tStatus2& status) override;
    void detachObserver(nQVTRAW100::tStatus2& status) override;
    uint64_t readPosition(nQVTRAW100::tStatus2& status) override;
    void sendCommand4() override;
    bool isLinked(nQVTRAW100::tStatus2& status) override;
    void startWithLink(const tLink& link, bool startFlag, nQVTRAW100::tStatus2& status) override;
    void sendStopCommand(nQVTRAW100::tStatus2& status) override;
    void setLimit(uint64_t limit, nQVTRAW100::tStatus2& status) override;
    uint32_t readStatus() override;
    uint32_t getChannelNumber() override;

private:
    iVOR3InterruptManager* manager_;                     // not owned
    iVOR3_DMAEventObserver* observer_ = nullptr;         // not owned
    nQVMERLR100::nQVMIRL000::tHollinDMAChannel channel_;
    uint32_t channelNumber_;
};

} // namespace nQVVOR3100

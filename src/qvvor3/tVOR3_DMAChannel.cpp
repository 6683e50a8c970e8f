/*
 * Adapts one bridge DMA channel of the chip library to iVOR3_DMAChannel; most calls pass straight
 * to the channel object and do nothing once the status is fatal. attachObserver registers this
 * object with the interrupt manager as its channel's DMA handler and only then enables the
 * observed causes, detachObserver disables them before detaching, and handleDMAInterrupt hands
 * each enabled cause to the observer.
 */
#include "qvvor3/tVOR3_DMAChannel.h"

#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVVOR3100 {

namespace {
constexpr const char* kSource = "qvvor3/tVOR3_DMAChannel";
constexpr struct {
    nQVTRAW100::tReportSite noObserver{kSource, 0};
} kSites;

// Together these make kObservedCauses: 0x08000000 | 0x04000000 | 0x02000000 | 0x8000 = 0x0E008000.
constexpr uint32_t kBit27 = 0x8000000;
constexpr uint32_t kBit26 = 0x4000000;
constexpr uint32_t kBit25 = 0x2000000;
constexpr uint32_t kBit15 = 0x8000;
} // namespace

using nQVMERLR100::nQVMIRL000::tHollinDMAChannel;

// The channel number is kept as given for the interrupt manager and cast to int32_t for the chip
// library's channel object; the second constructor differs only in building that object from a
// block and a stride.
tVOR3_DMAChannel::tVOR3_DMAChannel(iVOR3InterruptManager* manager,
                                   nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters* bridgeRegisters, uint32_t channel)
    : manager_(manager), channel_(bridgeRegisters, static_cast<int32_t>(channel)), channelNumber_(channel)
{
}

tVOR3_DMAChannel::tVOR3_DMAChannel(iVOR3InterruptManager* manager, uint64_t block, uint64_t stride, uint32_t channel)
    : manager_(manager), channel_(block, stride, static_cast<int32_t>(channel)), channelNumber_(channel)
{
}

void tVOR3_DMAChannel::handleDMAInterrupt(uint32_t cause)
{
    if (observer_ == nullptr) return;
    // Nothing enabled, nothing told: after a detach a cause still in flight
    // never reaches the observer that left.
    const uint32_t active = cause & channel_.getEnableMask() & tHollinDMAChannel::kInterruptEnableBits;
    // Causes are checked from bit 27 down to bit 15, and only bit 27's callback gets the whole
    // cause. Example: cause 0x0A000000 with kObservedCauses enabled calls onDMAEventBit27 and then
    // onDMAEventBit25.
    if ((active & kBit27) != 0) observer_->onDMAEventBit27(cause);
    if ((active & kBit26) != 0) observer_->onDMAEventBit26();
    if ((active & kBit25) != 0) observer_->onDMAEventBit25();
    if ((active & kBit15) != 0) observer_->onDMAEventBit15();
    // The channel is given the unmasked cause, even when no observed bit was set.
    channel_.noteInterruptStatus(cause);
}

void tVOR3_DMAChannel::attachObserver(iVOR3_DMAEventObserver* observer, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // Without an observer every ending cause would be swallowed and the
    // channel would stay linked for ever.
    if (observer == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.noObserver);
        return;
    }
    // Set before the manager attaches the handler, so an interrupt from the moment of attaching
    // finds the observer; causes are enabled only after a successful attach.
    observer_ = observer;
    manager_->attachDMAHandler(this, channelNumber_, status);
    if (status.isFatal()) return;
    channel_.setInterruptEnables(kObservedCauses);
}

void tVOR3_DMAChannel::detachObserver(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // observer_ keeps its value; with every enable cleared, handleDMAInterrupt masks any late
    // cause to nothing.
    channel_.setInterruptEnables(0);
    manager_->detachDMAHandler(channelNumber_, status);
}

uint64_t tVOR3_DMAChannel::readPosition(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return 0;
    return channel_.readPosition();
}

// Like readStatus and getChannelNumber, this takes no status and always acts.
void tVOR3_DMAChannel::sendCommand4() { channel_.writeCommand(tHollinDMAChannel::kCommand4); }

bool tVOR3_DMAChannel::isLinked(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return false;
    return channel_.isLinked();
}

void tVOR3_DMAChannel::startWithLink(const tLink& link, bool startFlag, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    channel_.startWithLink({link.address, link.byteCount}, startFlag);
}

void tVOR3_DMAChannel::sendStopCommand(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    channel_.writeCommand(tHollinDMAChannel::kStop);
}

void tVOR3_DMAChannel::setLimit(uint64_t limit, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    channel_.setLimit(limit);
}

uint32_t tVOR3_DMAChannel::readStatus() { return channel_.readStatus(); }

uint32_t tVOR3_DMAChannel::getChannelNumber() { return channelNumber_; }

} // namespace nQVVOR3100

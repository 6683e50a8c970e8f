/*
 * Models the bridge's status ring. Cause words wait in a fixed queue; deliverLocked copies as many
 * as the ring holds into host memory and asserts; raiseWhilePossible repeats push and raise until
 * nothing is pending, the interrupt is masked or the host keeps the ring. Register hooks track the
 * mask, the hand-back and the ring layout. This state is guarded by the board's recursive mutex,
 * which is released around each raise.
 */
#include "tBridgeInterruptModel.h"

#include "deviceMemoryWrite.h"

#include "nQVRSK/physicalPages.h"

#include <cstring>
#include <mutex>

namespace nSim {

namespace {
constexpr uint32_t kUnmaskBit = 0x80000000;
constexpr uint32_t kMaskBit = 0x40000000;
constexpr uint32_t kHandBackBit = 0x1;
constexpr uint32_t kRingEnable = 0x10000;
constexpr unsigned kEntriesShift = 10;
constexpr uint32_t kEntriesMask = 0x3F;
constexpr uint32_t kStatusBytesMask = 0x3FF;
} // namespace

tBridgeInterruptModel::tBridgeInterruptModel(tSimulatedBoard& board) : board_(board)
{
    board_.onWrite(kInterruptControl, [this](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
        onControlWrite(value);
    });
    board_.onRead(kInterruptControl, [this](tSimulatedBoard&, uint64_t, unsigned) { return controlValue(); });
    // The ring control value is also stored as the read view, so the host reads back what it
    // wrote.
    board_.onWrite(kRingControl, [this](tSimulatedBoard& board, uint64_t offset, unsigned width, uint32_t value) {
        board.setReadView(offset, width, value);
        onRingControlWrite(value);
    });
}

void tBridgeInterruptModel::onControlWrite(uint32_t value)
{
    // Mask is tested after unmask, so a word carrying both bits leaves the interrupt masked.
    if ((value & kUnmaskBit) != 0) unmasked_ = true;
    if ((value & kMaskBit) != 0) unmasked_ = false;
    if ((value & kHandBackBit) != 0) {
        ringWaiting_ = true;
        asserted_ = false;
    }
}

uint32_t tBridgeInterruptModel::controlValue() const
{
    // The mask state is not reported here; bit 31 reflects assertion only.
    return (asserted_ ? kUnmaskBit : 0) | (ringWaiting_ ? kHandBackBit : 0);
}

void tBridgeInterruptModel::onRingControlWrite(uint32_t value)
{
    ringControl_ = value;
    // Turning the ring off takes it from the host.
    if ((value & kRingEnable) == 0) ringWaiting_ = false;
}

bool tBridgeInterruptModel::interruptUnmasked() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return unmasked_;
}

bool tBridgeInterruptModel::ringWaitingForPush() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return ringWaiting_;
}

bool tBridgeInterruptModel::asserted() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return asserted_;
}

uint32_t tBridgeInterruptModel::ringEntries() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    // Entries are bits 10-15 and the area size is bits 0-9: 0x12040 gives 8 entries, a 64-byte
    // area and the ring enabled.
    return (ringControl_ >> kEntriesShift) & kEntriesMask;
}

uint32_t tBridgeInterruptModel::statusAreaBytes() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return ringControl_ & kStatusBytesMask;
}

uint64_t tBridgeInterruptModel::ringAddress() const
{
    // The host writes it with one 64-bit store straight into the window.
    return static_cast<uint64_t>(board_.readView(kRingAddress, 32)) |
           static_cast<uint64_t>(board_.readView(kRingAddress + 4, 32)) << 32;
}

unsigned tBridgeInterruptModel::queuedCauses() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return queueCount_;
}

bool tBridgeInterruptModel::queueLocked(uint32_t word)
{
    // When all 64 slots are used, the word is dropped and counted. The follow bit is stripped
    // because delivery sets it by position. With head 62 and three words queued, the next word
    // goes to slot 1.
    if (queueCount_ == kQueueCapacity) {
        ++dropped_;
        return false;
    }
    queue_[(queueHead_ + queueCount_) % kQueueCapacity] = word & ~kCauseFollows;
    ++queueCount_;
    return true;
}

bool tBridgeInterruptModel::ringUsableLocked() const
{
    return (ringControl_ & kRingEnable) != 0 && ringAddress() != 0;
}

bool tBridgeInterruptModel::deliverLocked()
{
    // A push needs the ring handed back, enabled at a nonzero address, and either a queued cause
    // or a pending status record.
    if (!ringWaiting_ || !ringUsableLocked() || (queueCount_ == 0 && !pushPending_)) return false;
    auto* ring = static_cast<uint32_t*>(nStandIn::hostAddressOf(ringAddress()));
    const uint32_t entries = (ringControl_ >> kEntriesShift) & kEntriesMask;
    // With 5 words queued and 3 entries, three words go out, the first two with the follow bit,
    // and two wait for the next push. With zero entries no word is written, yet the push still
    // asserts.
    const uint32_t words = queueCount_ < entries ? queueCount_ : entries;
    for (uint32_t i = 0; i < words; ++i) {
        const uint32_t word = queue_[queueHead_];
        queueHead_ = (queueHead_ + 1) % kQueueCapacity;
        --queueCount_;
        const uint32_t entry = i + 1 < words ? (word | kCauseFollows) : word;
        deviceMemoryWrite(ring + i, &entry, sizeof entry);
    }
    pushPending_ = false;
    ringWaiting_ = false;
    asserted_ = true;
    return true;
}

bool tBridgeInterruptModel::raiseWhilePossible()
{
    bool served = false;
    for (;;) {
        {
            std::lock_guard<std::recursive_mutex> guard(board_.mutex());
            // An interrupt still asserted from an earlier push is raised again without a new
            // delivery; otherwise a delivery must succeed or the loop ends.
            if (!asserted_ && !deliverLocked()) break;
            // A masked bridge keeps its interrupt asserted until it is unmasked.
            if (!unmasked_) break;
            ++raised_;
        }
        // Not under the board's mutex: the handlers reach the board's registers
        // from this thread while other threads may hold the manager's locks.
        if (!board_.raiseInterrupt()) break;
        ++claimed_;
        served = true;
        std::lock_guard<std::recursive_mutex> guard(board_.mutex());
        // A service that did not hand the ring back leaves nothing to push into.
        if (asserted_) break;
    }
    return served;
}

bool tBridgeInterruptModel::raiseDMACause(uint32_t channel, uint32_t causeBits)
{
    // The channel is confined to its field, and the DMA bit and channel field are cleared from
    // causeBits, so neither input can override the other.
    return raiseCauses({kCauseDMA | (causeBits & ~(kCauseDMAChannelMask | kCauseDMA)) |
                        (channel & kCauseDMAChannelMask)});
}

bool tBridgeInterruptModel::raiseIOCause(uint32_t lines)
{
    // Bits other than the two line bits are dropped.
    return raiseCauses({lines & (kCauseIOLine0 | kCauseIOLine1)});
}

bool tBridgeInterruptModel::raiseCauses(std::initializer_list<uint32_t> words)
{
    {
        std::lock_guard<std::recursive_mutex> guard(board_.mutex());
        for (uint32_t word : words) queueLocked(word);
    }
    return raiseWhilePossible();
}

bool tBridgeInterruptModel::writeStatusRecord(uint32_t byteOffset, const tStatusRecord& words)
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    const uint32_t entries = (ringControl_ >> kEntriesShift) & kEntriesMask;
    const uint32_t areaBytes = ringControl_ & kStatusBytesMask;
    // The record must fit within the area after the ring's entry words: with a 64-byte area,
    // offset 40 fits and offset 44 is refused.
    if (!ringUsableLocked() || byteOffset + sizeof(words) > areaBytes) return false;
    auto* area = static_cast<unsigned char*>(nStandIn::hostAddressOf(ringAddress() + 4 * entries + byteOffset));
    // Little-endian 16-bit words, as the controller writes them.
    unsigned char bytes[2 * kStatusRecordWords];
    for (unsigned i = 0; i < kStatusRecordWords; ++i) {
        bytes[2 * i] = static_cast<unsigned char>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(words[i] >> 8);
    }
    deviceMemoryWrite(area, bytes, sizeof bytes);
    // Marks a push as owed even with no cause queued, so the next raise delivers it.
    pushPending_ = true;
    return true;
}

bool tBridgeInterruptModel::pushStatusRecord(uint32_t byteOffset, const tStatusRecord& words)
{
    // A record that does not fit raises nothing.
    if (!writeStatusRecord(byteOffset, words)) return false;
    return raiseWhilePossible();
}

bool tBridgeInterruptModel::raisePending() { return raiseWhilePossible(); }

} // namespace nSim

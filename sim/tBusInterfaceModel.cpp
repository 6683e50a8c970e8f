/*
 * Models one controller's bus-interface block through board hooks. A write hook on the interrupt
 * enable register keeps a mask of turned-on status words and then calls the observer. The summary
 * and status-word offsets get separate read and write views, so bus writes there never change what
 * reads return. setStatusWord sets a word's read view, then rebuilds the summary from the read
 * views of all eleven words under the board's mutex.
 */
#include "tBusInterfaceModel.h"

#include <mutex>

namespace nSim {

tBusInterfaceModel::tBusInterfaceModel(tSimulatedBoard& board, unsigned controller)
    : board_(board), base_(tSimulatedBoard::controllerBase(controller))
{
    board_.onWrite(base_ + kInterruptEnable,
                   [this](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) { onEnableWrite(value); });
    board_.separateViews(base_ + kGlobalStatus);
    for (unsigned word = 0; word < kStatusWords; ++word) {
        const uint64_t offset = base_ + kFirstStatusWord + 2 * word;
        // Word 3 falls on 0x72 + 6 = 0x78, the enable register, and is not separated here.
        if (offset != base_ + kInterruptEnable) board_.separateViews(offset);
    }
}

void tBusInterfaceModel::onEnableWrite(uint32_t value)
{
    enabled_ |= value & kEnableBits;
    // Setting comes before clearing, so a value carrying both bit n and bit 16 + n leaves word n
    // off. For example, 0x00020005 turns on words 0 and 2 and turns off word 1.
    enabled_ &= ~((value >> kDisableShift) & kEnableBits);
    if (observer_) observer_();
}

uint32_t tBusInterfaceModel::enabledWords() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return enabled_;
}

void tBusInterfaceModel::setStatusWord(unsigned word, uint16_t value)
{
    // A word index of 11 or more is ignored and the summary is not touched.
    if (word >= kStatusWords) return;
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    board_.setReadView(base_ + kFirstStatusWord + 2 * word, 16, value);
    uint32_t summary = 0;
    for (unsigned n = 0; n < kStatusWords; ++n) {
        // The summary is built from what every word reads now. With only words 0 and 10 non-zero,
        // it is 0x401.
        if (board_.readView(base_ + kFirstStatusWord + 2 * n, 16) != 0) summary |= 1u << n;
    }
    board_.setReadView(base_ + kGlobalStatus, 16, summary);
}

} // namespace nSim

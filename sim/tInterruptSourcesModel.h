#pragma once
// The interrupt sources of one controller on the simulated board: which
// sources of its blocks are pending and which are enabled, and the pushed
// interrupt status record that follows from them.
//
// Status word n of the record holds the sources of its block that are both
// pending and enabled, while the bus-interface block has word n turned on
// (0x78); the bus-interface status register of word n shows the same bits
// whether or not the word is turned on. Modelled are the live words: the
// digital-input word 6 (the block's change-detection register at 0x24 and its
// input timing engine's Interrupt 1 and 2 registers at 0x5C and 0x60) and the
// general word 10 (board services' Interrupt 1 and 2 at 0x70 and 0x74). A
// write acknowledges (clears) and enables or disables the sources whose bits
// it carries; a source without an acknowledge bit stays pending.
//
// Every change of the record, the change back to 0 after an acknowledge
// included, is pushed while the controller's message interrupts are on: the
// eleven words are written into the controller's slot of the pushed-status
// area (the message base address) and the bridge raises its interrupt. A
// change made by a register write is written at once and raised when the
// bridge next raises, after the service in progress or at the next source a
// test sets: the write may come from a handler inside a service.

#include "tBridgeInterruptModel.h"
#include "tBusInterfaceModel.h"
#include "tEndpointModel.h"
#include "tSimulatedBoard.h"

#include <array>
#include <cstdint>

namespace nSim {

class tInterruptSourcesModel {
public:
    static constexpr unsigned kDigitalInputWord = 6;
    static constexpr unsigned kGeneralWord = 10;
    static constexpr unsigned kStatusWords = tBridgeInterruptModel::kStatusRecordWords;
    using tRecord = tBridgeInterruptModel::tStatusRecord;

    tInterruptSourcesModel(tSimulatedBoard& board, unsigned controller, tBridgeInterruptModel& bridge,
                           tBusInterfaceModel& busInterface, tEndpointModel& endpoint);
    tInterruptSourcesModel(const tInterruptSourcesModel&) = delete;
    tInterruptSourcesModel& operator=(const tInterruptSourcesModel&) = delete;

    // The block's hardware raises a source: it becomes pending, and when that
    // changes the record the record is pushed and the bridge interrupt raised.
    // Returns whether an interrupt was raised and served.
    bool setSource(unsigned word, unsigned sourceBit);
    bool setDigitalInputSource(unsigned sourceBit) { return setSource(kDigitalInputWord, sourceBit); }
    bool setGeneralSource(unsigned sourceBit) { return setSource(kGeneralWord, sourceBit); }

    uint16_t pending(unsigned word) const;
    uint16_t enabled(unsigned word) const;
    // The record as last pushed, and how many pushes there were.
    tRecord lastPushed() const;
    unsigned pushes() const;

    // The bus-interface block turned words on or off.
    void onWordsTurnedOnOrOff();

    // A write to one of the interrupt registers (controller offset), for an
    // owner that takes over the register's hook to add its own behaviour.
    void onInterruptRegisterWrite(uint64_t controllerOffset, uint32_t value);

private:
    // Under the board's mutex: the record from the sources, written to the
    // pushed-status area when it changed. Returns whether it was written.
    bool updateLocked();

    tSimulatedBoard& board_;
    const uint64_t base_;
    tBridgeInterruptModel& bridge_;
    tBusInterfaceModel& busInterface_;
    tEndpointModel& endpoint_;
    // Under the board's mutex.
    std::array<uint16_t, kStatusWords> pending_{};
    std::array<uint16_t, kStatusWords> enabled_{};
    std::array<uint16_t, kStatusWords> active_{};
    tRecord pushed_{};
    unsigned pushes_ = 0;
};

} // namespace nSim

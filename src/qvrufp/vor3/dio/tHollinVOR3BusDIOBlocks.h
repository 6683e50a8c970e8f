/*
 * Adapts a bus object to the block-source interface by forwarding every call unchanged, so the DIO
 * subsystem depends only on the interface.
 */
#pragma once
// The digital blocks of a bus object, as the DIO subsystem takes them.

#include "qvrufp/vor3/dio/iVOR3DIOBlockSource.h"
#include "qvvor3/tHollinVOR3Bus.h"

namespace nQVMERLP100 {

class tHollinVOR3BusDIOBlocks final : public iVOR3DIOBlockSource {
public:
    // The bus is not owned, and every call dereferences it unchecked, so it must be non-null and
    // outlive this object.
    explicit tHollinVOR3BusDIOBlocks(nQVVOR3100::tHollinVOR3Bus* bus) : bus_(bus) {}

    uint8_t getNumberOfChips() override { return bus_->getNumberOfChips(); }
    nQVVOR3100::tTriggers* getTriggers(uint8_t chip, nQVTRAW100::tStatus2& status) override
    {
        return bus_->getTriggers(chip, status);
    }
    nQVVOR3100::tDI* getDI(uint8_t chip, nQVTRAW100::tStatus2& status) override { return bus_->getDI(chip, status); }
    nQVVOR3100::tDO* getDO(uint8_t chip, nQVTRAW100::tStatus2& status) override { return bus_->getDO(chip, status); }
    nQVVOR3100::tBrdServices* getBrdServices(uint8_t chip, nQVTRAW100::tStatus2& status) override
    {
        return bus_->getBrdServices(chip, status);
    }

private:
    nQVVOR3100::tHollinVOR3Bus* bus_;
};

} // namespace nQVMERLP100

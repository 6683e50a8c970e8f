#pragma once
// The 32 function lines of the board: the first controller's 16 as bits 0-15
// and the second controller's 16 as bits 16-31, through the two trigger
// blocks.

#include "qvrufp/dio/iStaticDigitalHardwareAccessor.h"
#include "qvvor3/tTriggers.h"

namespace nQVMERLP100 {

class tPCIe8823KOLImmedDigAccessor final : public iStaticDigitalHardwareAccessor {
public:
    static const tDigitalPortRecord kKOLLineCapabilities[4];

    // Neither map is owned. Selects the static output for all 32 lines.
    tPCIe8823KOLImmedDigAccessor(nQVVOR3100::tTriggers* first, nQVVOR3100::tTriggers* second,
                                 nQVTRAW100::tStatus2& status);

    void getLineCapabilities(const tDigitalPortRecord* records, uint32_t portCount, uint32_t* inputMask,
                             uint32_t* outputValues, nQVTRAW100::tStatus2& status) override;
    uint32_t read(nQVTRAW100::tStatus2& status) override;
    void write(uint32_t values, nQVTRAW100::tStatus2& status) override;
    bool isDirectionWritePending(nQVTRAW100::tStatus2& status) override;
    void markDirectionWritePending(nQVTRAW100::tStatus2& status) override;
    void writeDirection(uint32_t inputMask, nQVTRAW100::tStatus2& status) override;

private:
    nQVVOR3100::tTriggers* triggers_[2];
};

} // namespace nQVMERLP100

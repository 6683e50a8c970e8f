#pragma once
// The 32 port lines of one controller: read through its digital-input block,
// written and directed through its digital-output block.

#include "qvrufp/dio/iStaticDigitalHardwareAccessor.h"
#include "qvvor3/tDI.h"
#include "qvvor3/tDO.h"

namespace nQVMERLP100 {

class tPCIe8823ImmedDigAccessor final : public iStaticDigitalHardwareAccessor {
public:
    static const tDigitalPortRecord kDIOLineCapabilities[4];

    // Neither map is owned; no register is touched.
    tPCIe8823ImmedDigAccessor(nQVVOR3100::tDI* di, nQVVOR3100::tDO* dout) : di_(di), do_(dout) {}

    void getLineCapabilities(const tDigitalPortRecord* records, uint32_t portCount, uint32_t* inputMask,
                             uint32_t* outputValues, nQVTRAW100::tStatus2& status) override;
    uint32_t read(nQVTRAW100::tStatus2& status) override;
    void write(uint32_t values, nQVTRAW100::tStatus2& status) override;
    bool isDirectionWritePending(nQVTRAW100::tStatus2& status) override;
    void markDirectionWritePending(nQVTRAW100::tStatus2& status) override;
    void writeDirection(uint32_t inputMask, nQVTRAW100::tStatus2& status) override;

private:
    nQVVOR3100::tDI* di_;
    nQVVOR3100::tDO* do_;
};

} // namespace nQVMERLP100

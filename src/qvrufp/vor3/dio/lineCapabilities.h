#pragma once
// The port records of one group folded into its 32-bit input mask and output
// values, shared by both accessor kinds.

#include "qvrufp/dio/iStaticDigitalHardwareAccessor.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

#include <cstdint>

namespace nQVMERLP100 {

inline constexpr uint32_t kGroupPortCount = 4;

// Every line an input, every value 0.
inline constexpr tDigitalPortRecord kDefaultLineCapabilities[kGroupPortCount] = {
    {1, 0xFF, 0}, {1, 0xFF, 0}, {1, 0xFF, 0}, {1, 0xFF, 0}};

// A group has exactly four ports: any other count would read past the
// caller's records, so it is refused; each word keeps its port's eight bits.
inline void foldLineCapabilities(const tDigitalPortRecord* records, uint32_t portCount,
                                 const tDigitalPortRecord* defaults, uint32_t* inputMask, uint32_t* outputValues,
                                 nQVTRAW100::tStatus2& status, const nQVTRAW100::tReportSite& refusal)
{
    if (status.isFatal()) return;
    if (portCount != 0 && portCount != kGroupPortCount) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, refusal);
        return;
    }
    if (portCount != 0 && records == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, refusal);
        return;
    }
    const tDigitalPortRecord* r = portCount == 0 ? defaults : records;
    uint32_t inputs = 0;
    uint32_t values = 0;
    for (uint32_t k = 0; k < kGroupPortCount; ++k) {
        inputs |= (r[k].inputMask & 0xFFu) << (8 * k);
        values |= (r[k].outputValues & 0xFFu) << (8 * k);
    }
    if (inputMask != nullptr) *inputMask = inputs;
    if (outputValues != nullptr) *outputValues = values;
}

} // namespace nQVMERLP100

#pragma once
// The hardware side of one static digital group of 32 lines: the delegator
// hands every read, write and direction change of its group to one of these.
// Bit n of every mask and value is line n of the group.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLP100 {

// The power-up record of one 8-line port as the driver keeps it.
struct tDigitalPortRecord {
    uint32_t valid;        // not read by the accessors
    uint32_t inputMask;    // bits 0-7: the port's lines that are inputs
    uint32_t outputValues; // bits 0-7: the values of the port's output lines
};

class iStaticDigitalHardwareAccessor {
public:
    // The four records of a group, lowest port first; a port count of 0 takes
    // the accessor's built-in defaults (every line an input, values 0).
    virtual void getLineCapabilities(const tDigitalPortRecord* records, uint32_t portCount, uint32_t* inputMask,
                                     uint32_t* outputValues, nQVTRAW100::tStatus2& status) = 0;
    // All ones when the status holds an error.
    virtual uint32_t read(nQVTRAW100::tStatus2& status) = 0;
    virtual void write(uint32_t values, nQVTRAW100::tStatus2& status) = 0;
    // True when the status holds an error.
    virtual bool isDirectionWritePending(nQVTRAW100::tStatus2& status) = 0;
    virtual void markDirectionWritePending(nQVTRAW100::tStatus2& status) = 0;
    // Bit n set: line n is an input.
    virtual void writeDirection(uint32_t inputMask, nQVTRAW100::tStatus2& status) = 0;

    virtual ~iStaticDigitalHardwareAccessor() = default;
};

} // namespace nQVMERLP100

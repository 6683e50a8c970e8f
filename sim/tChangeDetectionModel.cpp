/*
 * Holds one controller's change-detection state as plain fields, with no board access, so the
 * owner serialises all calls. The read and write offsets 0x540 to 0x548 coincide, so handlesWrite
 * and handlesRead let the caller pick the right map by access direction. setLines compares the new
 * levels with the last ones against the edge enables. On an event it latches the levels and sets
 * the event bit, or the overflow bit when the last event is still unacknowledged.
 */
#include "tChangeDetectionModel.h"

namespace nSim {

bool tChangeDetectionModel::handlesWrite(uint32_t offset)
{
    return offset == kRisingPortEdges || offset == kFallingPortEdges || offset == kFunctionEdges ||
           offset == kInterrupt || offset == kMode;
}

bool tChangeDetectionModel::handlesRead(uint32_t offset)
{
    return offset == kStatus || offset == kLatchedPortLines || offset == kLatchedFunctionLines;
}

void tChangeDetectionModel::writeRegister(uint32_t offset, uint32_t value)
{
    switch (offset) {
    case kRisingPortEdges: rising_ = value; break;
    case kFallingPortEdges: falling_ = value; break;
    case kFunctionEdges: functionEdges_ = value; break;
    case kMode: mode_ = value; break;
    case kInterrupt:
        // The two bits act independently: writing 3 clears both, and writing 0 changes nothing.
        if ((value & 0x1) != 0) status_ &= ~kEventBit;
        if ((value & 0x2) != 0) status_ &= ~kOverflowBit;
        break;
    default: break;
    }
}

uint32_t tChangeDetectionModel::readRegister(uint32_t offset) const
{
    switch (offset) {
    case kStatus: return status_;
    case kLatchedPortLines: return latchedPort_;
    case kLatchedFunctionLines: return latchedFunction_ & 0xFFFF;
    default: return 0;
    }
}

uint32_t tChangeDetectionModel::edgeEnables(uint32_t offset) const
{
    if (offset == kRisingPortEdges) return rising_;
    if (offset == kFallingPortEdges) return falling_;
    if (offset == kFunctionEdges) return functionEdges_;
    return 0;
}

bool tChangeDetectionModel::setLines(uint32_t portLines, uint16_t functionLines)
{
    const uint32_t portRose = portLines & ~port_;
    const uint32_t portFell = port_ & ~portLines;
    const uint32_t functionRose = functionLines & ~function_ & 0xFFFFu;
    const uint32_t functionFell = function_ & ~functionLines & 0xFFFFu;
    // The new levels are kept even when no event follows, so the next call compares against them.
    port_ = portLines;
    function_ = functionLines;
    const bool event = (portRose & rising_) != 0 || (portFell & falling_) != 0 ||
                       (functionRose & functionEdges_) != 0 || (functionFell & (functionEdges_ >> 16)) != 0;
    if (!event) return false;
    // The latch below is overwritten even on overflow, so the latched values always belong to the
    // newest event.
    if ((status_ & kEventBit) != 0) status_ |= kOverflowBit;
    status_ |= kEventBit;
    latchedPort_ = port_;
    latchedFunction_ = function_;
    ++events_;
    return true;
}

} // namespace nSim

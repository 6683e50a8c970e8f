#pragma once
// What every interrupt controller is: the number of its source's bit in the
// block's status word and the block map whose interrupt registers it writes
// (not owned). The controller classes add acknowledge and enable, each the
// same walk over the block's table of sources (acknowledgeFrom, enableFrom)
// with the block's own two register writes.

#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/iVOR3BusAccessor.h"
#include "qvvor3/interruptDispatchers/tInterruptSourceValues.h"

#include <cstddef>
#include <cstdint>

namespace nQVVOR3100 {

template <class tMap>
class tVOR3InterruptControllerBase {
public:
    using tBlockMap = tMap;
    // One register write of the block for a source: value goes to the register
    // that serves the source's first (acknowledge, enable) or second (disable) set.
    using tWrite = void (*)(tMap* map, const tInterruptSourceValues& source, uint32_t value,
                            nQVTRAW100::tStatus2* status);

    tVOR3InterruptControllerBase(uint32_t sourceBit, tMap* map) : sourceBit(sourceBit), map_(map) {}
    virtual ~tVOR3InterruptControllerBase() = default;

    tMap* blockMap() const { return map_; }
    // The accessor whose spin lock serialises the block's dispatches.
    iVOR3BusAccessor* blockAccessor() const { return map_->getBusAccessor(); }

    const uint32_t sourceBit;

protected:
    // A source without an acknowledge writes nothing; a source bit the table
    // does not list is refused with -50150 at unlisted and writes nothing.
    template <tWrite writeFirst, std::size_t N>
    void acknowledgeFrom(const tInterruptSourceValues (&table)[N], const nQVTRAW100::tReportSite& unlisted,
                         nQVTRAW100::tStatus2& status)
    {
        if (status.isFatal()) return;
        const tInterruptSourceValues* source = tInterruptSourceValues::find(table, sourceBit);
        if (source == nullptr) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, unlisted);
            return;
        }
        if (source->acknowledge != 0) writeFirst(map_, *source, source->acknowledge, &status);
    }

    // on: the enable value through the first write, otherwise the disable
    // value through the second. The status may be null.
    template <tWrite writeFirst, tWrite writeSecond, std::size_t N>
    void enableFrom(const tInterruptSourceValues (&table)[N], bool on, const nQVTRAW100::tReportSite& unlisted,
                    nQVTRAW100::tStatus2* status)
    {
        if (status != nullptr && status->isFatal()) return;
        const tInterruptSourceValues* source = tInterruptSourceValues::find(table, sourceBit);
        if (source == nullptr) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, unlisted);
            return;
        }
        if (on) writeFirst(map_, *source, source->enable, status);
        else writeSecond(map_, *source, source->disable, status);
    }

    tMap* map_;
};

} // namespace nQVVOR3100

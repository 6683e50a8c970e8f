#pragma once
// One bus access of a register's width at an offset of the accessor's window.
// `write` and `read` are the checked forms a map offers for writing a direct
// register by address (nothing, or all ones, when the status holds an error);
// `busWrite` and `busRead` are the bare accesses of register objects, which
// test the status themselves.

#include "qvvor3/iVOR3BusAccessor.h"
#include "qvvor3/registerMapStatus.h"

#include <cstdint>

namespace nQVVOR3100 {

template <class tValue>
struct tDirectIO {
    static void busWrite(iVOR3BusAccessor* accessor, uint32_t address, tValue value, nQVTRAW100::tStatus2* status)
    {
        if constexpr (sizeof(tValue) == 1) accessor->write8(address, value, status);
        else if constexpr (sizeof(tValue) == 2) accessor->write16(address, value, status);
        else if constexpr (sizeof(tValue) == 4) accessor->write32(address, value, status);
        else accessor->write64(address, value, status);
    }

    static tValue busRead(iVOR3BusAccessor* accessor, uint32_t address, nQVTRAW100::tStatus2* status)
    {
        if constexpr (sizeof(tValue) == 1) return accessor->read8(address, status);
        else if constexpr (sizeof(tValue) == 2) return accessor->read16(address, status);
        else if constexpr (sizeof(tValue) == 4) return accessor->read32(address, status);
        else return accessor->read64(address, status);
    }

    static void write(iVOR3BusAccessor* accessor, uint32_t address, tValue value, nQVTRAW100::tStatus2* status)
    {
        if (holdsError(status)) return;
        busWrite(accessor, address, value, status);
    }

    static tValue read(iVOR3BusAccessor* accessor, uint32_t address, nQVTRAW100::tStatus2* status)
    {
        if (holdsError(status)) return static_cast<tValue>(~tValue{0});
        return busRead(accessor, address, status);
    }
};

} // namespace nQVVOR3100

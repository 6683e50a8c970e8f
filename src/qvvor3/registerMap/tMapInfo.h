#pragma once
// What a register map says about itself as a whole, the two status rules
// every map operation follows, and one bus access of a register's width.

#include "qvvor3/iVOR3BusAccessor.h"
#include "qvvor3/registerMap/tRegisterRow.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVVOR3100 {

// An operation does nothing when it is given a status that already holds an
// error, and reports with the component of the module, the map's source name
// and a line.
inline bool holdsError(const nQVTRAW100::tStatus2* status) { return status != nullptr && status->code < 0; }

inline void reportCode(nQVTRAW100::tStatus2* status, int32_t code, const char* source, uint32_t line)
{
    if (status != nullptr) status->setCode(code, QV_COMPONENT, source, line);
}

inline constexpr int32_t kBadIdOrField = nQVTRAW100::kBadArgument;
inline constexpr int32_t kValueTooWide = nQVTRAW100::kValueTooWide;
inline constexpr int32_t kNotReadable = nQVTRAW100::kNotReadable;
inline constexpr int32_t kNotWritable = nQVTRAW100::kNotWritable;
inline constexpr int32_t kLockObjectMissing = nQVTRAW100::kPlatformFailure;

struct tMapInfo {
    // The source name every status report of the map carries ("qvvor3/tDO").
    const char* source;
    // Bytes of the block (for a timing engine: of the engine); every register
    // and array must fit.
    uint32_t blockSize;
    // The register list holds arrays, each with its group lock; registers of
    // maps without arrays have no getLock. (The list itself gives the number
    // of registers and of groups; the table check holds this flag to it.)
    bool registerArrays = false;
    // A timing engine: built inert, then bound to an outer block's accessor at
    // a block base by the outer map.
    bool embeddable = false;
    // Reset reads every read/write register back instead of keeping the soft
    // copy (the configuration-port maps).
    bool readBackReset = false;
    // lockAll takes a further argument between the set and the status, which
    // it does not use (the form some blocks' maps have).
    bool lockAllTakesSpareArgument = false;
    // refresh answers the value it read (all ones of the width on an error
    // status), for the maps whose callers take it.
    bool refreshAnswersValue = false;
    // maskFor and offsetFor answer the 32-bit all ones, whatever the register
    // width, for a field beyond the table or on an error status.
    bool maskForAnswers32BitOnes = false;
    tMapLines lines{};
};

// One bus access of a register's width at an offset of the accessor's window.
// `write` and `read` are the checked forms a map offers for writing a direct
// register by address (nothing, or all ones, when the status holds an error);
// `busWrite` and `busRead` are the bare accesses of register objects, which
// test the status themselves.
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

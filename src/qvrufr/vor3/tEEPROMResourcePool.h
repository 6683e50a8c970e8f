/*
 * Wraps one EEPROM so the framework can both reserve access through this pool and fetch the EEPROM
 * itself as a type-safe resource. Reservation and release go to an access-reservation strategy
 * embedded in the pool; the held value is only stored and handed back.
 */
#pragma once
// The pool through which the framework hands out the board EEPROM.

#include "nQVPLM100/iLeafResourcePool.h"
#include "nQVPLM120/iTypeSafeResource.h"
#include "qvrufr/eeprom/tEEPROMAccessReservationStrategy.h"

#include <cstdint>
#include <type_traits>

namespace nQVMERLR100 {

template <typename tHeld>
class tEEPROMResourcePool : public nQVPLM100::iLeafResourcePool,
                            public nQVPLM120::iTypeSafeResource<std::remove_pointer_t<tHeld>> {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLR100::tEEPROMResourcePool"};

    explicit tEEPROMResourcePool(tHeld eeprom) : eeprom_(eeprom) {}

    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override
    {
        // Matches by the address of the class ID object, not its name; any other ID falls through
        // to the interface casts.
        return &id == &___classID ? this : staticIdentityCast(id);
    }
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override
    {
        return &id == &___classID ? this : staticIdentityCast(id);
    }

    // Always false: the strategy is never consulted here.
    bool isPartiallyReserved(nQVTRAW100::tStatus2&) override { return false; }
    uint32_t reserve(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override
    {
        if (status.isFatal()) return 0;
        // At most one grant per call: 1 when the strategy accepts the requester, 0 otherwise.
        return strategy_.reserve(requester, status) ? 1 : 0;
    }
    void release(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override
    {
        // Release runs even when the caller's status already holds an error. Its own outcome goes
        // to a scratch status and is copied over only when its code is nonzero, so a clean release
        // leaves the caller's status as it was.
        nQVTRAW100::tStatus2 scratch;
        strategy_.release(requester, scratch);
        if (scratch.code != 0) status.assign(scratch);
    }

    std::remove_pointer_t<tHeld>* getResource() override { return eeprom_; }
    tHeld eeprom() const { return eeprom_; }

private:
    tHeld eeprom_;
    tEEPROMAccessReservationStrategy strategy_;
};

} // namespace nQVMERLR100

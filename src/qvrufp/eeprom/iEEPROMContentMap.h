/*
 * An interface that maps the identity of a stored setting to an EEPROM offset and size. The locate
 * operations return both values through pointers, and the get operations return one value. Every
 * call except getByteOrder reports through status. Most operations are pure; three have empty
 * defaults that an implementation may leave in place.
 */
#pragma once
// Turns the identity of a stored setting into an EEPROM offset and size. The
// layout belongs to the implementation; several operations exist for other
// board families and are refused or left empty by ours.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLP100 {

class iEEPROMContentMap {
public:
    virtual ~iEEPROMContentMap() = default;

    virtual void load(nQVTRAW100::tStatus2& status) = 0;
    // The default bodies ignore their arguments and leave status untouched. auxiliaryQuery3 then
    // returns 0.
    virtual void auxiliaryOperation1(uint32_t first, uint32_t second, nQVTRAW100::tStatus2& status) {}
    virtual void auxiliaryOperation2(uint32_t first, uint32_t second, nQVTRAW100::tStatus2& status) {}
    virtual uint32_t auxiliaryQuery3(nQVTRAW100::tStatus2& status) { return 0; }
    virtual void auxiliaryOperation4(nQVTRAW100::tStatus2& status) = 0;
    virtual uint32_t auxiliaryQuery5(nQVTRAW100::tStatus2& status) = 0;
    virtual void selectField(uint32_t fieldId, nQVTRAW100::tStatus2& status) = 0;
    virtual uint32_t getSelectedField(nQVTRAW100::tStatus2& status) = 0;
    // Fills *offset and *size for the given field.
    virtual void locateField(uint32_t fieldId, uint32_t* offset, uint32_t* size, nQVTRAW100::tStatus2& status) = 0;
    // A field of 16-bit words.
    virtual void locateWordField(uint32_t fieldId, uint32_t* offset, uint32_t* size,
                                 nQVTRAW100::tStatus2& status) = 0;
    // Takes a kind and an index in place of a field identifier.
    virtual void locatePowerupField(int kind, uint32_t index, uint32_t* offset, uint32_t* size,
                                    nQVTRAW100::tStatus2& status) = 0;
    virtual uint32_t getFieldOffset(uint32_t fieldId, nQVTRAW100::tStatus2& status) = 0;
    virtual void locatePortField(uint32_t index, uint32_t subIndex, uint32_t* offset, uint32_t* size,
                                 nQVTRAW100::tStatus2& status) = 0;
    virtual uint32_t getFieldSize(uint32_t fieldId, nQVTRAW100::tStatus2& status) = 0;
    virtual uint32_t auxiliaryQuery6(uint32_t value, nQVTRAW100::tStatus2& status, uint32_t further0,
                                     uint32_t further1) = 0;
    virtual uint32_t auxiliaryQuery7(uint32_t value, nQVTRAW100::tStatus2& status, uint32_t further0,
                                     uint32_t further1) = 0;
    virtual uint32_t getKey2Value(nQVTRAW100::tStatus2& status) = 0;
    virtual uint32_t getByteOrder() = 0;
    virtual void auxiliaryOperation8(uint32_t value, nQVTRAW100::tStatus2& status, uint32_t further0,
                                     uint32_t further1) = 0;
};

} // namespace nQVMERLP100

#pragma once
// This board family's content map: a port's logic-level byte and its power-up
// bytes of kind 0 and 2, located through the block offsets that the EEPROM's
// device-specific node holds. Every other content-map operation is refused.

#include "qvrufp/eeprom/iBaseEEPROM.h"
#include "qvrufp/eeprom/iEEPROMContentMap.h"
#include "qvrufr/vor3/tBoardDescriptor.h"
#include "qvrufr/vor3/tDeviceIdentity.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLP100 {

class tKivEEPROMContentMap : public iEEPROMContentMap {
public:
    static constexpr uint32_t kPortCount = 12;

    struct tPortField {
        uint32_t offset;
        uint32_t size;
    };
    struct tPowerupField {
        uint32_t kind2Offset;
        uint32_t kind2Size;
        uint32_t kind0Offset;
        uint32_t kind0Size;
    };
    static const tPortField kPortFieldTable[kPortCount];
    static const tPowerupField kPowerupFieldTable[kPortCount];

    tKivEEPROMContentMap(iBaseEEPROM* image, const nQVMERLR100::tDeviceIdentity* identity,
                         const nQVMERLR100::tBoardDescriptor* row);
    ~tKivEEPROMContentMap() override = default;

    void load(nQVTRAW100::tStatus2& status) override;
    void auxiliaryOperation4(nQVTRAW100::tStatus2& status) override;
    uint32_t auxiliaryQuery5(nQVTRAW100::tStatus2& status) override;
    void selectField(uint32_t fieldId, nQVTRAW100::tStatus2& status) override;
    uint32_t getSelectedField(nQVTRAW100::tStatus2& status) override;
    void locateField(uint32_t fieldId, uint32_t* offset, uint32_t* size, nQVTRAW100::tStatus2& status) override;
    void locateWordField(uint32_t fieldId, uint32_t* offset, uint32_t* size, nQVTRAW100::tStatus2& status) override;
    void locatePowerupField(int kind, uint32_t port, uint32_t* offset, uint32_t* size,
                            nQVTRAW100::tStatus2& status) override;
    uint32_t getFieldOffset(uint32_t fieldId, nQVTRAW100::tStatus2& status) override;
    void locatePortField(uint32_t index, uint32_t subIndex, uint32_t* offset, uint32_t* size,
                         nQVTRAW100::tStatus2& status) override;
    uint32_t getFieldSize(uint32_t fieldId, nQVTRAW100::tStatus2& status) override;
    uint32_t auxiliaryQuery6(uint32_t value, nQVTRAW100::tStatus2& status, uint32_t further0,
                             uint32_t further1) override;
    uint32_t auxiliaryQuery7(uint32_t value, nQVTRAW100::tStatus2& status, uint32_t further0,
                             uint32_t further1) override;
    uint32_t getKey2Value(nQVTRAW100::tStatus2& status) override;
    uint32_t getByteOrder() override { return 1; }
    void auxiliaryOperation8(uint32_t value, nQVTRAW100::tStatus2& status, uint32_t further0,
                             uint32_t further1) override;

    // The block offsets as loaded, by the key that names them.
    uint32_t getBlock(uint16_t key) const;

private:
    // A lookup on a real board needs the block offsets of a successful load.
    bool usable(nQVTRAW100::tStatus2& status) const;

    iBaseEEPROM* image_;
    const nQVMERLR100::tDeviceIdentity* identity_;
    uint32_t key2Value_ = 0;
    uint32_t block16_ = 0;
    uint32_t block17_ = 0;
    uint32_t block32_ = 0;
    uint32_t block33_ = 0;
    uint32_t block18_ = 0;
    uint32_t block34_ = 0;
    const nQVMERLR100::tBoardDescriptor* row_;
    bool loaded_ = false;
};

} // namespace nQVMERLP100

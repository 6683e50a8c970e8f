#pragma once
// The device-specific node of the board EEPROM: a key/value table, protected
// by a CRC, that tells where the driver's own data lie. The constructor checks
// the node; the lookups read through the image.

#include "qvrufp/eeprom/iBaseEEPROM.h"
#include "qvrufr/vor3/tBoardDescriptor.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLP100 {

class tVOR3EEPROMDeviceSpecificNode {
public:
    // Opens the image for reading and leaves it open: the caller closes.
    tVOR3EEPROMDeviceSpecificNode(uint32_t nodeOffset, iBaseEEPROM* image, const nQVMERLR100::tBoardDescriptor* row,
                                  nQVTRAW100::tStatus2& status);
    virtual ~tVOR3EEPROMDeviceSpecificNode() = default;
    tVOR3EEPROMDeviceSpecificNode(const tVOR3EEPROMDeviceSpecificNode&) = delete;
    tVOR3EEPROMDeviceSpecificNode& operator=(const tVOR3EEPROMDeviceSpecificNode&) = delete;

    // The value of the first entry with the key; 0xFFFF when there is none; 0
    // when the status is or becomes an error.
    uint32_t getValue(uint16_t key, nQVTRAW100::tStatus2& status);
    uint32_t readEntry(uint32_t offset, nQVTRAW100::tStatus2& status);
    uint32_t readU32(uint32_t offset, nQVTRAW100::tStatus2& status);
    uint16_t readU16(uint32_t offset, nQVTRAW100::tStatus2& status);

    uint32_t getNodeOffset() const { return nodeOffset_; }
    uint32_t getEntryAreaLength() const { return entryAreaLength_; }
    uint32_t getEntryAreaStart() const { return entryAreaStart_; }
    uint32_t getEntryWidth() const { return entryWidth_; }

private:
    void check(const nQVMERLR100::tBoardDescriptor* row, nQVTRAW100::tStatus2& status);

    uint32_t nodeOffset_;
    iBaseEEPROM* image_;
    uint32_t entryAreaLength_ = 0;
    uint32_t entryAreaStart_ = 0;
    uint32_t entryWidth_ = 0;
};

} // namespace nQVMERLP100

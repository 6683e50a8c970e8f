#pragma once
// The constant row of one board: everything that differs between the boards
// and that the driver needs before it touches hardware. Rows and the records
// they point to are shared and never written. Fields the driver does not read
// are carried unchanged.

#include "qvrufr/vor3/tDigitalCapabilities.h"
#include "qvrufr/vor3/tEEPROMDescriptor.h"
#include "qvrufr/vor3/tRoutingDescriptor.h"
#include "qvrufr/vor3/tVariantDescriptor.h"

#include <cstdint>

namespace nQVMERLR100 {

struct tRegionTableDescriptor;

// Carried unchanged; the driver does not read it.
struct tBoardExtraRecord {
    uint64_t first;
    uint32_t second;
    uint32_t third;
};

struct tBoardDescriptor {
    const char* name;
    uint32_t boardKey;   // (PCI subsystem ID << 16) | PCI device ID
    char familyTag[12];  // no terminator
    uint32_t openValue0;
    uint32_t openValue1;
    const char* helpTopic;
    const tBoardExtraRecord* extraRecord;
    const void* further0[3];
    const tDigitalCapabilities* digitalCapabilities;
    const tEEPROMDescriptor* eepromDescriptor;   // null: the board has no EEPROM
    // Non-null switches on the EEPROM image's CRC regions.
    const tRegionTableDescriptor* regionTableDescriptor;
    const tRoutingDescriptor* routingDescriptor;
    const void* further1[8];
    const tVariantDescriptor* variantDescriptor;
    const void* further2;
    uint32_t openValue2;
    char tag[4];         // no terminator
    uint32_t openValue3;
    const char* nameAgain;
    const void* further3[2];
};

} // namespace nQVMERLR100

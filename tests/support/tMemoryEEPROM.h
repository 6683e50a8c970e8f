#pragma once
// A board EEPROM over plain memory in place of the SPI chip: the device half
// of the EEPROM image, with the modes, fetch, write-through, commit and reload
// of the real device, a log of what reached the "chip", and failures on
// demand. It lets the image, node and content-map code run without the bus.

#include "qvrufp/vor3/eeprom/tBaseVOR3EEPROM.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nTestSupport {

class tMemoryEEPROM : public nQVMERLP100::iMemoryCommitStrategy, public nQVMERLP100::tBaseVOR3EEPROM {
public:
    tMemoryEEPROM(const nQVMERLR100::tBoardDescriptor* row, const nQVMERLR100::tDeviceIdentity* identity,
                  std::vector<uint8_t> content, nQVTRAW100::tStatus2& status);
    ~tMemoryEEPROM() override;

    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override;
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override;

    void commitBytes(const uint8_t* first, const uint8_t* end, uint32_t offset, uint32_t count,
                     nQVTRAW100::tStatus2& status) override;
    void load(nQVTRAW100::tStatus2& status) override;
    void read(uint32_t offset, uint32_t count, uint8_t* buffer, nQVTRAW100::tStatus2& status, int byteOrder) override;
    void write(uint32_t offset, uint32_t count, uint8_t* buffer, nQVTRAW100::tStatus2& status, int byteOrder) override;
    void reload(nQVTRAW100::tStatus2& status) override;
    void commit(nQVTRAW100::tStatus2& status) override;
    void openForReading(nQVTRAW100::tStatus2& status) override;
    void openForWriting(nQVTRAW100::tStatus2& status) override;
    void close(nQVTRAW100::tStatus2& status) override;
    void verifyRegionCRCs(nQVTRAW100::tStatus2& status) override;
    void fetch(uint32_t offset, uint32_t count, nQVTRAW100::tStatus2& status);

    // Test view of the image.
    using tBaseVOR3EEPROM::image;

    std::vector<uint8_t> chip;
    // Offsets of the bytes written to the chip, in order.
    std::vector<uint32_t> chipWrites;
    // Bytes read from the chip.
    uint64_t chipReads = 0;
    uint32_t opens = 0;
    uint32_t closes = 0;
    // Failures on demand: the open for reading reports this code; the chip
    // refuses byte writes after this many more.
    int32_t failOpenForReading = 0;
    int64_t writesBeforeFailure = -1;
};

} // namespace nTestSupport

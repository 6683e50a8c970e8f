#pragma once
// The board EEPROM as the rest of the driver sees it: typed reads and writes
// of stored settings, located by the content map and moved by the EEPROM
// image. It knows no layout of its own.
//
// Users bracket every use: open for reading or writing, the accesses, a
// commit after image writes, and a close on a fresh status merged into theirs.

#include "nQVVNT100/tObject.h"
#include "qvrufp/eeprom/iBaseEEPROM.h"
#include "qvrufp/eeprom/iEEPROMContentMap.h"
#include "qvtraw/tReportSite.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLP100 {

class tEEPROM {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLP100::tEEPROM"};

    // Neither is owned: the device object owns both.
    tEEPROM(iEEPROMContentMap* contentMap, iBaseEEPROM* image) : contentMap_(contentMap), image_(image) {}
    virtual void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) { return &id == &___classID ? this : nullptr; }
    virtual const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const
    {
        return &id == &___classID ? this : nullptr;
    }
    virtual ~tEEPROM() = default;
    tEEPROM(const tEEPROM&) = delete;
    tEEPROM& operator=(const tEEPROM&) = delete;

    // Loads the content map and takes its byte order; initialised even when
    // the load failed: users look at the status.
    virtual void initialize(nQVTRAW100::tStatus2& status);
    uint32_t isInitialized() const { return initialized_; }
    uint32_t getByteOrder() const { return byteOrder_; }

    void openForReading(nQVTRAW100::tStatus2& status);
    void openForWriting(nQVTRAW100::tStatus2& status);
    void close(nQVTRAW100::tStatus2& status);
    void commit(nQVTRAW100::tStatus2& status);
    void reload(nQVTRAW100::tStatus2& status);

    // Raw accesses at the caller's offset.
    void writeToDevice(uint32_t offset, uint8_t* buffer, uint32_t count, nQVTRAW100::tStatus2& status);
    void writeToImage(uint32_t offset, uint8_t* buffer, uint32_t count, nQVTRAW100::tStatus2& status);
    void readFromDevice(uint32_t offset, uint8_t* buffer, uint32_t count, nQVTRAW100::tStatus2& status);
    void readFromImage(uint32_t offset, uint8_t* buffer, uint32_t count, nQVTRAW100::tStatus2& status);
    // Elements one after another, each reversed on its own.
    void readArrayFromImage(uint32_t offset, uint8_t* buffer, uint32_t elementSize, uint32_t elementCount,
                            nQVTRAW100::tStatus2& status);

    // Content-map forwarders.
    void selectField(uint32_t fieldId, nQVTRAW100::tStatus2& status);
    uint32_t getSelectedField(nQVTRAW100::tStatus2& status);
    uint32_t getFieldSize(uint32_t fieldId, nQVTRAW100::tStatus2& status);
    uint32_t getFieldOffset(uint32_t fieldId, nQVTRAW100::tStatus2& status);
    uint32_t auxiliaryQuery6(uint32_t value, nQVTRAW100::tStatus2& status, uint32_t further0, uint32_t further1);
    uint32_t auxiliaryQuery7(uint32_t value, nQVTRAW100::tStatus2& status, uint32_t further0, uint32_t further1);
    void auxiliaryOperation1(uint32_t first, uint32_t second, nQVTRAW100::tStatus2& status);
    void auxiliaryOperation2(uint32_t first, uint32_t second, nQVTRAW100::tStatus2& status);
    uint32_t auxiliaryQuery3(nQVTRAW100::tStatus2& status);
    void auxiliaryOperation8(uint32_t value, nQVTRAW100::tStatus2& status, uint32_t further0, uint32_t further1);

    // Typed field accesses: the byte count must equal the located size.
    void readField(uint32_t fieldId, uint8_t* buffer, uint32_t count, nQVTRAW100::tStatus2& status);
    void readFieldFromDevice(uint32_t fieldId, uint8_t* buffer, uint32_t count, nQVTRAW100::tStatus2& status);
    void writeField(uint32_t fieldId, uint8_t* buffer, uint32_t count, nQVTRAW100::tStatus2& status);
    void writeFieldToDevice(uint32_t fieldId, uint8_t* buffer, uint32_t count, nQVTRAW100::tStatus2& status);
    void readPortField(uint32_t index, uint32_t subIndex, uint8_t* buffer, uint32_t count,
                       nQVTRAW100::tStatus2& status);
    void readPortFieldFromDevice(uint32_t index, uint32_t subIndex, uint8_t* buffer, uint32_t count,
                                 nQVTRAW100::tStatus2& status);
    void writePortField(uint32_t index, uint32_t subIndex, uint8_t* buffer, uint32_t count,
                        nQVTRAW100::tStatus2& status);
    void writePortFieldToDevice(uint32_t index, uint32_t subIndex, uint8_t* buffer, uint32_t count,
                                nQVTRAW100::tStatus2& status);
    void readPowerupField(int kind, uint32_t index, uint8_t* buffer, uint32_t count, nQVTRAW100::tStatus2& status);
    void readPowerupFieldFromDevice(int kind, uint32_t index, uint8_t* buffer, uint32_t count,
                                    nQVTRAW100::tStatus2& status);
    void writePowerupField(int kind, uint32_t index, uint8_t* buffer, uint32_t count, nQVTRAW100::tStatus2& status);
    void writePowerupFieldToDevice(int kind, uint32_t index, uint8_t* buffer, uint32_t count,
                                   nQVTRAW100::tStatus2& status);

    // Word arrays: unsigned words are read from the chip, signed ones from
    // the image; both word types are written through to the chip.
    void readWords(uint32_t fieldId, uint16_t* words, uint32_t byteCount, nQVTRAW100::tStatus2& status);
    void readWords(uint32_t fieldId, int16_t* words, uint32_t byteCount, nQVTRAW100::tStatus2& status);
    void writeWords(uint32_t fieldId, const uint16_t* words, uint32_t byteCount, nQVTRAW100::tStatus2& status);
    void writeWords(uint32_t fieldId, const int16_t* words, uint32_t byteCount, nQVTRAW100::tStatus2& status);

    void copyField(nQVTRAW100::tStatus2& status);

private:
    enum class tTarget { image, device };
    enum class tLookup { field, port, powerup };
    struct tLookupArguments {
        tLookup lookup;
        uint32_t first;
        uint32_t second;
    };

    bool ready(nQVTRAW100::tStatus2& status, const nQVTRAW100::tReportSite& site, bool needsMap, bool needsImage);
    void fieldAccess(const tLookupArguments& lookup, bool write, tTarget target, uint8_t* buffer, uint32_t count,
                     nQVTRAW100::tStatus2& status, const nQVTRAW100::tReportSite& missing,
                     const nQVTRAW100::tReportSite& badCount);
    // The place of a word field that a move of byteCount bytes fits; false
    // (reported at missing or badCount) when the move cannot run.
    bool locateWords(uint32_t fieldId, uint32_t byteCount, uint32_t& offset, uint32_t& size,
                     nQVTRAW100::tStatus2& status, const nQVTRAW100::tReportSite& missing,
                     const nQVTRAW100::tReportSite& badCount);
    // Where word j of the field lies: in a byte-swapped image the words run
    // from the field's end.
    uint32_t wordPosition(uint32_t offset, uint32_t size, uint32_t j) const;
    void readWordBytes(uint32_t fieldId, uint8_t* words, uint32_t byteCount, tTarget target,
                       nQVTRAW100::tStatus2& status, const nQVTRAW100::tReportSite& missing,
                       const nQVTRAW100::tReportSite& badCount);
    void writeWordBytes(uint32_t fieldId, const uint8_t* words, uint32_t byteCount, nQVTRAW100::tStatus2& status,
                        const nQVTRAW100::tReportSite& missing, const nQVTRAW100::tReportSite& badCount);

    iEEPROMContentMap* contentMap_;
    iBaseEEPROM* image_;
    uint32_t byteOrder_ = 0;
    uint32_t initialized_ = 0;
};

} // namespace nQVMERLP100

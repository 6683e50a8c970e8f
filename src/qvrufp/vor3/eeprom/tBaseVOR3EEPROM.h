#pragma once
// The board-independent half of the EEPROM of a board with VOR3 controllers:
// the in-memory image of the whole EEPROM, typed image reads and writes, the
// device-specific node found at load, and the three CRC-protected regions on
// boards that enable them. The device half moves bytes between image and chip
// and decides when CRCs are written; it is the commit strategy the image
// hands its changed bytes to.

#include "qvrufp/eeprom/iBaseEEPROM.h"
#include "qvrufp/eeprom/iMemoryCommitStrategy.h"
#include "qvrufp/tMemoryCache.h"
#include "qvrufp/vor3/eeprom/tVOR3EEPROMDeviceSpecificNode.h"
#include "qvrufr/vor3/tBoardDescriptor.h"
#include "qvrufr/vor3/tDeviceIdentity.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLP100 {

class tBaseVOR3EEPROM : public virtual iBaseEEPROM {
public:
    // Region types.
    static constexpr int kRegion0 = 0;
    static constexpr int kRegion1 = 1;
    static constexpr int kRegion2 = 2;
    // Access modes.
    static constexpr uint32_t kModeRead = 0;
    static constexpr uint32_t kModeWrite = 1;
    static constexpr uint32_t kModeClosed = 2;
    // Region CRC mismatch warnings.
    static constexpr int32_t kRegion1CRCMismatch = 200046;
    static constexpr int32_t kRegion0CRCMismatch = 200047;
    static constexpr int32_t kRegion2CRCMismatch = 200054;

    tBaseVOR3EEPROM(const nQVMERLR100::tBoardDescriptor* row, const nQVMERLR100::tDeviceIdentity* identity,
                    uint32_t size, uint8_t fill, nQVTRAW100::tStatus2& status);
    ~tBaseVOR3EEPROM() override;
    tBaseVOR3EEPROM(const tBaseVOR3EEPROM&) = delete;
    tBaseVOR3EEPROM& operator=(const tBaseVOR3EEPROM&) = delete;

    void readValue(uint32_t offset, uint32_t count, uint8_t* buffer, nQVTRAW100::tStatus2& status,
                   int byteOrder) override;
    void writeValue(uint32_t offset, uint32_t count, uint8_t* buffer, nQVTRAW100::tStatus2& status,
                    int byteOrder) override;

    // Finds and checks the device-specific node, then locates the regions.
    virtual void load(nQVTRAW100::tStatus2& status);
    virtual void verifyRegionCRCs(nQVTRAW100::tStatus2& status) = 0;

    uint32_t computeCRC(int regionType, nQVTRAW100::tStatus2& status);
    uint32_t crcPosition(int regionType, nQVTRAW100::tStatus2& status);
    void checkCRC(int regionType, nQVTRAW100::tStatus2& status);
    void checkRegionCRCsInRange(uint32_t offset, uint32_t count, nQVTRAW100::tStatus2& status);
    // Writes the region's CRC into the image and hands it to the strategy
    // when its bytes changed.
    void updateRegionCRC(int regionType, iMemoryCommitStrategy& strategy, nQVTRAW100::tStatus2& status);
    void updateRegionCRCsInRange(uint32_t offset, uint32_t count, iMemoryCommitStrategy& strategy,
                                 nQVTRAW100::tStatus2& status);

    uint32_t getRegionStart(int regionType, nQVTRAW100::tStatus2& status) const;
    uint32_t getRegionSize(int regionType, nQVTRAW100::tStatus2& status) const;
    tVOR3EEPROMDeviceSpecificNode* getDeviceSpecificNode(nQVTRAW100::tStatus2& status) const;
    void reverseBytes(uint8_t* buffer, uint32_t count, nQVTRAW100::tStatus2& status, int byteOrder) const;

    bool regionsEnabled() const;
    uint32_t getAccessMode() const { return accessMode_; }
    uint32_t getSize() const { return size_; }

protected:
    bool isSimulated() const { return identity_ != nullptr && identity_->isSimulated() != 0; }
    tMemoryCache& image() { return image_; }
    const nQVMERLR100::tBoardDescriptor* boardRow() const { return row_; }
    void setAccessMode(uint32_t mode) { accessMode_ = mode; }
    void setRegionsValid(uint32_t valid) { regionsValid_ = valid; }
    uint32_t getRegionsValid() const { return regionsValid_; }
    uint32_t region1Size() const { return regionSize_[kRegion1]; }

    // Before any device access: the count bytes from offset must lie inside
    // the EEPROM, tested without wrap-around; the image's code otherwise.
    bool checkDeviceRange(uint32_t offset, uint32_t count, nQVTRAW100::tStatus2& status) const;

private:
    static bool swapsBytes(int byteOrder) { return byteOrder != 1 && byteOrder != 2; }
    static void reverse(uint8_t* buffer, uint32_t count);
    void locateRegions(nQVTRAW100::tStatus2& status);
    void refuseRegions();
    bool rangeTouchesRegion(uint32_t offset, uint32_t count, int regionType) const;

    const nQVMERLR100::tBoardDescriptor* row_;
    const nQVMERLR100::tDeviceIdentity* identity_;
    uint32_t size_;
    tMemoryCache image_;
    uint32_t region1HeaderOffset_ = 0;
    uint32_t regionStart_[3] = {};
    uint32_t regionSize_[3] = {};
    uint32_t regionsValid_ = 0;
    uint32_t accessMode_ = kModeClosed;
    tVOR3EEPROMDeviceSpecificNode* node_ = nullptr;
    // Set when the regions the node names do not fit the EEPROM.
    bool regionsRefused_ = false;
};

} // namespace nQVMERLP100

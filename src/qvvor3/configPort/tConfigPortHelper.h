#pragma once
// The one object per board that owns the bridge's configuration ports: the
// block map, the five protocol views of every port, and the memory windows
// that map a run of the bridge's register space onto a port. It hands a port
// out in one mode at a time (parallel, FPGA and I2C to one port at a time,
// SPI to one port when asked for exclusively), opens and closes windows with
// a first fit over 256-byte pages, runs I2C register transfers and FPGA
// loads, and puts the four registers of port 0 back as it found them.
//
// Every operation runs under the helper's recursive lock, polls included;
// the maps and window accessors it lends out take no lock.

#include "qvmirl/protons/Hollin/tHollinBridgeRegisters.h"
#include "qvmirl/quarks/synchronization/tMIRLMutex.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/configPort/tHollinConfigPort.h"
#include "qvvor3/configPort/tHollinConfigPortBitBanging.h"
#include "qvvor3/configPort/tHollinConfigPortFPGA.h"
#include "qvvor3/configPort/tHollinConfigPortI2C.h"
#include "qvvor3/configPort/tHollinConfigPortParallel.h"
#include "qvvor3/configPort/tHollinConfigPortSPI.h"
#include "qvvor3/iVOR3BusAccessor.h"

#include <cstdint>

namespace nQVVOR3100 {

class tConfigPortHelper {
public:
    using tBridgeRegisters = nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters;

    static constexpr uint8_t kNoOwner = 0xFF;
    static constexpr uint32_t kPageSize = 256;

    // The bus object passes its BAR base, its bridge register object, the
    // region start 0x5000 and, as the region end, the controllers' offset.
    tConfigPortHelper(uint64_t barBase, tBridgeRegisters* bridgeRegisters, uint32_t windowRegionStart,
                      uint32_t windowRegionEnd, nQVTRAW100::tStatus2* status);
    ~tConfigPortHelper();
    tConfigPortHelper(const tConfigPortHelper&) = delete;
    tConfigPortHelper& operator=(const tConfigPortHelper&) = delete;

    // What an acquire returns is lent: it lives as long as the helper.
    tHollinConfigPortParallel* acquireParallelPort(uint8_t port, nQVTRAW100::tStatus2* status);
    tHollinConfigPortSPI* acquireSPIPort(uint8_t port, bool exclusive, nQVTRAW100::tStatus2* status);
    tHollinConfigPortBitBanging* acquireBitBangingPort(uint8_t port, nQVTRAW100::tStatus2* status);
    tHollinConfigPortFPGA* acquireFPGAPort(uint8_t port, nQVTRAW100::tStatus2* status);
    tHollinConfigPortI2C* acquireI2CPort(uint8_t port, nQVTRAW100::tStatus2* status);
    void releasePort(uint8_t port, nQVTRAW100::tStatus2* status);

    // The accessor lives until the window is closed.
    iVOR3BusAccessor* openMemoryWindow(uint8_t port, uint32_t byteCount, nQVTRAW100::tStatus2* status,
                                       uint32_t minimumAddress);
    void closeMemoryWindow(uint8_t port, nQVTRAW100::tStatus2* status);
    void setMemoryWindowTarget(uint8_t port, uint32_t target, nQVTRAW100::tStatus2* status);

    void writeFPGAData(uint8_t port, uint64_t value, nQVTRAW100::tStatus2* status);
    void loadFPGA(uint8_t port, uint32_t serial, uint32_t byteCount, nQVTRAW100::tStatus2* status);

    // device: the address byte as it goes on the bus (bit 0 clear); register:
    // its low 8 bits are sent.
    void i2cWriteRegister8(uint32_t port, uint32_t device, uint32_t reg, uint8_t value, nQVTRAW100::tStatus2* status);
    void i2cWriteRegister16(uint32_t port, uint32_t device, uint32_t reg, uint32_t value, nQVTRAW100::tStatus2* status);
    uint8_t i2cReadRegister8(uint32_t port, uint32_t device, uint32_t reg, nQVTRAW100::tStatus2* status);
    // The first byte received is the high byte.
    uint16_t i2cReadRegister16(uint32_t port, uint32_t device, uint32_t reg, nQVTRAW100::tStatus2* status);

    // One I2C byte written, and the wait for the engine; the caller holds the lock.
    void _i2cWriteCommand(uint32_t byte, nQVTRAW100::tStatus2& status);
    void _i2cWaitForNotBusy(nQVTRAW100::tStatus2& status);

    // 0 on a helper whose construction failed.
    uint8_t getPortCount() const { return portCount_; }
    tHollinConfigPort* getBlockMap() const { return blockMap_; }

private:
    enum class tMode : uint8_t { parallel, fpga, spi, i2c, bitBanging };

    bool acquire(uint8_t port, tMode mode, bool exclusive, uint32_t refusalLine, nQVTRAW100::tStatus2* status);
    uint8_t* ownerOf(tMode mode);
    bool isI2COwner(uint32_t port) const { return port < portCount_ && i2cOwner_ == port; }
    bool isFPGAOwner(uint8_t port) const { return port < portCount_ && fpgaOwner_ == port; }
    void i2cSendAddressAndRegister(uint32_t device, uint32_t reg, nQVTRAW100::tStatus2& status);
    void i2cReadStep(uint32_t command, nQVTRAW100::tStatus2& status);
    void waitForI2CNotBusy(nQVTRAW100::tStatus2& status);
    bool refuseI2CStepWithoutPorts(nQVTRAW100::tStatus2& status) const;

    uint32_t readBridge(uint32_t offset) const;
    void writeBridge(uint32_t offset, uint32_t value) const;

    uint32_t saved_[4] = {};
    bool savedRead_ = false;
    uint64_t barBase_;
    tBridgeRegisters* bridgeRegisters_;
    uint32_t regionStart_;
    uint32_t regionEnd_;
    uint32_t pageCount_ = 0;
    uint32_t* pageTable_ = nullptr;
    iVOR3BusAccessor* blockAccessor_ = nullptr;
    tHollinConfigPort* blockMap_ = nullptr;
    uint8_t portSlots_ = 0;   // entries of the per-port tables
    uint8_t portCount_ = 0;   // ports served: 0 until construction has completed
    uint32_t* inUse_ = nullptr;
    uint8_t parallelOwner_ = kNoOwner;
    uint8_t i2cOwner_ = kNoOwner;
    uint8_t fpgaOwner_ = kNoOwner;
    uint8_t spiOwner_ = kNoOwner;
    iVOR3BusAccessor** portAccessors_ = nullptr;
    tHollinConfigPortBitBanging** bitBangingMaps_ = nullptr;
    tHollinConfigPortSPI** spiMaps_ = nullptr;
    tHollinConfigPortParallel** parallelMaps_ = nullptr;
    tHollinConfigPortI2C** i2cMaps_ = nullptr;
    tHollinConfigPortFPGA** fpgaMaps_ = nullptr;
    iVOR3BusAccessor** windowAccessors_ = nullptr;
    tMIRLMutex* lock_ = nullptr;
};

} // namespace nQVVOR3100

#pragma once
// The board EEPROM behind configuration port 0 of the bridge: a serial
// EEPROM of 0x800 bytes reached through a memory window onto the port, the
// port's SPI registers choosing which instruction each window access sends.
// In the read mode a window read sends the read-data instruction with the
// 16-bit address and answers the byte; in the write mode it sends the
// read-status instruction and answers the status register. A byte write is a
// write enable alone, then the write-data instruction with address and byte,
// each followed by polling the status until the chip's write is done.
//
// Users bracket every use: open for reading or writing, reads or writes, a
// commit after image writes, and a close on a scratch status merged into
// theirs. The mode is the state: closed, read or write; switching between
// read and write reprograms the registers and keeps the port and window.
//
// Several users share one EEPROM (the EEPROM pool's holder, the tristate and
// power-up primitives), so a bracket is exclusive: the thread whose open
// left the closed mode holds the object's recursive lock until its close,
// and another thread's open, or any other operation, waits for that close.

#include "qvrufp/eeprom/iMemoryCommitStrategy.h"
#include "qvrufp/vor3/eeprom/tBaseVOR3EEPROM.h"
#include "qvrufr/vor3/tBoardDescriptor.h"
#include "qvrufr/vor3/tDeviceIdentity.h"
#include "qvmirl/quarks/synchronization/tMIRLMutex.h"
#include "qvmirl/quarks/tStatus.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/configPort/tConfigPortHelper.h"
#include "qvvor3/configPort/tHollinConfigPortSPI.h"
#include "qvvor3/iVOR3BusAccessor.h"

#include <cstdint>

namespace nQVMERLP100 {

class tHollinVOR3EEPROM : public iMemoryCommitStrategy, public tBaseVOR3EEPROM {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLP100::tHollinVOR3EEPROM"};

    // The chip's instructions and its status bit.
    static constexpr uint8_t kReadData = 0x03;
    static constexpr uint8_t kWriteData = 0x02;
    static constexpr uint8_t kWriteEnable = 0x06;
    static constexpr uint8_t kReadStatus = 0x05;
    static constexpr uint8_t kWriteInProgress = 0x01;
    // Pauses of one unit a byte write may wait for the chip.
    static constexpr uint32_t kMaxBusyPauses = 51;
    static constexpr uint8_t kPort = 0;

    // The helper is the bus object's and outlives this object.
    tHollinVOR3EEPROM(nQVVOR3100::tConfigPortHelper* helper, const nQVMERLR100::tBoardDescriptor* row,
                      const nQVMERLR100::tDeviceIdentity* identity, uint32_t size, uint8_t fill,
                      nQVTRAW100::tStatus2& status);
    // An EEPROM still open is closed: its window and port go back to the helper.
    ~tHollinVOR3EEPROM() override;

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
    // Device bytes into the image; the fetched range counts as unchanged.
    virtual void fetch(uint32_t offset, uint32_t count, nQVTRAW100::tStatus2& status);

    void openPort(nQVTRAW100::tStatus2& status);
    // Only after hasWindow(): the window's byte at the offset.
    uint8_t readByte(uint32_t offset);
    void writeByte(uint32_t offset, uint8_t value, nQVTRAW100::tStatus2& status);
    void waitWhileBusy(nQVTRAW100::tStatus2& status);
    void pause(uint32_t units);

    bool hasHelper() const { return helper_ != nullptr; }

private:
    // The bracket: taken by an open before it looks at the mode, kept when
    // the open left the closed mode, given back by the close that enters it.
    void enterOperation() { lock_.acquire(); }
    void leaveOpen(bool wasClosed);
    void leaveOperation() { lock_.release(); }
    void openForReadingLocked(nQVTRAW100::tStatus2& status);
    void openForWritingLocked(nQVTRAW100::tStatus2& status);
    void closeLocked(nQVTRAW100::tStatus2& status);

    // Reports the missing window when the device cannot be reached.
    bool windowReady(nQVTRAW100::tStatus2& status) const;

    nQVVOR3100::tConfigPortHelper* helper_;
    nQVVOR3100::tHollinConfigPortSPI* spiPort_ = nullptr;
    nQVVOR3100::iVOR3BusAccessor* window_ = nullptr;
    // Port 0 is held from a successful acquire to its release.
    bool portHeld_ = false;
    nQVMIRLS100::tStatus lockStatus_ = nQVMIRLS100::makeShortStatus();
    nQVVOR3100::tMIRLMutex lock_{lockStatus_};
};

} // namespace nQVMERLP100

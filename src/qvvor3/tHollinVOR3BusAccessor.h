#pragma once
// The bus accessor over one window of the board's mapped register space: one
// bus access per read or write, no status test, no range test, no lock. Its
// spin lock is for the interrupt dispatchers alone.

#include "qvvor3/iVOR3BusAccessor.h"

#include "nQVRSK/nQVRSK.h"

namespace nQVVOR3100 {

class tHollinVOR3BusAccessor final : public iVOR3BusAccessor {
public:
    tHollinVOR3BusAccessor(uint64_t base, uint64_t size, uint32_t flushOffset, nQVTRAW100::tStatus2& status);
    ~tHollinVOR3BusAccessor() override;
    tHollinVOR3BusAccessor(const tHollinVOR3BusAccessor&) = delete;
    tHollinVOR3BusAccessor& operator=(const tHollinVOR3BusAccessor&) = delete;

    uint8_t read8(uint64_t offset, nQVTRAW100::tStatus2*) override { return nQVRSK100_memoryRead8(at(offset)); }
    uint16_t read16(uint64_t offset, nQVTRAW100::tStatus2*) override { return nQVRSK100_memoryRead16(at(offset)); }
    uint32_t read32(uint64_t offset, nQVTRAW100::tStatus2*) override { return nQVRSK100_memoryRead32(at(offset)); }
    uint64_t read64(uint64_t offset, nQVTRAW100::tStatus2* status) override;
    void write8(uint64_t offset, uint8_t value, nQVTRAW100::tStatus2*) override
    {
        nQVRSK100_memoryWrite8(at(offset), value);
    }
    void write16(uint64_t offset, uint16_t value, nQVTRAW100::tStatus2*) override
    {
        nQVRSK100_memoryWrite16(at(offset), value);
    }
    void write32(uint64_t offset, uint32_t value, nQVTRAW100::tStatus2*) override
    {
        nQVRSK100_memoryWrite32(at(offset), value);
    }
    void write64(uint64_t offset, uint64_t value, nQVTRAW100::tStatus2* status) override;
    void runAtomically(iAccessorAtomicOperation& operation, nQVTRAW100::tStatus2* status) override;
    bool lock(nQVTRAW100::tStatus2& status) override;
    void unlock(nQVTRAW100::tStatus2& status) override;
    uint32_t flush(nQVTRAW100::tStatus2* status) override { return read32(flushOffset_, status); }

    uint64_t base() const { return base_; }
    uint64_t size() const { return size_; }
    uint32_t flushOffset() const { return flushOffset_; }
    bool usable() const { return lockCell_ != nullptr && *lockCell_ != nullptr; }

private:
    volatile void* at(uint64_t offset) const { return reinterpret_cast<volatile void*>(base_ + offset); }

    uint64_t base_;
    uint64_t size_;   // kept for the record; no access is compared with it
    uint32_t flushOffset_;
    void** lockCell_ = nullptr;
};

} // namespace nQVVOR3100

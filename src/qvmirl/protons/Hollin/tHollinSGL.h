#pragma once
// A chain of chunky links for a bridge DMA channel. Each link is a small block
// of DMA-able memory: a 16-byte header that points to the next link, then
// descriptors back to back. An address descriptor (16 bytes: count, 0, bus
// address) moves a stretch of a buffer; an immediate write (8 bytes: value,
// then offset with its marker and size code) writes a chip register on the
// way. The list appends descriptors, opens links as they fill, rebalances so
// that the last link of a ring is not nearly empty, closes the chain as a
// ring or a line, writes the headers and makes the memory visible to the
// device.

#include "qvmirl/protons/Hollin/tHollinSGLChunkyLink.h"
#include "qvmirl/protons/dma/tDMAConfiguration.h"
#include "qvmirl/protons/dma/tDMAMapCore.h"
#include "qvmirl/quarks/tStatus.h"

#include <cstdint>

namespace nQVMERLR100::nQVMIRL000 {

class tHollinSGL {
public:
    static constexpr uint32_t kHeaderBytes = 16;
    static constexpr uint32_t kAddressDescriptorBytes = 16;
    static constexpr uint32_t kImmediateWriteBytes = 8;
    static constexpr uint32_t kLastLinkFlag = 0x80000000;
    static constexpr uint32_t kSecondOfTwoFlag = 0x40000000;

    // Where the links live. Each link takes a whole number of 512-byte steps.
    class tLinkMemory {
    public:
        virtual ~tLinkMemory() = default;
        virtual void consume(uint64_t bytes) = 0;
        virtual void commit() = 0;
        virtual void reset() = 0;

        uint64_t cursor() const { return cursor_; }
        uint64_t busAddress() const { return busAddress_; }
        uint64_t size() const { return size_; }
        unsigned char* kernelAddress() const { return kernelAddress_; }
        tLinkMemory* older = nullptr; // the list runs newest first

    protected:
        uint64_t cursor_ = 0;
        uint64_t busAddress_ = 0;
        uint64_t size_ = 0;
        unsigned char* kernelAddress_ = nullptr;
    };
    class tDMALinkMemory;

    struct tLinkDescriptor {
        uint64_t address;
        uint32_t byteCount;
    };
    struct tWrittenDescriptor {
        tHollinSGLChunkyLink* link;
        uint32_t offset;
    };

    tHollinSGL() = default;
    virtual ~tHollinSGL();
    tHollinSGL(const tHollinSGL&) = delete;
    tHollinSGL& operator=(const tHollinSGL&) = delete;

    void initialize(tDMAConfiguration* configuration, uint32_t linkSize, nQVMIRLS100::tStatus& status);
    virtual tLinkMemory* allocateLinkMemory(nQVMIRLS100::tStatus& status);

    void appendAddress(uint64_t busAddress, uint32_t byteCount, nQVMIRLS100::tStatus& status, bool newLink);
    // Width index: 0 and 3 are 32 bits, 1 is 8 bits, 2 is 16 bits.
    tWrittenDescriptor appendImmediateWrite(uint32_t registerOffset, uint32_t value, uint32_t widthIndex,
                                            nQVMIRLS100::tStatus& status, bool newLink);
    void appendDMAMap(tDMAMapCore& map, nQVMIRLS100::tStatus& status);

    void finishCircular(nQVMIRLS100::tStatus& status);
    void finishLinear();
    void reset();

    uint64_t getFirstLinkAddress() const;
    uint32_t getFirstLinkSize() const;
    tLinkDescriptor getFirstLink() const;

    // For whoever walks the chain (the tests; a debugger).
    const tHollinSGLChunkyLink* firstLink() const { return first_; }
    const tHollinSGLChunkyLink* currentLink() const { return current_; }
    uint32_t linkSize() const { return linkSize_; }

private:
    tHollinSGLChunkyLink* allocateLink(nQVMIRLS100::tStatus& status);
    void freeLink(tHollinSGLChunkyLink* link);
    tWrittenDescriptor appendDescriptor(const unsigned char* descriptor, uint32_t bytes,
                                        nQVMIRLS100::tStatus& status, bool newLink);
    static uint32_t descriptorBytesAt(const tHollinSGLChunkyLink* link, uint32_t offset);
    static uint32_t boundaryAtOrAbove(const tHollinSGLChunkyLink* link, uint32_t offset);
    static uint32_t copyDescriptors(const tHollinSGLChunkyLink* source, uint32_t offset,
                                    tHollinSGLChunkyLink* destination, uint32_t maximumBytes);
    static void removeLeading(tHollinSGLChunkyLink* link, uint32_t bytes);
    void pull(tHollinSGLChunkyLink* link, uint32_t target);
    void fillForward(tHollinSGLChunkyLink* link, uint32_t target, const tHollinSGLChunkyLink* stop);
    uint32_t compact();
    void rebalance();
    void repeatSingleLink(nQVMIRLS100::tStatus& status);
    void writeHeadersAndCommit();
    void clear();

    uint32_t linkSize_ = 0;
    tHollinSGLChunkyLink* first_ = nullptr;
    tHollinSGLChunkyLink* current_ = nullptr;
    tDMAConfiguration* configuration_ = nullptr; // not owned
    tLinkMemory* linkMemory_ = nullptr;          // newest first
};

} // namespace nQVMERLR100::nQVMIRL000

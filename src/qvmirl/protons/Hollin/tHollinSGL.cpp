/*
 * Builds the chain of chunky links that a bridge DMA channel reads. Descriptors are appended to
 * current_, and allocateLink opens each new link at the newest link memory's cursor, taking fresh
 * memory when too little remains. Finishing packs and rebalances descriptors across links, points
 * the last header back at the first link or ends the chain there, writes every header and commits
 * each memory. initialize must come before any append; reset keeps the first link and its memory
 * for reuse, and clear drops everything.
 */
#include "qvmirl/protons/Hollin/tHollinSGL.h"
#include "qvmirl/protons/Hollin/tHollinSGLDMALinkMemory.h"

#include "nQVRSK/nQVRSK.h"
#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvmirl/quarks/tStatus.h"
#include "qvmirl/quarks/tStatus.h"
#include "qvtraw/statusCodes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace nQVMERLR100::nQVMIRL000 {

namespace {
// Each report below names this source and its own site, so a status shows which check failed.
constexpr const char* kSource = "qvmirl/protons/Hollin/tHollinSGL";
constexpr struct {
    nQVTRAW100::tReportSite noConfiguration{kSource, 79};
    nQVTRAW100::tReportSite linkRecord{kSource, 92};
    nQVTRAW100::tReportSite emptySegment{kSource, 137};
    nQVTRAW100::tReportSite badWidth{kSource, 167};
    nQVTRAW100::tReportSite offsetTooLarge{kSource, 171};
    nQVTRAW100::tReportSite linkTooSmall{kSource, 57};
} kSites;

// Every immediate write sets this bit in its second word, so that word is never zero;
// descriptorBytesAt relies on this to tell it from an address descriptor, whose second word is
// zero.
constexpr uint32_t kImmediateMarker = 0x80000000;
// The register offset must leave the marker and the size code alone.
constexpr uint32_t kLargestRegisterOffset = 0x07FFFFFF;
// With the 32-bit code, a write to offset 0x100 gets the second word 0x98000100.
constexpr uint32_t kSizeCode32 = 0x18000000;
constexpr uint32_t kSizeCode16 = 0x08000000;
constexpr uint32_t kSizeCode8 = 0;

// Descriptors are built in byte arrays and link memory is addressed by byte offset, so these go
// through memcpy in host byte order and need no alignment.
void store32(unsigned char* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }
void store64(unsigned char* at, uint64_t value) { std::memcpy(at, &value, sizeof value); }
uint32_t load32(const unsigned char* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Both counts include the 16-byte header, so a link holds descriptors only when its used bytes
// exceed 16.
uint32_t freeBytes(const tHollinSGLChunkyLink* link) { return link->capacity - link->usedBytes; }
bool holdsDescriptors(const tHollinSGLChunkyLink* link) { return link->usedBytes > tHollinSGL::kHeaderBytes; }
} // namespace

tHollinSGL::~tHollinSGL() { clear(); }

// A fatal status on entry changes nothing. Otherwise the old chain is released and the first link
// is opened at once, so after a success first_ and current_ are the same link. After a too-small
// size both stay null, and appends then report a missing configuration.
void tHollinSGL::initialize(tDMAConfiguration* configuration, uint32_t linkSize, nQVMIRLS100::tStatus& status)
{
    if (status.isFatal()) return;
    clear();
    configuration_ = configuration;
    linkSize_ = linkSize;
    // A link must hold its header and at least one descriptor of either kind.
    if (linkSize < kHeaderBytes + kAddressDescriptorBytes) {
        nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformBadArgument, kSites.linkTooSmall);
        return;
    }
    first_ = allocateLink(status);
}

// Virtual so that another kind of link memory can be supplied. Callers get either a ready memory
// or null with the failure in status, because a memory whose setup fails is deleted here.
tHollinSGL::tLinkMemory* tHollinSGL::allocateLinkMemory(nQVMIRLS100::tStatus& status)
{
    auto* memory = new (status) tDMALinkMemory(configuration_, status);
    if (memory == nullptr) return nullptr;
    memory->setup(linkSize_, status);
    if (status.isFatal()) {
        delete memory;
        return nullptr;
    }
    return memory;
}

// With 600-byte links and a 4096-byte first segment, links start at 0, 1024, 2048 and 3072. After
// the fourth the cursor is 4096, less than 600 bytes remain, and a fresh memory is pushed onto the
// newest-first list.
tHollinSGLChunkyLink* tHollinSGL::allocateLink(nQVMIRLS100::tStatus& status)
{
    if (status.isFatal()) return nullptr;
    if (configuration_ == nullptr) {
        nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformNoDMAConfiguration, kSites.noConfiguration);
        return nullptr;
    }
    tLinkMemory* memory = linkMemory_;
    // consume rounds the cursor up, so it can pass the size; the first test keeps the subtraction
    // from wrapping.
    if (memory == nullptr || memory->size() < memory->cursor() || memory->size() - memory->cursor() < linkSize_) {
        memory = allocateLinkMemory(status);
        if (memory == nullptr) return nullptr;
        memory->older = linkMemory_;
        linkMemory_ = memory;
    }

    void* record = nQVRSK100_malloc(sizeof(tHollinSGLChunkyLink));
    if (record == nullptr) {
        nQVMIRLS100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.linkRecord);
        return nullptr;
    }
    // The new link starts empty, with used bytes equal to the header, and follows the old current.
    // Its bus and kernel addresses are the same cursor offset into one memory.
    auto* link = new (record) tHollinSGLChunkyLink{kHeaderBytes, current_, nullptr,
                                                   memory->busAddress() + memory->cursor(), linkSize_,
                                                   memory->kernelAddress() + memory->cursor(), 0};
    if (current_ != nullptr) {
        // The old last link is last no more: a ring closed or a line ended
        // earlier is opened again, so no stale mark survives in the chain.
        current_->next = link;
        current_->flags = 0;
    }
    memory->consume(linkSize_);
    current_ = link;
    return link;
}

// The destructor is run by hand to match the placement new in allocateLink; the link's bytes in
// link memory are left as they are.
void tHollinSGL::freeLink(tHollinSGLChunkyLink* link)
{
    link->~tHollinSGLChunkyLink();
    nQVRSK100_free(link);
}

// Returns the link and offset where the descriptor landed, so that a caller can find an immediate
// write again. newLink opens a fresh link only when the current one already holds descriptors. The
// 32-byte minimum that initialize enforces means a fresh link has room for either kind.
tHollinSGL::tWrittenDescriptor tHollinSGL::appendDescriptor(const unsigned char* descriptor, uint32_t bytes,
                                                            nQVMIRLS100::tStatus& status, bool newLink)
{
    if (status.isFatal()) return {};
    if (current_ == nullptr) {
        // Never initialised: there is no configuration to take links from.
        nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformNoDMAConfiguration, kSites.noConfiguration);
        return {};
    }
    if (newLink && holdsDescriptors(current_) && allocateLink(status) == nullptr) return {};
    if (freeBytes(current_) < bytes && allocateLink(status) == nullptr) return {};
    tHollinSGLChunkyLink* link = current_;
    const uint32_t offset = link->usedBytes;
    std::memcpy(link->kernelAddress + offset, descriptor, bytes);
    link->usedBytes += bytes;
    return {link, offset};
}

void tHollinSGL::appendAddress(uint64_t busAddress, uint32_t byteCount, nQVMIRLS100::tStatus& status, bool newLink)
{
    if (status.isFatal()) return;
    if (byteCount == 0) {
        nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformBadArgument, kSites.emptySegment);
        return;
    }
    // The byte count comes first, then a zero word, then the 64-bit bus address.
    unsigned char descriptor[kAddressDescriptorBytes];
    store32(descriptor, byteCount);
    store32(descriptor + 4, 0);
    store64(descriptor + 8, busAddress);
    appendDescriptor(descriptor, sizeof descriptor, status, newLink);
}

// Width 1 with value 0x1234AB gives 0xABABABAB and size code 0, and width 2 turns 0xBEEF into
// 0xBEEFBEEF. Widths 0 and 3 keep the value as it is. Nothing is appended when the width or the
// offset is rejected.
tHollinSGL::tWrittenDescriptor tHollinSGL::appendImmediateWrite(uint32_t registerOffset, uint32_t value,
                                                                uint32_t widthIndex, nQVMIRLS100::tStatus& status,
                                                                bool newLink)
{
    if (status.isFatal()) return {};
    uint32_t word = value;
    uint32_t sizeCode = kSizeCode32;
    switch (widthIndex) {
    case 0:
    case 3:
        break;
    case 1:
        word = (value & 0xFF) * 0x01010101u;
        sizeCode = kSizeCode8;
        break;
    case 2:
        word = (value & 0xFFFF) * 0x00010001u;
        sizeCode = kSizeCode16;
        break;
    default:
        nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformBadArgument, kSites.badWidth);
        return {};
    }
    if (registerOffset > kLargestRegisterOffset) {
        nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformBadArgument, kSites.offsetTooLarge);
        return {};
    }
    unsigned char descriptor[kImmediateWriteBytes];
    store32(descriptor, word);
    store32(descriptor + 4, registerOffset | kImmediateMarker | sizeCode);
    return appendDescriptor(descriptor, sizeof descriptor, status, newLink);
}

void tHollinSGL::appendDMAMap(tDMAMapCore& map, nQVMIRLS100::tStatus& status)
{
    while (!status.isFatal() && map.moreSGLSegments()) {
        const tDMAMapCore::tSegment segment = map.getNextSGLSegment();
        // A segment longer than one descriptor can count goes in pieces.
        uint64_t done = 0;
        do {
            // A segment of 0x100000000 bytes goes in as 0xFFFFF000 bytes, then 0x1000 bytes. A
            // zero-length segment still makes one call, and appendAddress reports it as a bad
            // argument.
            const uint64_t piece = std::min<uint64_t>(segment.size - done, 0xFFFFF000u);
            appendAddress(segment.address + done, static_cast<uint32_t>(piece), status, false);
            done += piece;
        } while (done < segment.size && !status.isFatal());
    }
}

// ---------------------------------------------------------------- moving descriptors

uint32_t tHollinSGL::descriptorBytesAt(const tHollinSGLChunkyLink* link, uint32_t offset)
{
    // The offset must be a descriptor boundary. Only the second word is read.
    return load32(link->kernelAddress + offset + 4) == 0 ? kAddressDescriptorBytes : kImmediateWriteBytes;
}

// With descriptors of 16, 8 and 8 bytes at offsets 16, 32 and 40, an offset of 36 gives 40.
uint32_t tHollinSGL::boundaryAtOrAbove(const tHollinSGLChunkyLink* link, uint32_t offset)
{
    uint32_t position = kHeaderBytes;
    while (position < offset && position < link->usedBytes) position += descriptorBytesAt(link, position);
    return std::min(position, link->usedBytes);
}

// Copies whole descriptors until the next one would pass the smaller of maximumBytes and the
// destination's free space, and returns the bytes copied. memmove lets source and destination be
// the same link, which repeatSingleLink needs.
uint32_t tHollinSGL::copyDescriptors(const tHollinSGLChunkyLink* source, uint32_t offset,
                                     tHollinSGLChunkyLink* destination, uint32_t maximumBytes)
{
    const uint32_t room = std::min(maximumBytes, freeBytes(destination));
    uint32_t bytes = 0;
    for (uint32_t position = offset; position < source->usedBytes;) {
        const uint32_t size = descriptorBytesAt(source, position);
        if (bytes + size > room) break;
        bytes += size;
        position += size;
    }
    std::memmove(destination->kernelAddress + destination->usedBytes, source->kernelAddress + offset, bytes);
    destination->usedBytes += bytes;
    return bytes;
}

// The number of bytes dropped must end on a descriptor boundary.
void tHollinSGL::removeLeading(tHollinSGLChunkyLink* link, uint32_t bytes)
{
    unsigned char* descriptors = link->kernelAddress + kHeaderBytes;
    std::memmove(descriptors, descriptors + bytes, link->usedBytes - kHeaderBytes - bytes);
    link->usedBytes -= bytes;
}

// Moves the tail of the previous link to the front of this one, which keeps the descriptors in
// chain order. Rounding the cut up to a boundary keeps the moved bytes within the wanted bytes, so
// the link never passes target. Example: with target 480, the link at 400 and the previous link at
// 496, wanted is 80, cutFrom is 400, and the cut is the first boundary at or past 416.
void tHollinSGL::pull(tHollinSGLChunkyLink* link, uint32_t target)
{
    tHollinSGLChunkyLink* previous = link->previous;
    if (previous == nullptr || link->usedBytes >= target) return;
    const uint32_t wanted = target - link->usedBytes;
    const uint32_t previousBytes = previous->usedBytes - kHeaderBytes;
    const uint32_t cutFrom = previousBytes > wanted ? previousBytes - wanted : 0;
    uint32_t cut = boundaryAtOrAbove(previous, kHeaderBytes + cutFrom);
    // The predecessor keeps at least one descriptor: an empty link inside the
    // chain would leave the device a link with nothing to do.
    if (cut == kHeaderBytes && previous->usedBytes > kHeaderBytes) cut += descriptorBytesAt(previous, kHeaderBytes);
    const uint32_t moved = previous->usedBytes - cut;
    if (moved == 0) return;
    unsigned char* descriptors = link->kernelAddress + kHeaderBytes;
    std::memmove(descriptors + moved, descriptors, link->usedBytes - kHeaderBytes);
    std::memcpy(descriptors, previous->kernelAddress + cut, moved);
    link->usedBytes += moved;
    previous->usedBytes = cut;
}

// Goes on to a further link only when the one before it was emptied. A next link still holding
// descriptors means no further whole descriptor fits.
void tHollinSGL::fillForward(tHollinSGLChunkyLink* link, uint32_t target, const tHollinSGLChunkyLink* stop)
{
    for (tHollinSGLChunkyLink* next = link->next; next != nullptr && next != stop && link->usedBytes < target;
         next = next->next) {
        const uint32_t copied = copyDescriptors(next, kHeaderBytes, link, target - link->usedBytes);
        removeLeading(next, copied);
        if (holdsDescriptors(next)) break;
    }
}

// Packs every link from first to current as full as whole descriptors allow. It then frees the
// empty tail and returns how many links hold descriptors.
uint32_t tHollinSGL::compact()
{
    // Links past the current one (the first link, once a ring was closed) stay as they are.
    tHollinSGLChunkyLink* const beyond = current_->next;
    for (tHollinSGLChunkyLink* link = first_;; link = link->next) {
        fillForward(link, linkSize_, beyond);
        if (link == current_) break;
    }

    uint32_t inUse = 0;
    tHollinSGLChunkyLink* empty = nullptr;
    // After packing, only empty links follow the first empty one up to current, so the count stops
    // there.
    for (tHollinSGLChunkyLink* link = first_;; link = link->next) {
        if (!holdsDescriptors(link)) {
            empty = link;
            break;
        }
        ++inUse;
        if (link == current_) break;
    }
    if (empty == nullptr) return inUse;

    // The first link stays even when it is empty.
    tHollinSGLChunkyLink* keptLast = empty == first_ ? first_ : empty->previous;
    if (keptLast != current_) {
        for (tHollinSGLChunkyLink* link = keptLast->next;;) {
            tHollinSGLChunkyLink* next = link->next;
            const bool wasCurrent = link == current_;
            freeLink(link);
            if (wasCurrent) break;
            link = next;
        }
    }
    keptLast->next = beyond;
    current_ = keptLast;
    return inUse;
}

// Example with 512-byte links: four links are in use and the current link uses 112 bytes. The 400
// free bytes make 25 steps of 16, which is 6 per link, so the target is 512 - 96 = 416. Walking
// back from current, each link is pulled up to 416 from its predecessor.
void tHollinSGL::rebalance()
{
    if (first_ == current_) return;
    // A two-link ring that was closed and has had nothing appended since is left as it is.
    if (first_->next == current_ && (current_->flags & kSecondOfTwoFlag) != 0) return;
    const uint32_t inUse = compact();
    if (inUse == 0 || current_->usedBytes > linkSize_ / 2) return;
    const uint32_t share = ((linkSize_ - current_->usedBytes) / 16) / inUse;
    const uint32_t target = linkSize_ - 16 * std::max<uint32_t>(1, share);
    for (tHollinSGLChunkyLink* link = current_; link != first_; link = link->previous) {
        if (link->usedBytes >= target) break;
        pull(link, target);
    }
}

// ---------------------------------------------------------------- finishing

void tHollinSGL::repeatSingleLink(nQVMIRLS100::tStatus& status)
{
    // One link becomes two, each filled with repeats of the sequence. Example with 80-byte links
    // and a sequence of a 16-byte address A and an 8-byte write B: the first link becomes A B A B
    // A, the second B A B A B, and the ring reads A B over and over.
    tHollinSGLChunkyLink* first = first_;
    const uint32_t sequence = first->usedBytes - kHeaderBytes;
    // allocateLink makes the new link current and first's successor. If the first link is empty,
    // both links stay empty.
    tHollinSGLChunkyLink* second = allocateLink(status);
    if (second == nullptr || sequence == 0) return;
    unsigned char* pattern = first->kernelAddress + kHeaderBytes;
    while (freeBytes(first) >= sequence) {
        std::memcpy(first->kernelAddress + first->usedBytes, pattern, sequence);
        first->usedBytes += sequence;
    }
    // One more copy, split where a descriptor ends: its head closes the first
    // link, its tail opens the second, so the ring repeats the sequence.
    const uint32_t head = copyDescriptors(first, kHeaderBytes, first, sequence);
    copyDescriptors(first, kHeaderBytes + head, second, sequence - head);
    while (freeBytes(second) >= sequence) {
        std::memcpy(second->kernelAddress + second->usedBytes, pattern, sequence);
        second->usedBytes += sequence;
    }
}

// A link with no next gets zeros for the next link's size and address. The walk stops at current_
// because a ring's last link points back at the first. The memories are committed only after every
// header is stored.
void tHollinSGL::writeHeadersAndCommit()
{
    for (tHollinSGLChunkyLink* link = first_; link != nullptr; link = link->next) {
        const tHollinSGLChunkyLink* next = link->next;
        store32(link->kernelAddress, next != nullptr ? next->usedBytes : 0);
        store32(link->kernelAddress + 4, link->flags);
        store64(link->kernelAddress + 8, next != nullptr ? next->busAddress : 0);
        if (link == current_) break;
    }
    for (tLinkMemory* memory = linkMemory_; memory != nullptr; memory = memory->older) memory->commit();
}

void tHollinSGL::finishCircular(nQVMIRLS100::tStatus& status)
{
    if (status.isFatal() || first_ == nullptr) return;
    // This runs before the single-link check, so a chain compacted down to one link is widened as
    // well.
    rebalance();
    if (first_ == current_) {
        repeatSingleLink(status);
        if (status.isFatal()) return;
    }
    current_->next = first_;
    // The flags are set, not added to: a chain finished as a line before
    // loses its last mark, or the device would stop instead of looping.
    current_->flags = first_->next == current_ && current_ != first_ ? kSecondOfTwoFlag : 0;
    writeHeadersAndCommit();
}

// Unlike finishCircular, this neither rebalances nor widens a single link.
void tHollinSGL::finishLinear()
{
    if (current_ == nullptr) return;
    current_->next = nullptr;
    // Set, not added to: a ring closed before leaves no second-link mark.
    current_->flags = kLastLinkFlag;
    writeHeadersAndCommit();
}

void tHollinSGL::reset()
{
    if (first_ == nullptr) return;
    // The walk stops at null for a line, or at first_ for a ring.
    for (tHollinSGLChunkyLink* link = first_->next; link != nullptr && link != first_;) {
        tHollinSGLChunkyLink* next = link->next;
        freeLink(link);
        link = next;
    }
    first_->flags = 0;
    first_->usedBytes = kHeaderBytes;
    first_->previous = first_->next = nullptr;
    current_ = first_;

    // The oldest memory holds the first link: it stays, rewound past it.
    tLinkMemory* oldest = linkMemory_;
    // This deletes from the newest memory down to the second-oldest. The oldest survives because
    // initialize put the first link at its start.
    while (oldest != nullptr && oldest->older != nullptr) {
        tLinkMemory* older = oldest->older;
        delete oldest;
        oldest = older;
    }
    linkMemory_ = oldest;
    if (oldest != nullptr) {
        // Rewinding and then consuming one link size leaves the cursor just past the first link.
        oldest->reset();
        oldest->consume(linkSize_);
    }
}

void tHollinSGL::clear()
{
    reset();
    if (first_ != nullptr) freeLink(first_);
    while (linkMemory_ != nullptr) {
        tLinkMemory* older = linkMemory_->older;
        delete linkMemory_;
        linkMemory_ = older;
    }
    first_ = current_ = nullptr;
    configuration_ = nullptr;
    linkSize_ = 0;
}

uint64_t tHollinSGL::getFirstLinkAddress() const { return first_ != nullptr ? first_->busAddress : 0; }
// The size includes the header, so an empty first link reports 16; before initialize both getters
// give 0.
uint32_t tHollinSGL::getFirstLinkSize() const { return first_ != nullptr ? first_->usedBytes : 0; }
tHollinSGL::tLinkDescriptor tHollinSGL::getFirstLink() const { return {getFirstLinkAddress(), getFirstLinkSize()}; }

} // namespace nQVMERLR100::nQVMIRL000

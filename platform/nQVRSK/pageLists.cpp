// Kernel-layer stand-in: page lists (page-locked memory, mapped into the
// kernel on demand) and the scatter-gather lists built over them, one segment
// per page.

#include "nQVRSK/nQVRSK.h"
#include "nQVRSK/physicalPages.h"
#include "nQVRSK/registerWindow.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

using nStandIn::tFailKind;
using nStandIn::tHeldKind;

namespace {

// Answer of nQVRSK200_isAddressableMemOver4G; false until a test calls setAddressableOver4G.
constinit std::atomic<bool> gOver4G{false};

// Every page index, offset and segment count in this file divides by this; nQVRSK100_getPageSize
// reports it.
constexpr uint64_t kPageSize = 4096;

// One page list: `pages` pages of contiguous host memory at `memory`, and a separate `physical`
// array giving, for each page, the address the simulated board uses; nQVRSK220_tPageList_destroy
// frees both.
struct tPageListState {
    uint64_t pages;
    uint32_t flags;
    int32_t node;
    unsigned char* memory;
    uint64_t* physical;   // one physical page address per page
};

// The live page lists and the test's choice of physical pages.
struct tPageLists {
    // Guards `live` and `chooser`. newPageList holds it while asking the chooser for every page,
    // so a stateful chooser sees one list's pages in order, never interleaved with another list's.
    std::mutex mutex;
    // Lists created and not yet destroyed; hostAddressOf searches only these.
    std::set<tPageListState*> live;
    nStandIn::tPhysicalPageChooser chooser;
};
// Allocated once, on the first call, inside an nStandIn::tInternalScope, and never freed.
tPageLists& pageLists()
{
    static tPageLists* instance = [] {
        nStandIn::tInternalScope internal;
        return new tPageLists;
    }();
    return *instance;
}

tPageListState* pageListState(void* handle) { return static_cast<tPageListState*>(handle); }

// Returns null when the page-list failure is set, when pages is 0, or when either allocation
// fails. The call is recorded before any of these checks, so failed calls appear in the log too;
// node is widened through int64_t, so -1 records as all bits set.
void* newPageList(uint64_t pages, uint32_t flags, int32_t node, const char* name)
{
    nStandIn::record(name, {pages, flags, static_cast<uint64_t>(static_cast<int64_t>(node))});
    if (nStandIn::shouldFail(tFailKind::pageList) || pages == 0) return nullptr;
    nStandIn::tInternalScope internal;
    // Page-aligned memory, so page n's kernel address is memory + n * 4096 and the default
    // physical addresses are page aligned.
    auto* memory = static_cast<unsigned char*>(std::aligned_alloc(kPageSize, pages * kPageSize));
    auto* physical = static_cast<uint64_t*>(std::malloc(pages * sizeof(uint64_t)));
    // std::free accepts null, so both are released without working out which allocation failed.
    if (memory == nullptr || physical == nullptr) {
        std::free(memory);
        std::free(physical);
        return nullptr;
    }
    std::memset(memory, 0xA5, pages * kPageSize); // page-locked memory arrives uninitialised
    auto* list = new tPageListState{pages, flags, node, memory, physical};
    tPageLists& all = pageLists();
    std::lock_guard<std::mutex> guard(all.mutex);
    // Without a chooser each page's physical address is its own kernel address. With one, the
    // chooser's answer is masked down to a page boundary: an answer of 0x100000123 is stored as
    // 0x100000000.
    for (uint64_t page = 0; page < pages; ++page) {
        const auto kernel = reinterpret_cast<uint64_t>(memory + page * kPageSize);
        physical[page] = all.chooser ? all.chooser(page, kernel) & ~(kPageSize - 1) : kernel;
    }
    all.live.insert(list);
    // Counted as held until nQVRSK220_tPageList_destroy gives it back.
    nStandIn::handedOut(tHeldKind::pageLists);
    return list;
}

// The physical address at a byte offset of the list.
uint64_t physicalAt(const tPageListState* list, uint64_t offset)
{
    // Page index, then the offset within that page: offset 5000 gives physical[1] + 904. Callers
    // keep offset below pages * 4096.
    return list->physical[offset / kPageSize] + offset % kPageSize;
}

// Scatter-gather state. capacity is fixed at creation; pageList, offset and size are set by
// nQVRSK220_tSGL_map and cleared by unmap. iterator is the index of the current segment.
struct tSglState {
    uint64_t capacity;
    tPageListState* pageList = nullptr;
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t iterator = 0;
};

tSglState* sglState(void* handle) { return static_cast<tSglState*>(handle); }

// One segment per page touched by [offset, offset + size). Example: offset 4000, size 200 gives
// first page 0 and last page 4199 / 4096 = 1, so 2 segments. The count is 0 while nothing is
// mapped or size is 0.
uint64_t sglSegments(const tSglState* sgl)
{
    if (sgl->pageList == nullptr || sgl->size == 0) return 0;
    const uint64_t first = sgl->offset / kPageSize;
    const uint64_t last = (sgl->offset + sgl->size - 1) / kPageSize;
    return last - first + 1;
}

// Byte offset in the list where the current segment starts.
uint64_t segmentStart(const tSglState* state)
{
    // The first segment starts at the mapped offset itself and later ones at page boundaries. With
    // offset 4000 and iterator 1 the result is (0 + 1) * 4096 = 4096.
    return state->iterator == 0 ? state->offset : (state->offset / kPageSize + state->iterator) * kPageSize;
}

} // namespace

namespace nStandIn {

void setAddressableOver4G(bool over) { gOver4G.store(over); }

void choosePhysicalPages(tPhysicalPageChooser chooser)
{
    tInternalScope internal;
    tPageLists& all = pageLists();
    std::lock_guard<std::mutex> guard(all.mutex);
    // Only lists created after this call are affected; existing lists keep the physical addresses
    // they were given.
    all.chooser = std::move(chooser);
}

tPhysicalPageChooser pagesInOrderFrom(uint64_t first)
{
    // Called under the page lists' mutex, for the pages of a list in order.
    return [next = first & ~(kPageSize - 1), anyYet = false](uint64_t page, uint64_t) mutable {
        // Page 0 begins a new list. After an earlier list, one extra page is skipped to leave a
        // gap. Example, first 0x10000: a 2-page list gets 0x10000 and 0x11000; the next list's
        // page 0 finds next at 0x12000 and takes 0x13000.
        if (page == 0 && anyYet) next += kPageSize;
        anyYet = true;
        const uint64_t address = next;
        next += kPageSize;
        return address;
    };
}

// Linear search over every page of every live list, under the mutex. The offset within the page is
// kept: if 0x13010 falls in page 2 of a list, the result is memory + 2 * 4096 + 0x10. An address
// in no live list comes back unchanged as a pointer.
void* hostAddressOf(uint64_t physicalAddress)
{
    const uint64_t pageAddress = physicalAddress & ~(kPageSize - 1);
    tPageLists& all = pageLists();
    std::lock_guard<std::mutex> guard(all.mutex);
    for (const tPageListState* list : all.live) {
        for (uint64_t page = 0; page < list->pages; ++page) {
            if (list->physical[page] == pageAddress)
                return list->memory + page * kPageSize + physicalAddress % kPageSize;
        }
    }
    return reinterpret_cast<void*>(physicalAddress);
}

} // namespace nStandIn

extern "C" {

void* nQVRSK220_tPageList_createFromAllocation(uint64_t pages, uint32_t flags)
{
    // Recorded with node -1.
    return newPageList(pages, flags, -1, "nQVRSK220_tPageList_createFromAllocation");
}

void* nQVRSK1_tPageList_createFromAllocationNUMA(uint64_t pages, uint32_t flags, int32_t node)
{
    return newPageList(pages, flags, node, "nQVRSK1_tPageList_createFromAllocationNUMA");
}

// The mapping is only a pointer into the list's memory at firstPage. Ranges past the list's end
// give null. Each successful mapping counts as held until an unmap with that non-null pointer.
void* nQVRSK220_tPageList_mapToKernel(void* pageList, uint64_t firstPage, uint64_t pages)
{
    tPageListState* list = pageListState(pageList);
    nStandIn::record("nQVRSK220_tPageList_mapToKernel", {firstPage, pages}, pageList);
    if (nStandIn::shouldFail(tFailKind::kernelMapping) || list == nullptr || firstPage + pages > list->pages)
        return nullptr;
    nStandIn::handedOut(tHeldKind::kernelMappings);
    return list->memory + firstPage * kPageSize;
}

void nQVRSK220_tPageList_unmapFromKernel(void* pageList, void* mapping)
{
    nStandIn::record("nQVRSK220_tPageList_unmapFromKernel", {}, pageList);
    // Only a non-null mapping gives back a count, matching the null that a failed map returns.
    if (mapping != nullptr) nStandIn::givenBack(tHeldKind::kernelMappings);
}

void* nQVRSK220_tPageList_mapOnePageToKernel(void* pageList, uint64_t page)
{
    // One-page form of mapToKernel; unmapOnePageFromKernel gives its mapping back.
    return nQVRSK220_tPageList_mapToKernel(pageList, page, 1);
}

void nQVRSK220_tPageList_unmapOnePageFromKernel(void* pageList, void* mapping)
{
    if (mapping != nullptr) nStandIn::givenBack(tHeldKind::kernelMappings);
}

// The contiguous run counts from offset to the end of the last page that directly follows the page
// before it. Example: pages at 0x10000, 0x11000, 0x20000 and offset 0x800 stop at page 1, giving 2
// * 4096 - 0x800 = 0x1800.
uint64_t nQVRSK220_tPageList_getPhysicalAddress(void* pageList, uint64_t offset, uint64_t* contiguous)
{
    tPageListState* list = pageListState(pageList);
    const uint64_t size = list->pages * kPageSize;
    // An offset at or past the end gives address 0 and 0 contiguous bytes.
    if (offset >= size) {
        if (contiguous != nullptr) *contiguous = 0;
        return 0;
    }
    if (contiguous != nullptr) {
        // Up to the first page that does not follow its predecessor physically.
        uint64_t page = offset / kPageSize;
        while (page + 1 < list->pages && list->physical[page + 1] == list->physical[page] + kPageSize) ++page;
        *contiguous = (page + 1) * kPageSize - offset;
    }
    return physicalAt(list, offset);
}

void nQVRSK220_tPageList_destroy(void* pageList)
{
    // Null is a no-op and is not recorded.
    if (pageList == nullptr) return;
    nStandIn::record("nQVRSK220_tPageList_destroy", {}, pageList);
    nStandIn::tInternalScope internal;
    tPageListState* list = pageListState(pageList);
    {
        tPageLists& all = pageLists();
        std::lock_guard<std::mutex> guard(all.mutex);
        // Removed from `live` before the memory is freed. hostAddressOf walks `live` under the
        // same mutex, so it cannot reach freed pages.
        all.live.erase(list);
    }
    nStandIn::givenBack(tHeldKind::pageLists);
    std::free(list->memory);
    std::free(list->physical);
    delete list;
}

uint64_t nQVRSK100_getPageSize(void) { return kPageSize; }
int32_t nQVRSK200_isAddressableMemOver4G(void) { return gOver4G.load() ? 1 : 0; }

// capacity is the most segments a later nQVRSK220_tSGL_map may describe. The list counts as held
// until nQVRSK220_tSGL_destroy.
void* nQVRSK220_tSGL_createForPCI(void* device, uint64_t capacity)
{
    if (nStandIn::shouldFail(tFailKind::scatterGatherList)) return nullptr;
    nStandIn::handedOut(tHeldKind::scatterGatherLists);
    nStandIn::tInternalScope internal;
    return new tSglState{capacity};
}

// Returns 0 on success, -1 for a null list or a range past the list's end, and -2 when the
// segments exceed capacity. Example: capacity 1 with offset 4000 and size 200 needs 2 segments, so
// -2. On -2 pageList is cleared, and the list then reads as unmapped with 0 segments.
int32_t nQVRSK220_tSGL_map(void* sgl, void* pageList, uint64_t offset, uint64_t size, int32_t toDevice)
{
    tSglState* state = sglState(sgl);
    tPageListState* list = pageListState(pageList);
    if (list == nullptr || offset + size > list->pages * kPageSize) return -1;
    state->pageList = list;
    state->offset = offset;
    state->size = size;
    // A new mapping restarts iteration at the first segment.
    state->iterator = 0;
    if (sglSegments(state) > state->capacity) {
        state->pageList = nullptr;
        return -2;
    }
    return 0;
}

void nQVRSK220_tSGL_unmap(void* sgl)
{
    tSglState* state = sglState(sgl);
    state->pageList = nullptr;
    state->offset = state->size = state->iterator = 0;
}

// Sets the segment index directly, while nextSegment adds one. Any index at or past numSegments
// makes the segment address and size read 0.
void nQVRSK220_tSGL_iterate(void* sgl, uint64_t count) { sglState(sgl)->iterator = count; }
uint64_t nQVRSK220_tSGL_numSegments(void* sgl) { return sglSegments(sglState(sgl)); }
void nQVRSK220_tSGL_nextSegment(void* sgl) { ++sglState(sgl)->iterator; }

uint64_t nQVRSK220_tSGL_getSegmentAddress(void* sgl)
{
    const tSglState* state = sglState(sgl);
    if (state->iterator >= sglSegments(state)) return 0;
    return physicalAt(state->pageList, segmentStart(state));
}

uint64_t nQVRSK220_tSGL_getSegmentSize(void* sgl)
{
    const tSglState* state = sglState(sgl);
    if (state->iterator >= sglSegments(state)) return 0;
    const uint64_t start = segmentStart(state);
    const uint64_t pageEnd = (start / kPageSize + 1) * kPageSize;
    const uint64_t end = state->offset + state->size;
    // Runs to the earlier of the page end and the mapped end. Example, offset 4000 and size 200:
    // segment 0 is 4096 - 4000 = 96 bytes, and segment 1 is 4200 - 4096 = 104.
    return (end < pageEnd ? end : pageEnd) - start;
}

// Both do nothing here.
void nQVRSK220_tSGL_prepareForDMA(void* sgl) {}
void nQVRSK220_tSGL_completeDMA(void* sgl) {}

void nQVRSK220_tSGL_destroy(void* sgl)
{
    // Null is a no-op and gives nothing back.
    if (sgl == nullptr) return;
    nStandIn::givenBack(tHeldKind::scatterGatherLists);
    nStandIn::tInternalScope internal;
    delete sglState(sgl);
}

} // extern "C"

#pragma once
// Where the physical pages of the stand-in's page lists lie. By default a
// page's physical address is its kernel address, so the simulated board can
// reach host memory directly. A test may instead choose the physical address
// of each page of the page lists created from then on (pages apart from each
// other, pages above 4 GB), to drive the bounce and scatter-gather cases; the
// simulated board then finds host memory through hostAddressOf.

#include <cstdint>
#include <functional>

namespace nStandIn {

// Receives the index of a page in its list and its kernel address, returns
// the page's physical address (page aligned). An empty function restores the
// default.
using tPhysicalPageChooser = std::function<uint64_t(uint64_t page, uint64_t kernelAddress)>;
void choosePhysicalPages(tPhysicalPageChooser chooser);

// Physical pages that do not depend on where the heap put the memory, so that
// two runs write the same trace: page after page from `first` (rounded down
// to a page), with one page left free between two lists so that no list
// touches the next.
tPhysicalPageChooser pagesInOrderFrom(uint64_t first);

// The kernel address behind a physical address of a live page list; any
// other address is taken to be a kernel address already.
void* hostAddressOf(uint64_t physicalAddress);

} // namespace nStandIn

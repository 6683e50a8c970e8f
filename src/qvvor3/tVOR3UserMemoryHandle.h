#pragma once
// A page list mapped into one user process. Only the process that made the
// mapping has it returned or removed.

#include "platformLayer/memoryBlocks.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/tVOR3PageList.h"

#include <cstdint>

namespace nQVVOR3100 {

class tVOR3UserMemoryHandle {
public:
    tVOR3UserMemoryHandle() = default;
    ~tVOR3UserMemoryHandle();
    tVOR3UserMemoryHandle(const tVOR3UserMemoryHandle&) = delete;
    tVOR3UserMemoryHandle& operator=(const tVOR3UserMemoryHandle&) = delete;

    void attach(tVOR3PageList* pageList, nQVTRAW100::tStatus2& status);
    void* mapToUser(nQVTRAW100::tStatus2& status);
    void unmapFromUser(nQVTRAW100::tStatus2& status);
    bool unmapIfOwner(nQVTRAW100::tStatus2& status);
    uint64_t getSize() const { return size_; }

private:
    // Undoes the steps of a user mapping that were made, in reverse.
    void undo(bool locked, bool assigned);

    tVOR3PageList* pageList_ = nullptr;   // not owned
    tMemBlockReferenceBase memory_;
    void* userAddress_ = nullptr;
    uint32_t owner_ = 0;
    uint64_t size_ = 0;
};

} // namespace nQVVOR3100

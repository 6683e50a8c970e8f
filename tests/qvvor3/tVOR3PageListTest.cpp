// Page lists over the kernel layer's stand-in: whole pages, one kernel
// mapping, physical ranges clipped to the allocation, each handle released
// once; and the user memory handle over one of them.

#include "qvvor3/tVOR3PageList.h"
#include "qvvor3/tVOR3UserMemoryHandle.h"

#include "platform/tStandInFixture.h"
#include "standIn/heldCounts.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace nQVVOR3100;
using nQVTRAW100::tStatus2;

namespace {

// Allocation granularity the sizes below are checked against: 704 bytes become 4096, while 8000
// and 8092 bytes become 8192.
constexpr uint64_t kPage = 4096;

class VOR3PageList : public tStandInFixture {
protected:
    // Counts how often one name appears in a recorded call list, so that each release call can be
    // matched against its acquire.
    static long countOf(const tNames& names, const std::string& name)
    {
        return std::count(names.begin(), names.end(), name);
    }
    tStatus2 status;
};

TEST_F(VOR3PageList, AllocatesWholePagesWithTheDMAFlag)
{
    tVOR3PageList list;
    nStandIn::startRecording();
    // The caller's flags 0x10 reach the creation call as 0x14, so the list adds 0x4 to whatever
    // flags it is given.
    list.allocate(704, false, status, 0x10);
    const auto calls = stopAndCalls();
    EXPECT_EQ(status.code, 0);
    // Exactly one call is recorded: allocating neither maps nor does anything else.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "nQVRSK220_tPageList_createFromAllocation");
    EXPECT_EQ(calls[0].args, (std::vector<uint64_t>{1, 0x14, ~uint64_t{0}}));   // no NUMA node
    EXPECT_EQ(list.getSize(), 704u);
    // The size keeps the requested 704 bytes, while the page list itself covers one whole page of
    // 4096.
    EXPECT_EQ(list.getPageList()->size, kPage);
    EXPECT_EQ(list.getPageList()->offset, 0u);
    EXPECT_NE(list.getPageList()->handle, nullptr);
    // The page-list record is the first part of the object, so a pointer to it and a pointer to
    // the list are the same address.
    EXPECT_EQ(static_cast<void*>(list.getPageList()), static_cast<void*>(&list));
}

TEST_F(VOR3PageList, PhysicalRangesStopAtTheAllocation)
{
    tVOR3PageList list;
    // 8092 bytes round up to two pages, 8192 in all.
    list.allocate(2 * kPage - 100, false, status, 0);
    // The kernel address is the expected base: each non-empty range's address is this address plus
    // the offset.
    void* kernel = list.mapToKernel(status);
    struct {
        uint64_t offset;
        uint64_t length;
    } const cases[] = {{0, 2 * kPage}, {2 * kPage - 8, 8}, {2 * kPage, 0}, {~uint64_t{0}, 0}};
    for (const auto& c : cases) {
        const auto range = list.getPhysicalAddress(c.offset);
        EXPECT_EQ(range.length, c.length) << c.offset;
        if (c.length != 0) EXPECT_EQ(range.address, reinterpret_cast<uint64_t>(kernel) + c.offset);
        else EXPECT_EQ(range.address, 0u);
    }
    // A list that was never allocated answers every offset with an empty range.
    EXPECT_EQ(tVOR3PageList().getPhysicalAddress(0).length, 0u);   // nothing allocated
}

TEST_F(VOR3PageList, ReallocationNeedsLeaveAndFreesFirst)
{
    tVOR3PageList list;
    list.allocate(704, false, status, 0);
    void* first = list.getPageList()->handle;
    // A second allocate without the leave flag is refused with -223789, and the first allocation
    // stays fully in place.
    list.allocate(8000, false, status, 0);
    EXPECT_EQ(status.code, -223789);
    EXPECT_EQ(list.getPageList()->handle, first);
    EXPECT_EQ(list.getSize(), 704u);

    tStatus2 again;
    nStandIn::startRecording();
    // With leave set, the old list is destroyed before the new one is created, and the 8000 bytes
    // then take two pages.
    list.allocate(8000, true, again, 0);
    const tNames names = stopAndNames();
    EXPECT_EQ(names,
              (tNames{"nQVRSK220_tPageList_destroy", "nQVRSK220_tPageList_createFromAllocation"}));
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(list.getPageList()->size, 2 * kPage);
}

TEST_F(VOR3PageList, FailedAllocationLeavesTheListEmpty)
{
    tVOR3PageList list;
    // Makes the first page-list creation fail.
    nStandIn::failNth(nStandIn::tFailKind::pageList, 1);
    list.allocate(704, false, status, 0);
    EXPECT_EQ(status.code, -52000);
    EXPECT_EQ(list.getSize(), 0u);
    // A failed creation keeps no handle, so the next allocate has nothing to leave and succeeds
    // without the flag.
    EXPECT_EQ(list.getPageList()->handle, nullptr);
    tStatus2 again;
    list.allocate(704, false, again, 0);   // no leave needed
    EXPECT_EQ(again.code, 0);
}

TEST_F(VOR3PageList, MapsOnceAndUnmapsWhatItMapped)
{
    tVOR3PageList list;
    list.allocate(704, false, status, 0);
    nStandIn::startRecording();
    void* a = list.mapToKernel(status);
    // The second map reuses the first mapping: it returns the same pointer, and only one
    // mapToKernel call is recorded.
    void* b = list.mapToKernel(status);
    list.unmapFromKernel();
    // The second unmap finds nothing mapped and records no call.
    list.unmapFromKernel();
    const auto calls = stopAndCalls();
    EXPECT_EQ(a, b);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "nQVRSK220_tPageList_mapToKernel");
    EXPECT_EQ(calls[0].args, (std::vector<uint64_t>{0, 1}));
    EXPECT_EQ(calls[1].name, "nQVRSK220_tPageList_unmapFromKernel");

    // After the unmap, the next map is a fresh kernel mapping, so making it fail returns null with
    // -52000.
    nStandIn::failNth(nStandIn::tFailKind::kernelMapping, 1);
    EXPECT_EQ(list.mapToKernel(status), nullptr);
    EXPECT_EQ(status.code, -52000);
}

TEST_F(VOR3PageList, EachHandleIsReleasedOnce)
{
    // Three lifetimes are recorded together: one list never allocated, one freed explicitly, and
    // one left to its destructor.
    nStandIn::startRecording();
    {
        tVOR3PageList never;
        tStatus2 local;
        never.free(local);
    }
    {
        tVOR3PageList list;
        list.allocate(704, false, status, 0);
        list.mapToKernel(status);
        list.free(status);
    }
    {
        tVOR3PageList list;
        list.allocate(704, false, status, 0);
        list.mapToKernel(status);
    }
    const tNames names = stopAndNames();
    // Three lists give two destroys and two unmaps. The unallocated list releases nothing, and the
    // explicitly freed list is not released again by its destructor.
    EXPECT_EQ(countOf(names, "nQVRSK220_tPageList_destroy"), 2);
    EXPECT_EQ(countOf(names, "nQVRSK220_tPageList_unmapFromKernel"), 2);
    EXPECT_EQ(status.code, 0);
}

TEST_F(VOR3PageList, FreeOnAStatusHoldingAnErrorKeepsTheListAndTheDestructorFreesIt)
{
    // Held resource counts before the scope; matching them afterwards shows that the destructor
    // released what free kept.
    const nStandIn::tHeldCounts held = nStandIn::heldCounts();
    {
        tVOR3PageList list;
        list.allocate(704, false, status, 0);
        void* kernel = list.mapToKernel(status);
        void* handle = list.getPageList()->handle;
        tStatus2 failed;
        failed.code = -50003;
        nStandIn::startRecording();
        // With an error already in the status, free records no call and changes neither the status
        // nor the list.
        list.free(failed);
        EXPECT_EQ(stopAndNames(), tNames{});
        EXPECT_EQ(failed.code, -50003);
        EXPECT_EQ(list.getSize(), 704u);
        EXPECT_EQ(list.getPageList()->handle, handle);
        // The kept mapping is handed back as the same address, without a new mapping being made.
        EXPECT_EQ(list.mapToKernel(status), kernel);
        EXPECT_EQ(status.code, 0);
    }
    EXPECT_EQ(nStandIn::heldCounts(), held);
}

TEST_F(VOR3PageList, UserHandleMapsForItsOwnerOnly)
{
    tVOR3PageList list;
    list.allocate(704, false, status, 0);
    tVOR3UserMemoryHandle handle;
    // An unattached handle has nothing to map and reports -223791.
    void* none = handle.mapToUser(status);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(status.code, -223791);

    tStatus2 local;
    handle.attach(&list, local);
    // The handle reports the list's requested size, not its page size.
    EXPECT_EQ(handle.getSize(), 704u);
    nStandIn::startRecording();
    // Mapping first takes the list's kernel mapping, then assigns, locks and maps the block to
    // user mode. The second call adds no calls and returns the same address.
    void* user = handle.mapToUser(local);
    void* again = handle.mapToUser(local);
    const tNames mapping = stopAndNames();
    EXPECT_EQ(mapping, (tNames{"nQVRSK220_tPageList_mapToKernel", "tMemBlockReferenceBase::assignExternalPointer",
                                      "tMemBlockReferenceBase::lockBlock",
                                      "tMemBlockReferenceBase::mapMemoryToUserMode"}));
    EXPECT_NE(user, nullptr);
    EXPECT_EQ(user, again);
    EXPECT_EQ(local.code, 0);

    nStandIn::startRecording();
    // Unmapping undoes the three block steps in reverse order.
    handle.unmapFromUser(local);
    const tNames unmapping = stopAndNames();
    // The page list's kernel mapping stays for its other users.
    EXPECT_EQ(unmapping, (tNames{"tMemBlockReferenceBase::unmapMemoryFromUserMode",
                                      "tMemBlockReferenceBase::unlockBlock",
                                      "tMemBlockReferenceBase::unassignExternalPointer"}));
    EXPECT_TRUE(handle.unmapIfOwner(local));
}

TEST_F(VOR3PageList, FailedUserMappingUndoesItsSteps)
{
    tVOR3PageList list;
    list.allocate(704, false, status, 0);
    tVOR3UserMemoryHandle handle;
    handle.attach(&list, status);
    // Fails the second memory-block operation made during the mapping.
    nStandIn::failNth(nStandIn::tFailKind::memoryBlock, 2);   // the user mapping, after the assignment
    nStandIn::startRecording();
    EXPECT_EQ(handle.mapToUser(status), nullptr);
    const tNames names = stopAndNames();
    EXPECT_LT(status.code, 0);
    // Whichever step failed, every assignment and lock made before it was undone, so each acquire
    // count equals its release count.
    EXPECT_EQ(countOf(names, "tMemBlockReferenceBase::assignExternalPointer"),
              countOf(names, "tMemBlockReferenceBase::unassignExternalPointer"));
    EXPECT_EQ(countOf(names, "tMemBlockReferenceBase::lockBlock"), countOf(names, "tMemBlockReferenceBase::unlockBlock"));
}

} // namespace

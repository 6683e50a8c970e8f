// The module's allocation operators over the platform allocator: the flags
// each form passes, how each form reports a failure, and release.

#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvmirl/quarks/containers/containerSupport.h"
#include "qvtraw/tStatus2.h"
#include "platform/tStandInFixture.h"
#include "standIn/heldCounts.h"

#include <gtest/gtest.h>

#include <cstring>

using nQVMIRLS100::kAllocContainer;
using nQVMIRLS100::kAllocDefault;
using nStandIn::tFailKind;

namespace {

int gConstructed = 0;
struct tCounted {
    tCounted() { ++gConstructed; }
    char payload[24];
};

class MemoryAllocation : public tStandInFixture {
protected:
    void SetUp() override
    {
        tStandInFixture::SetUp();
        gConstructed = 0;
        live_ = nStandIn::heldCounts();
    }
    void TearDown() override
    {
        EXPECT_EQ(nStandIn::heldCounts(), live_) << "every block was released";
        tStandInFixture::TearDown();
    }

    // The (size, flags) of the one platform allocation the span made.
    static std::pair<uint64_t, uint64_t> onlyAllocation()
    {
        const auto calls = stopAndCalls();
        std::vector<std::pair<uint64_t, uint64_t>> allocations;
        for (const auto& call : calls)
            if (call.name == "_memNewUsingCRT") allocations.emplace_back(call.args.at(0), call.args.at(1));
        EXPECT_EQ(allocations.size(), 1u);
        return allocations.empty() ? std::pair<uint64_t, uint64_t>{} : allocations.front();
    }

    nStandIn::tHeldCounts live_;
};

} // namespace

TEST_F(MemoryAllocation, EachFormPassesItsFlags)
{
    using tPair = std::pair<uint64_t, uint64_t>;
    int32_t code = 0;
    nQVMIRLS100::tStatus platform = nQVMIRLS100::makeShortStatus();

    nStandIn::startRecording();
    void* plain = ::operator new(40);
    EXPECT_EQ(onlyAllocation(), (tPair{40, 4}));
    nStandIn::startRecording();
    void* array = ::operator new[](41);
    EXPECT_EQ(onlyAllocation(), (tPair{41, 4}));
    nStandIn::startRecording();
    void* nothrow = ::operator new(42, std::nothrow);
    EXPECT_EQ(onlyAllocation(), (tPair{42, 4}));
    nStandIn::startRecording();
    void* nothrowArray = ::operator new[](43, std::nothrow);
    EXPECT_EQ(onlyAllocation(), (tPair{43, 4}));
    nStandIn::startRecording();
    void* container = ::operator new(44, kAllocContainer);
    EXPECT_EQ(onlyAllocation(), (tPair{44, 0}));
    nStandIn::startRecording();
    void* flagged = ::operator new[](45, kAllocDefault);
    EXPECT_EQ(onlyAllocation(), (tPair{45, 4}));
    nStandIn::startRecording();
    void* withStatus = ::operator new(46, kAllocContainer, &code);
    EXPECT_EQ(onlyAllocation(), (tPair{46, 0}));
    nStandIn::startRecording();
    void* arrayWithStatus = ::operator new[](47, kAllocDefault, &code);
    EXPECT_EQ(onlyAllocation(), (tPair{47, 4}));
    nStandIn::startRecording();
    void* withPlatformStatus = ::operator new(48, platform);
    EXPECT_EQ(onlyAllocation(), (tPair{48, 4}));
    nStandIn::startRecording();
    void* arrayWithPlatformStatus = ::operator new[](49, platform);
    EXPECT_EQ(onlyAllocation(), (tPair{49, 4}));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(platform.code, 0);

    // Every release form goes to the platform with the pointer alone.
    ::operator delete(plain);
    ::operator delete[](array);
    ::operator delete(nothrow, std::nothrow);
    ::operator delete[](nothrowArray, std::nothrow);
    ::operator delete(container, kAllocContainer);
    ::operator delete[](flagged, kAllocDefault);
    ::operator delete(withStatus, kAllocContainer, &code);
    ::operator delete[](arrayWithStatus, kAllocDefault, &code);
    ::operator delete(withPlatformStatus, platform);
    ::operator delete[](arrayWithPlatformStatus, platform);
}

TEST_F(MemoryAllocation, WithAnIntegerStatusAFailureLeavesNullAnErrorAndNoObject)
{
    nQVTRAW100::tStatus2 status;
    nStandIn::failNth(tFailKind::platformAllocation, 1);
    tCounted* object = new (kAllocDefault, &status.code) tCounted;
    EXPECT_EQ(object, nullptr);
    EXPECT_LT(status.code, 0);
    EXPECT_EQ(gConstructed, 0) << "a null result is not constructed";

    // A warning is replaced by the allocator's error; a success leaves the status alone.
    int32_t code = 7;
    nStandIn::failNth(tFailKind::platformAllocation, 1);
    EXPECT_EQ(new (kAllocDefault, &code) tCounted[3], nullptr);
    EXPECT_LT(code, 0);

    code = 0;
    object = new (kAllocDefault, &code) tCounted;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(gConstructed, 1);
    delete object;
}

TEST_F(MemoryAllocation, WithoutAStatusAFailureIsANullPointer)
{
    nStandIn::failNth(tFailKind::platformAllocation, 1);
    EXPECT_EQ(new (kAllocContainer) tCounted, nullptr);
    nStandIn::failNth(tFailKind::platformAllocation, 1);
    EXPECT_EQ(new (std::nothrow) tCounted, nullptr);
    EXPECT_EQ(gConstructed, 0);
}

TEST_F(MemoryAllocation, PlatformStatusFormRefusesOnAnErrorAndReports52000)
{
    // Already an error: nothing is asked of the platform and the status stays as it was.
    nQVMIRLS100::tStatus status = nQVMIRLS100::makeLongStatus();
    nQVMIRLS100::tStatus::setCode(&status, -5, "earlier", "earlier.cpp", 3);
    const nQVMIRLS100::tStatus before = status;
    nStandIn::clearCallCounts();
    EXPECT_EQ(new (status) tCounted, nullptr);
    EXPECT_EQ(new (status) tCounted[2], nullptr);
    EXPECT_EQ(nStandIn::callCount(tFailKind::platformAllocation), 0u);
    EXPECT_EQ(std::memcmp(&status, &before, sizeof status), 0);

    // The platform fails: -52000, recorded by the module, replacing a warning.
    struct {
        int64_t current;
        bool array;
    } const cases[] = {{0, false}, {0, true}, {40, false}};
    for (const auto& c : cases) {
        nQVMIRLS100::tStatus platform = nQVMIRLS100::makeLongStatus();
        platform.code = c.current;
        nStandIn::failNth(tFailKind::platformAllocation, 1);
        void* memory = c.array ? static_cast<void*>(new (platform) tCounted[2]) : new (platform) tCounted;
        EXPECT_EQ(memory, nullptr);
        EXPECT_EQ(platform.code, -52000);
        EXPECT_STREQ(platform.component, "qvmerlrk");
    }
    EXPECT_EQ(gConstructed, 0);

    // A warning does not stop the allocation.
    nQVMIRLS100::tStatus warned = nQVMIRLS100::makeShortStatus();
    warned.code = 40;
    tCounted* object = new (warned) tCounted;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(warned.code, 40);
    delete object;
}

TEST_F(MemoryAllocation, ContainerAllocatorsPassTheirFlags)
{
    nStandIn::startRecording();
    void* storage = nQVMIRLS100::stlAllocate(24);
    EXPECT_EQ(onlyAllocation(), (std::pair<uint64_t, uint64_t>{24, 0}));
    nQVMIRLS100::stlDeallocate(storage);

    // The block request: a memory-block reference with the flags and alignment 16,
    // released later with the plain delete.
    nStandIn::startRecording();
    void* block = nQVMIRLS100::yavAllocateBlock(64, nullptr, kAllocDefault);
    const auto calls = stopAndCalls();
    ASSERT_NE(block, nullptr);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().name, "tMemBlockReferenceBase::allocateBlock");
    EXPECT_EQ(calls.front().args, (std::vector<uint64_t>{64, 4, 16}));
    ::operator delete(block);

    nStandIn::failNth(tFailKind::memoryBlock, 1);
    EXPECT_EQ(nQVMIRLS100::yavAllocateBlock(64, nullptr, kAllocDefault), nullptr);
    int32_t code = 0;
    nStandIn::failNth(tFailKind::platformAllocation, 1);
    EXPECT_EQ(nQVMIRLS100::yavAllocateBlock(64, nullptr, kAllocDefault, &code), nullptr);
    EXPECT_LT(code, 0);
}

// Each page-locked form and its second entry point: one request to a local
// block reference with alignment 8, whose kernel address comes back; null
// when the platform refuses.
TEST_F(MemoryAllocation, PageLockedBlocksComeFromALocalBlockReferenceWithAlignment8)
{
    using tForm = void* (*)(std::size_t* size);
    const struct {
        const char* form;
        tForm allocate;
        const char* request;
        uint64_t count;
        uint64_t bytes;
    } cases[] = {
        {"allocatePageLockedWithHint",
         [](std::size_t* size) { return nQVMIRLS100::allocatePageLockedWithHint(nullptr, size, 2, 0); },
         "tWEMBblockReferenceBase::allocateWithHint", 2, 128},
        {"allocatePageLockedArrayWithHint",
         [](std::size_t* size) { return nQVMIRLS100::allocatePageLockedArrayWithHint(nullptr, size, 2, 0); },
         "tWEMBblockReferenceBase::allocateWithHint", 2, 128},
        {"allocatePageLocked", [](std::size_t*) { return nQVMIRLS100::allocatePageLocked(nullptr, 96, 0, 0); },
         "tWEMBblockReferenceBase::allocate", 96, 96},
        {"allocatePageLockedArray",
         [](std::size_t*) { return nQVMIRLS100::allocatePageLockedArray(nullptr, 96, 0, 0); },
         "tWEMBblockReferenceBase::allocate", 96, 96},
    };
    // Named in each message rather than by a scoped trace: gtest keeps the
    // trace stack's storage, which the fixture would count as held.
    for (const auto& c : cases) {
        std::size_t size = 64;
        nStandIn::startRecording();
        void* block = c.allocate(&size);
        const auto calls = stopAndCalls();
        ASSERT_NE(block, nullptr) << c.form;
        std::vector<std::pair<std::string, std::vector<uint64_t>>> requests; // (count, alignment)
        uint64_t allocated = 0;
        for (const auto& call : calls) {
            if (call.name.rfind("tWEMB", 0) == 0) requests.emplace_back(call.name, call.args);
            if (call.name == "_memNewUsingCRT") allocated = call.args.at(0);
        }
        EXPECT_EQ(requests, (std::vector<std::pair<std::string, std::vector<uint64_t>>>{{c.request, {c.count, 8}}}))
            << c.form;
        // The address is the platform's block itself: all of it is usable, and
        // it is released as a block (the fixture checks nothing stays held).
        EXPECT_EQ(allocated, c.bytes) << c.form;
        std::memset(block, 0x5A, c.bytes);
        ::operator delete(block);

        nStandIn::failNth(tFailKind::memoryBlock, 1);
        EXPECT_EQ(c.allocate(&size), nullptr) << c.form;
    }
}

#include "qvmirl/protons/dma/tDMAConfiguration.h"

#include "nQVRSK/nQVRSK.h"
#include "standIn/callLog.h"

#include <gtest/gtest.h>

namespace {

using nQVMERLR100::nQVMIRL000::tDMAConfiguration;
using nQVMERLR100::nQVMIRL000::tDMADeviceRecord;
using nQVMERLR100::nQVMIRL000::tPageList;

class DMAConfiguration : public testing::Test {
protected:
    // Resetting both before and after keeps failure injections and the call log from leaking
    // between tests.
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }
};

TEST_F(DMAConfiguration, RingSizedBufferTakesOnePage)
{
    // Mode 2 with no device record: the plain, non-NUMA page-list call is expected.
    tDMAConfiguration configuration(2, nullptr);
    // The list starts with junk values so the test can show that allocation overwrites size,
    // offset and handle.
    tPageList list{1, 2, reinterpret_cast<void*>(3)};
    auto status = nQVMIRLS100::makeShortStatus();
    nStandIn::startRecording();
    // 88 bytes at granularity 8 fits in one 4096-byte page, so size becomes 4096 and offset 0.
    configuration.allocateDMABuffer(list, 88, 4, status, 8);
    nStandIn::stopRecording();

    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(list.size, 4096u);
    EXPECT_EQ(list.offset, 0u);
    ASSERT_NE(list.handle, nullptr);
    const auto calls = nStandIn::recordedCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "nQVRSK220_tPageList_createFromAllocation");
    // The arguments are one page, the caller's flags 4 passed through unchanged, and -1 as the
    // last argument when no device record is given.
    EXPECT_EQ(calls[0].args, (std::vector<uint64_t>{1, 4, static_cast<uint64_t>(-1)}));

    nStandIn::startRecording();
    configuration.freeDMABuffer(list);
    nStandIn::stopRecording();
    EXPECT_EQ(nStandIn::recordedNames(), std::vector<std::string>{"nQVRSK220_tPageList_destroy"});
    // Freeing destroys the kernel page list and clears the record: a null handle and a zero size.
    EXPECT_EQ(list.handle, nullptr);
    EXPECT_EQ(list.size, 0u);
}

TEST_F(DMAConfiguration, LimitedModeAsksForLowMemoryAndNumaNodeIsUsed)
{
    tDMADeviceRecord device{1};
    tDMAConfiguration configuration(1, &device);
    tPageList list{};
    auto status = nQVMIRLS100::makeShortStatus();
    nStandIn::startRecording();
    // 8193 bytes is one byte over two pages, so three pages (12288 bytes) are requested.
    configuration.allocateDMABuffer(list, 8193, 5, status, 512);
    nStandIn::stopRecording();

    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(list.size, 3 * 4096u);
    const auto calls = nStandIn::recordedCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "nQVRSK1_tPageList_createFromAllocationNUMA");
    // Mode 1 adds flag 2 to the caller's 5, giving 7. The node argument is 1, taken from the
    // device record, so the NUMA form of the call is used.
    EXPECT_EQ(calls[0].args, (std::vector<uint64_t>{3, 5 | 2, 1}));
    configuration.freeDMABuffer(list);
}

TEST_F(DMAConfiguration, RefusalsAllocateNothing)
{
    struct tCase {
        const char* what;
        int32_t mode;
        uint64_t size;
        uint64_t granularity;
        bool failPageList;
        int64_t code;
    };
    // Every refusal leaves the handle null. Only the page-list failure reaches the kernel, and it
    // is reported as -52000. The argument checks report -52002 for mode 0 and -52005 for bad
    // granularity or an empty buffer.
    const tCase cases[] = {
        {"no DMA", 0, 88, 8, false, -52002},
        {"granularity 0 is refused, not divided by", 2, 88, 0, false, -52005},
        {"granularity that does not divide the page size", 2, 88, 3, false, -52005},
        {"granularity above the page size", 2, 88, 8192, false, -52005},
        {"empty buffer", 2, 0, 8, false, -52005},
        {"kernel page list not created", 2, 88, 8, true, -52000},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset each case so one case's failNth and call log cannot affect the next.
        nStandIn::resetAll();
        if (c.failPageList) nStandIn::failNth(nStandIn::tFailKind::pageList, 1);
        tDMAConfiguration configuration(c.mode, nullptr);
        tPageList list{1, 2, nullptr};
        auto status = nQVMIRLS100::makeShortStatus();
        nStandIn::startRecording();
        configuration.allocateDMABuffer(list, c.size, 4, status, c.granularity);
        nStandIn::stopRecording();
        EXPECT_EQ(status.code, c.code);
        EXPECT_EQ(list.handle, nullptr);
        const auto names = nStandIn::recordedNames();
        if (c.failPageList) {
            EXPECT_EQ(names, std::vector<std::string>{"nQVRSK220_tPageList_createFromAllocation"});
        } else {
            EXPECT_TRUE(names.empty());
        }
    }
}

TEST_F(DMAConfiguration, ErrorStatusAndClearedRecordAreLeftAlone)
{
    // The status already holds -1, so neither allocate nor free may call the kernel or change the
    // code.
    tDMAConfiguration configuration(2, nullptr);
    tPageList list{};
    auto status = nQVMIRLS100::makeShortStatus();
    status.code = -1;
    nStandIn::startRecording();
    configuration.allocateDMABuffer(list, 88, 4, status, 8);
    // A record whose allocation failed holds no handle: nothing goes to the kernel.
    configuration.freeDMABuffer(list);
    nStandIn::stopRecording();
    EXPECT_TRUE(nStandIn::recordedNames().empty());
    EXPECT_EQ(status.code, -1);
}

} // namespace

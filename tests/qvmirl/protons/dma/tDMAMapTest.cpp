#include "qvmirl/protons/dma/tDirectDMAMap.h"
#include "qvmirl/protons/dma/tStandardDMAMap.h"

#include "nQVRSK/nQVRSK.h"
#include "nQVRSK/registerWindow.h"
#include "platformLayer/memoryAllocator.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using nQVMERLR100::nQVMIRL000::tDirectDMAMap;
using nQVMERLR100::nQVMIRL000::tDMAConfiguration;
using nQVMERLR100::nQVMIRL000::tDMAMapCore;
using nQVMERLR100::nQVMIRL000::tPageList;
using nQVMERLR100::nQVMIRL000::tStandardDMAMap;

constexpr uint64_t kPage = 4096;

class DMAMap : public testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override
    {
        // Tests that turn on the above-4G mode must not leave it on for later tests, since
        // resetAll is called after this.
        nStandIn::setAddressableOver4G(false);
        nStandIn::resetAll();
    }

    // A page list of that many pages from the configuration, with its kernel address.
    unsigned char* makeBuffer(tDMAConfiguration& configuration, tPageList& list, uint64_t pages)
    {
        // Allocates pages*kPage bytes with flags 4 and granularity 8, then maps every page and
        // returns the kernel address of the first byte.
        auto status = nQVMIRLS100::makeShortStatus();
        configuration.allocateDMABuffer(list, pages * kPage, 4, status, 8);
        EXPECT_EQ(status.code, 0);
        return static_cast<unsigned char*>(nQVRSK220_tPageList_mapToKernel(list.handle, 0, pages));
    }
};

TEST_F(DMAMap, SegmentTableEntriesFollowTheBytes)
{
    tDMAConfiguration configuration(2, nullptr);
    auto status = nQVMIRLS100::makeShortStatus();
    tDirectDMAMap map(&configuration, status);
    // Rows pair a byte count with the segment-table capacity expected after allocate. Zero bytes
    // needs none, 8192 needs three and 8193 needs four, and the capacity is never reduced by a
    // later, smaller request.
    const struct {
        uint64_t bytes;
        uint64_t capacity;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {4096, 2}, {8192, 3}, {8193, 4}, {100, 4}};
    // The capacity only grows: 100 bytes after 8193 keeps four entries.
    for (const auto& c : cases) {
        map.allocate(c.bytes, status);
        EXPECT_EQ(map.segmentCapacity(), c.capacity) << c.bytes;
    }
    EXPECT_EQ(status.code, 0);

    // A fresh map whose table allocation fails reports -52000 and keeps a capacity of zero.
    tDirectDMAMap failing(&configuration, status);
    nStandIn::failNth(nStandIn::tFailKind::platformAllocation, 1);
    failing.allocate(8192, status);
    EXPECT_EQ(status.code, -52000);
    EXPECT_EQ(failing.segmentCapacity(), 0u);
}

TEST_F(DMAMap, DirectMapWithoutBouncingHandsOutTheBuffersOwnSegments)
{
    // Held counts are taken before the inner scope, and checked after it, so that the
    // configuration's and the map's destructors have already run.
    const nStandIn::tHeldCounts before = nStandIn::heldCounts();
    {
        tDMAConfiguration configuration(2, nullptr);
        tPageList list{};
        unsigned char* kernel = makeBuffer(configuration, list, 3);
        auto status = nQVMIRLS100::makeShortStatus();
        tDirectDMAMap map(&configuration, status);
        // Mode 2 never bounces, so the single segment points straight into the buffer, starting at
        // offset 100.
        map.load(list, 100, 5000, tDMAMapCore::kDeviceToHost, status);
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(map.loadedOffset(), 100u);
        EXPECT_EQ(map.loadedSize(), 5000u);
        EXPECT_EQ(map.bounceRunCount(), 0u);

        // The stand-in's page lists are physically contiguous, and a physical
        // address is the kernel address.
        ASSERT_EQ(map.numSGLSegments(), 1u);
        ASSERT_TRUE(map.moreSGLSegments());
        const tDMAMapCore::tSegment segment = map.getNextSGLSegment();
        EXPECT_EQ(segment.address, reinterpret_cast<uint64_t>(kernel + 100));
        EXPECT_EQ(segment.size, 5000u);
        EXPECT_FALSE(map.moreSGLSegments());
        // Reading past the last segment yields a zero address and size rather than failing.
        // resetSGLIterator starts again from the first segment.
        const tDMAMapCore::tSegment none = map.getNextSGLSegment();
        EXPECT_EQ(none.address, 0u);
        EXPECT_EQ(none.size, 0u);
        map.resetSGLIterator();
        EXPECT_EQ(map.getNextSGLSegment().address, segment.address);

        // A stretch past the end of the page list maps nothing.
        map.load(list, 3 * kPage - 10, 20, tDMAMapCore::kDeviceToHost, status);
        // Offset 3*4096-10 plus 20 bytes runs 10 bytes past the three pages. The load reports
        // -52005 and leaves the map empty.
        EXPECT_EQ(status.code, -52005);
        EXPECT_EQ(map.numSGLSegments(), 0u);
        EXPECT_EQ(map.loadedSize(), 0u);

        // The teardown order is unload, release, unmap the kernel view, and only then free the
        // page list.
        map.unload();
        map.release();
        nQVRSK220_tPageList_unmapFromKernel(list.handle, kernel);
        configuration.freeDMABuffer(list);
    }
    EXPECT_EQ(nStandIn::heldCounts(), before);
}

TEST_F(DMAMap, DirectMapBouncesOnlyForALimitedDeviceAboveFourGigabytes)
{
    nStandIn::setAddressableOver4G(true);
    for (int32_t mode : {2, 1}) {
        SCOPED_TRACE(mode);
        tDMAConfiguration configuration(mode, nullptr);
        tPageList list{};
        unsigned char* kernel = makeBuffer(configuration, list, 2);
        // When even the last byte of the two pages is at or below 0xFFFFFFFF, no bouncing can be
        // observed, so the test skips.
        if (reinterpret_cast<uint64_t>(kernel) + 2 * kPage - 1 <= 0xFFFFFFFF) {
            // The buffer is freed before skipping, because GTEST_SKIP returns from the test body.
            configuration.freeDMABuffer(list);
            GTEST_SKIP() << "the stand-in's memory lies below 4 GB here";
        }
        auto status = nQVMIRLS100::makeShortStatus();
        tDirectDMAMap map(&configuration, status);
        map.load(list, 0, 100, tDMAMapCore::kHostToDevice, status);
        EXPECT_EQ(status.code, 0);
        const tDMAMapCore::tSegment segment = map.getNextSGLSegment();
        if (mode == 2) {
            EXPECT_EQ(map.bounceRunCount(), 0u);
            EXPECT_EQ(segment.address, reinterpret_cast<uint64_t>(kernel));
        } else {
            // Mode 1 bounces the 100 bytes through a one-page bounce buffer, so the segment no
            // longer points at the kernel buffer.
            EXPECT_EQ(map.bounceRunCount(), 1u);
            ASSERT_NE(map.bounceBuffer().handle, nullptr);
            EXPECT_EQ(map.bounceBuffer().size, kPage);
            EXPECT_NE(segment.address, reinterpret_cast<uint64_t>(kernel));
            EXPECT_EQ(segment.size, 100u);
        }
        map.unload();
        map.release();
        configuration.freeDMABuffer(list);
    }
}

TEST_F(DMAMap, BounceCopiesFollowTheDirectionAndTheLimit)
{
    nStandIn::setAddressableOver4G(true);
    // Mode 1 with memory above 4 GB, so every load here goes through the bounce buffer.
    tDMAConfiguration configuration(1, nullptr);
    tPageList list{};
    unsigned char* kernel = makeBuffer(configuration, list, 2);
    if (reinterpret_cast<uint64_t>(kernel) <= 0xFFFFFFFF) {
        configuration.freeDMABuffer(list);
        GTEST_SKIP() << "the stand-in's memory lies below 4 GB here";
    }
    auto status = nQVMIRLS100::makeShortStatus();
    tDirectDMAMap map(&configuration, status);

    // Host to device: prepare copies the buffer into the bounce pages.
    std::memset(kernel, 0x11, 2 * kPage);
    map.load(list, 10, 5000, tDMAMapCore::kHostToDevice, status);
    ASSERT_EQ(status.code, 0);
    auto* bounce = reinterpret_cast<unsigned char*>(map.getNextSGLSegment().address);
    std::memset(bounce, 0, 5000);
    // A host-to-device map copies only in prepareForDMA, so completeDMA leaves the zeroed bounce
    // bytes alone.
    map.completeDMA(5000); // wrong direction: copies nothing
    EXPECT_EQ(bounce[0], 0);
    map.prepareForDMA();
    EXPECT_EQ(bounce[0], 0x11);
    EXPECT_EQ(bounce[4999], 0x11);

    // Device to host: complete copies back, up to the limit only.
    map.load(list, 10, 5000, tDMAMapCore::kDeviceToHost, status);
    // Reloading the same list for device-to-host: now prepareForDMA copies nothing, and
    // completeDMA copies back into the buffer.
    ASSERT_EQ(status.code, 0);
    map.resetSGLIterator();
    bounce = reinterpret_cast<unsigned char*>(map.getNextSGLSegment().address);
    std::memset(bounce, 0x22, 5000);
    map.prepareForDMA(); // wrong direction: copies nothing
    EXPECT_EQ(bounce[0], 0x22);
    // A limit of 0 copies nothing. A limit of 4200 copies buffer bytes 10 through 4209, and byte
    // 4210 keeps its 0x11.
    map.completeDMA(0);
    EXPECT_EQ(kernel[10], 0x11);
    map.completeDMA(4200);
    EXPECT_EQ(kernel[10], 0x22);
    EXPECT_EQ(kernel[10 + 4199], 0x22);
    EXPECT_EQ(kernel[10 + 4200], 0x11);

    map.unload();
    map.release();
    configuration.freeDMABuffer(list);
}

TEST_F(DMAMap, StandardMapLetsTheKernelBuildTheSegments)
{
    tDMAConfiguration configuration(2, nullptr);
    tPageList list{};
    unsigned char* kernel = makeBuffer(configuration, list, 3);
    auto status = nQVMIRLS100::makeShortStatus();
    {
        tStandardDMAMap map(&configuration, status);
        // The kernel splits the 5000 bytes at the page boundary: 4096-100 = 3996 bytes at offset
        // 100, then 1004 bytes at the start of the second page.
        map.load(list, 100, 5000, tDMAMapCore::kDeviceToHost, status);
        ASSERT_EQ(status.code, 0);
        ASSERT_EQ(map.numSGLSegments(), 2u);
        map.resetSGLIterator();
        const tDMAMapCore::tSegment first = map.getNextSGLSegment();
        const tDMAMapCore::tSegment second = map.getNextSGLSegment();
        EXPECT_EQ(first.address, reinterpret_cast<uint64_t>(kernel + 100));
        EXPECT_EQ(first.size, kPage - 100);
        EXPECT_EQ(second.address, reinterpret_cast<uint64_t>(kernel + kPage));
        EXPECT_EQ(second.size, 5000 - (kPage - 100));
        EXPECT_FALSE(map.moreSGLSegments());

        // A kernel mapping failure is translated and unloads the map.
        map.load(list, 0, 4 * kPage, tDMAMapCore::kDeviceToHost, status);
        // Four pages over a three-page list fail in the kernel. The failure is reported as -52008,
        // and the map is left unloaded.
        EXPECT_EQ(status.code, -52008);
        EXPECT_EQ(map.loadedSize(), 0u);
        EXPECT_EQ(map.numSGLSegments(), 0u);
    }
    {
        auto failing = nQVMIRLS100::makeShortStatus();
        tStandardDMAMap map(&configuration, failing);
        // When the scatter-gather list itself cannot be created, the map reports -52000.
        nStandIn::failNth(nStandIn::tFailKind::scatterGatherList, 1);
        map.load(list, 0, 100, tDMAMapCore::kDeviceToHost, failing);
        EXPECT_EQ(failing.code, -52000);
    }
    configuration.freeDMABuffer(list);
}

TEST_F(DMAMap, KernelResultsTranslateToPlatformCodes)
{
    const struct {
        int32_t kernel;
        int64_t platform;
    } cases[] = {{0, 0},           {-51409, -52019}, {-51405, -52023}, {-51401, -52024}, {-51400, -52007},
                 {-51353, -52001}, {-51352, -52000}, {-51300, -52020}, {-51256, -52002}, {-51152, -52018},
                 {-51150, -52003}, {-51106, -52031}, {-51104, -52010}, {-51101, -52006}, {-51009, -52005},
                 {-51000, -52013}, {-1, -52008},     {-51410, -52008}};
    // Each kernel code maps to one platform code. Codes outside the table, such as -1 and -51410,
    // all become -52008.
    for (const auto& c : cases) EXPECT_EQ(tStandardDMAMap::translateKernelResult(c.kernel), c.platform) << c.kernel;
}

} // namespace

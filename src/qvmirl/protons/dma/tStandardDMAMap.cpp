/*
 * Hands the page list to a kernel scatter-gather list created for the device, which does the
 * mapping and builds the segments. allocate creates or grows the list, load maps the stretch over
 * it and turns the kernel result into a platform status, and the iterator reads the kernel list's
 * current segment while counting those handed out. The list lives until release.
 */
#include "qvmirl/protons/dma/tStandardDMAMap.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

#include "nQVRSK/nQVRSK.h"

namespace nQVMERLR100::nQVMIRL000 {

namespace {
constexpr const char* kSource = "qvmirl/protons/dma/tStandardDMAMap";
constexpr struct {
    nQVTRAW100::tReportSite listNotCreated{kSource, 48};
    nQVTRAW100::tReportSite mapFailed{kSource, 77};
} kSites;


struct tTranslation {
    int32_t kernel;
    int64_t platform;
};
// Pairs each kernel result of the mapping with its platform code; the first pair keeps success as
// 0.
constexpr tTranslation kTranslations[] = {
    {0, 0},           {-51409, -52019}, {-51405, -52023}, {-51401, -52024}, {-51400, -52007}, {-51353, -52001},
    {-51352, -52000}, {-51300, -52020}, {-51256, -52002}, {-51152, -52018}, {-51150, -52003}, {-51106, -52031},
    {-51104, -52010}, {-51101, -52006}, {-51009, -52005}, {-51000, -52013},
};
} // namespace

tStandardDMAMap::tStandardDMAMap(tDMAConfiguration* configuration, nQVMIRLS100::tStatus&)
    : tDMAMapCore(configuration)
{
}

tStandardDMAMap::~tStandardDMAMap()
{
    unload();
    release();
}

int64_t tStandardDMAMap::translateKernelResult(int32_t kernelResult)
{
    for (const tTranslation& translation : kTranslations) {
        if (translation.kernel == kernelResult) return translation.platform;
    }
    // A kernel result not in the table becomes kPlatformKernelFailure.
    return nQVMIRLS100::kPlatformKernelFailure;
}

void tStandardDMAMap::allocate(uint64_t maximumBytes, nQVMIRLS100::tStatus& status)
{
    if (status.isFatal()) return;
    const uint64_t entries = segmentEntriesFor(maximumBytes);
    // The list only grows, and a new one replaces the old only once created, so a failure keeps
    // the old list.
    if (capacity_ >= entries) return;
    void* list = nQVRSK220_tSGL_createForPCI(configuration_->device(), entries);
    if (list == nullptr) {
        nQVMIRLS100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.listNotCreated);
        return;
    }
    if (list_ != nullptr) nQVRSK220_tSGL_destroy(list_);
    list_ = list;
    capacity_ = entries;
}

void tStandardDMAMap::release()
{
    if (list_ != nullptr) nQVRSK220_tSGL_destroy(list_);
    list_ = nullptr;
    capacity_ = 0;
}

void tStandardDMAMap::load(tPageList& pageList, uint64_t offset, uint64_t size, tDMADirection direction,
                           nQVMIRLS100::tStatus& status)
{
    if (status.isFatal()) return;
    tDMAMapCore::load(pageList, offset, size, direction, status);
    allocate(size, status);
    // An empty stretch needs no list and maps nothing.
    if (status.isFatal() || list_ == nullptr) {
        if (status.isFatal()) unload();
        return;
    }
    // The kernel gets the stretch's start within the page list, data offset included, and a flag
    // set for every direction other than host-to-device.
    const int64_t code = translateKernelResult(
        nQVRSK220_tSGL_map(list_, pageList.handle, offset + pageList.offset, size, direction != kHostToDevice));
    // Any nonzero code, listed or the fallback, fails the load and leaves the map unloaded.
    if (code != 0) {
        nQVMIRLS100::reportAt(status, code, kSites.mapFailed);
        unload();
    }
}

void tStandardDMAMap::unload()
{
    if (list_ != nullptr) nQVRSK220_tSGL_unmap(list_);
    handedOut_ = 0;
    tDMAMapCore::unload();
}

void tStandardDMAMap::prepareForDMA()
{
    if (list_ != nullptr) nQVRSK220_tSGL_prepareForDMA(list_);
}

void tStandardDMAMap::completeDMA(uint64_t byteLimit)
{
    // A transfer that moved no bytes has nothing to complete.
    if (list_ != nullptr && byteLimit != 0) nQVRSK220_tSGL_completeDMA(list_);
}

uint64_t tStandardDMAMap::numSGLSegments() { return list_ != nullptr ? nQVRSK220_tSGL_numSegments(list_) : 0; }

void tStandardDMAMap::resetSGLIterator()
{
    if (list_ != nullptr) nQVRSK220_tSGL_iterate(list_, 0);
    handedOut_ = 0;
}

// handedOut_ counts what getNextSGLSegment returned, so the end is found without asking the
// kernel's cursor.
bool tStandardDMAMap::moreSGLSegments() { return handedOut_ < numSGLSegments(); }

tDMAMapCore::tSegment tStandardDMAMap::getNextSGLSegment()
{
    if (!moreSGLSegments()) return {0, 0};
    // Reads the kernel's current segment, then advances its cursor; resetSGLIterator puts the
    // cursor back at 0.
    const tSegment segment{nQVRSK220_tSGL_getSegmentAddress(list_), nQVRSK220_tSGL_getSegmentSize(list_)};
    nQVRSK220_tSGL_nextSegment(list_);
    ++handedOut_;
    return segment;
}

} // namespace nQVMERLR100::nQVMIRL000

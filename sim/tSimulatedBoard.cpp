/*
 * Models the board's register window as a read view (the window's own backing memory), a write
 * view holding the last value written at each offset, and a bitmap of offsets ever written.
 * Kernel-layer accesses take the board's recursive mutex and try three things in order: a
 * per-offset hook, then a run of offsets registered with onRange, and only then the plain views.
 * The block models install their hooks while the constructor builds them, and only afterwards is
 * the window registered with the platform. Tests and models read or seed the views directly,
 * without running hooks.
 */
#include "tSimulatedBoard.h"

#include "standIn/callLog.h"
#include "tBridgeModel.h"
#include "tControllerModel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nSim {

uint64_t tSimulatedBoard::controllerBase(unsigned controller)
{
    // Aborts instead of returning, so a bad index stops the test at the call; with kControllers at
    // 2, only 0 and 1 pass.
    if (controller >= kControllers) {
        std::fprintf(stderr, "simulated board: controller %u does not exist\n", controller);
        std::abort();
    }
    return kControllerBase[controller];
}

tSimulatedBoard::tSimulatedBoard(tVariant variant) : variant_(variant)
{
    nStandIn::tInternalScope internal;
    // aligned_alloc needs a size that is a multiple of the alignment: 0x60000 is 96 pages of 4096
    // bytes.
    memory_ = static_cast<unsigned char*>(std::aligned_alloc(4096, kWindowSize));
    writes_ = static_cast<unsigned char*>(std::calloc(kWindowSize, 1));
    // One bit per offset: 0x60000 offsets need 0xC000 bytes.
    written_ = static_cast<unsigned char*>(std::calloc(kWindowSize / 8, 1));
    // aligned_alloc does not zero its memory, unlike the two calloc arrays, so plain registers
    // would otherwise read back garbage before their first write.
    std::memset(memory_, 0, kWindowSize);
    node_ = std::make_unique<nStandIn::tDeviceNode>(kPciDeviceId, pciSubsystemId(), false, this);
    // The bridge is built before the controllers because each controller model is handed a
    // reference to it.
    bridge_ = std::make_unique<tBridgeModel>(*this);
    for (unsigned index = 0; index < kControllers; ++index)
        controllers_[index] = std::make_unique<tControllerModel>(*this, index, *bridge_);
    // Registered last, once every model has installed its hooks.
    nStandIn::registerWindow(memory_, kWindowSize, this);
}

tSimulatedBoard::~tSimulatedBoard()
{
    // The window is unregistered before any model or hook goes away.
    nStandIn::unregisterWindow(memory_);
    nStandIn::tInternalScope internal;
    // Controllers go before the bridge, whose reference they were built with.
    for (auto& controller : controllers_) controller.reset();
    bridge_.reset();
    node_.reset();
    writeHooks_.clear();
    readHooks_.clear();
    ranges_.clear();
    std::free(memory_);
    std::free(writes_);
    std::free(written_);
}

// Any variant other than pcie8823 takes the second value.
uint32_t tSimulatedBoard::pciSubsystemId() const { return variant_ == tVariant::pcie8823 ? 0x7326 : 0x7A77; }
const char* tSimulatedBoard::name() const { return variant_ == tVariant::pcie8823 ? "PCIe-8823" : "PXIe-8823"; }

tControllerModel& tSimulatedBoard::controller(unsigned index)
{
    // Called only for its bounds check.
    controllerBase(index);   // stops on an index the board does not have
    return *controllers_[index];
}

// memcpy copies the low bytes in host byte order and allows unaligned offsets; any width other
// than 8 or 16 stores 4 bytes, so value 0x12345678 at width 16 stores 0x5678.
void tSimulatedBoard::storeView(unsigned char* view, uint64_t offset, unsigned widthBits, uint32_t value)
{
    switch (widthBits) {
    case 8: view[offset] = static_cast<uint8_t>(value); break;
    case 16: { const auto v = static_cast<uint16_t>(value); std::memcpy(view + offset, &v, 2); break; }
    default: std::memcpy(view + offset, &value, 4); break;
    }
}

// Narrow loads are zero-extended; any width other than 8 or 16 loads 4 bytes.
uint32_t tSimulatedBoard::loadView(const unsigned char* view, uint64_t offset, unsigned widthBits) const
{
    switch (widthBits) {
    case 8: return view[offset];
    case 16: { uint16_t v; std::memcpy(&v, view + offset, 2); return v; }
    default: { uint32_t v; std::memcpy(&v, view + offset, 4); return v; }
    }
}

// What the models allocate as they serve an access is the board's, not the
// module's: it is neither counted nor failed on demand.
uint32_t tSimulatedBoard::readRegister(uint64_t offset, unsigned widthBits)
{
    nStandIn::tInternalScope internal;
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    auto hook = readHooks_.find(offset);
    // A read hook wins over a run that contains the same offset.
    if (hook != readHooks_.end()) return hook->second(*this, offset, widthBits);
    if (const tRange* range = rangeAt(offset)) return range->read(*this, offset, widthBits);
    return loadView(memory_, offset, widthBits);
}

void tSimulatedBoard::writeRegister(uint64_t offset, unsigned widthBits, uint32_t value)
{
    nStandIn::tInternalScope internal;
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    // The write view and the written bit are recorded before any hook runs, so writeView and
    // wasWritten show even writes that a hook consumes; offset 0x2004 sets bit 4 of byte 0x400.
    storeView(writes_, offset, widthBits, value);
    written_[offset / 8] |= static_cast<unsigned char>(1U << (offset % 8));
    auto hook = writeHooks_.find(offset);
    if (hook != writeHooks_.end()) {
        hook->second(*this, offset, widthBits, value);
        // The hook replaces the read-back: the read view changes only if the hook sets it.
        return;
    }
    if (const tRange* range = rangeAt(offset)) {
        range->write(*this, offset, widthBits, value);
        return;
    }
    // At a separated offset the value lives only in the write view, so reads keep returning what
    // the model last put in the read view.
    if (separate_.count(offset) == 0) storeView(memory_, offset, widthBits, value);
}

uint32_t tSimulatedBoard::readView(uint64_t offset, unsigned widthBits) const
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    return loadView(memory_, offset, widthBits);
}

void tSimulatedBoard::setReadView(uint64_t offset, unsigned widthBits, uint32_t value)
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    storeView(memory_, offset, widthBits, value);
}

uint32_t tSimulatedBoard::writeView(uint64_t offset, unsigned widthBits) const
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    return loadView(writes_, offset, widthBits);
}

bool tSimulatedBoard::wasWritten(uint64_t offset) const
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    return (written_[offset / 8] >> (offset % 8)) & 1U;
}

void tSimulatedBoard::onWrite(uint64_t offset, tWriteHook hook)
{
    nStandIn::tInternalScope internal;
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    // Assigning into the map replaces any earlier hook at this offset.
    writeHooks_[offset] = std::move(hook);
}

void tSimulatedBoard::onRead(uint64_t offset, tReadHook hook)
{
    nStandIn::tInternalScope internal;
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    readHooks_[offset] = std::move(hook);
}

void tSimulatedBoard::separateViews(uint64_t offset)
{
    nStandIn::tInternalScope internal;
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    separate_.insert(offset);
}

void tSimulatedBoard::onRange(uint64_t offset, uint64_t size, tWriteHook write, tReadHook read)
{
    nStandIn::tInternalScope internal;
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    // A run starting at the same offset replaces the old run, hooks included.
    ranges_[offset] = tRange{size, std::move(write), std::move(read)};
}

void tSimulatedBoard::removeRange(uint64_t offset)
{
    nStandIn::tInternalScope internal;
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    ranges_.erase(offset);
}

const tSimulatedBoard::tRange* tSimulatedBoard::rangeAt(uint64_t offset) const
{
    // upper_bound finds the first run starting after the offset; stepping back gives the last run
    // starting at or before it. With a run at 0x21000 of size 0x100, offset 0x210FF hits (0xFF <
    // 0x100) and 0x21100 misses.
    auto next = ranges_.upper_bound(offset);
    if (next == ranges_.begin()) return nullptr;
    --next;
    // next->first is never above offset here, so the unsigned subtraction cannot wrap.
    return offset - next->first < next->second.size ? &next->second : nullptr;
}

bool tSimulatedBoard::raiseInterrupt() { return node_->busDevice().raiseInterrupt(); }

} // namespace nSim

#include "tSimulatedBoard.h"

#include "standIn/callLog.h"

#include <cstdlib>
#include <cstring>

namespace nSim {

namespace {
// Bridge registers that bring-up reads.
constexpr uint64_t kBridgeSignatureOffset = 0x0;
constexpr uint64_t kBridgeRevisionOffset = 0x4;
constexpr uint64_t kBridgeDmaLayoutOffset = 0xC;
constexpr uint64_t kBridgeCapabilitiesOffset = 0x10;
constexpr uint64_t kBridgeDmaFirstChannelOffset = 0x1C;
constexpr uint64_t kBridgeWindowSizeOffset = 0x1090;

// Sixteen DMA channels (bits 20-23 = 4) at a stride of 256 bytes (bits 16-19 = 8).
constexpr uint32_t kBridgeDmaLayout = 0x50489030;
constexpr uint32_t kBridgeRevision = 0x08022918;
constexpr uint32_t kBridgeCapabilities = 0x02090004;
constexpr uint32_t kBridgeDmaFirstChannel = 0x2000;
// log2 of the bridge's own register space.
constexpr uint32_t kBridgeWindowSizeLog2 = 17;
std::vector<tSimulatedBoard::tModelInstaller>& installers()
{
    static std::vector<tSimulatedBoard::tModelInstaller>* list = [] {
        nStandIn::tInternalScope internal;
        return new std::vector<tSimulatedBoard::tModelInstaller>;
    }();
    return *list;
}
} // namespace

tSimulatedBoard::tModelRegistration::tModelRegistration(tModelInstaller installer)
{
    nStandIn::tInternalScope internal;
    installers().push_back(installer);
}

tSimulatedBoard::tSimulatedBoard(tVariant variant) : variant_(variant)
{
    nStandIn::tInternalScope internal;
    memory_ = static_cast<unsigned char*>(std::aligned_alloc(4096, kWindowSize));
    writes_ = static_cast<unsigned char*>(std::calloc(kWindowSize, 1));
    written_ = static_cast<unsigned char*>(std::calloc(kWindowSize / 8, 1));
    std::memset(memory_, 0, kWindowSize);
    writeBridgeIdentity();
    node_ = std::make_unique<nStandIn::tDeviceNode>(kPciDeviceId, pciSubsystemId(), false, this);
    for (tModelInstaller install : installers()) install(*this);
    nStandIn::registerWindow(memory_, kWindowSize, this);
}

tSimulatedBoard::~tSimulatedBoard()
{
    nStandIn::unregisterWindow(memory_);
    nStandIn::tInternalScope internal;
    node_.reset();
    writeHooks_.clear();
    models_.clear();
    readHooks_.clear();
    std::free(memory_);
    std::free(writes_);
    std::free(written_);
}

uint32_t tSimulatedBoard::pciSubsystemId() const { return variant_ == tVariant::pcie8823 ? 0x7326 : 0x7A77; }
const char* tSimulatedBoard::name() const { return variant_ == tVariant::pcie8823 ? "PCIe-8823" : "PXIe-8823"; }

void tSimulatedBoard::writeBridgeIdentity()
{
    setReadView(kBridgeSignatureOffset, 32, kBridgeSignature);
    setReadView(kBridgeRevisionOffset, 32, kBridgeRevision);
    setReadView(kBridgeDmaLayoutOffset, 32, kBridgeDmaLayout);
    setReadView(kBridgeCapabilitiesOffset, 32, kBridgeCapabilities);
    setReadView(kBridgeDmaFirstChannelOffset, 32, kBridgeDmaFirstChannel);
    setReadView(kBridgeWindowSizeOffset, 32, kBridgeWindowSizeLog2);
    // Identity registers are read-only.
    for (uint64_t offset : {kBridgeSignatureOffset, kBridgeRevisionOffset, kBridgeDmaLayoutOffset,
                            kBridgeCapabilitiesOffset, kBridgeDmaFirstChannelOffset, kBridgeWindowSizeOffset})
        separate_.insert(offset);
}

void tSimulatedBoard::storeView(unsigned char* view, uint64_t offset, unsigned widthBits, uint32_t value)
{
    switch (widthBits) {
    case 8: view[offset] = static_cast<uint8_t>(value); break;
    case 16: { const auto v = static_cast<uint16_t>(value); std::memcpy(view + offset, &v, 2); break; }
    default: std::memcpy(view + offset, &value, 4); break;
    }
}

uint32_t tSimulatedBoard::loadView(const unsigned char* view, uint64_t offset, unsigned widthBits) const
{
    switch (widthBits) {
    case 8: return view[offset];
    case 16: { uint16_t v; std::memcpy(&v, view + offset, 2); return v; }
    default: { uint32_t v; std::memcpy(&v, view + offset, 4); return v; }
    }
}

uint32_t tSimulatedBoard::readRegister(uint64_t offset, unsigned widthBits)
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    auto hook = readHooks_.find(offset);
    if (hook != readHooks_.end()) return hook->second(*this, offset, widthBits);
    return loadView(memory_, offset, widthBits);
}

void tSimulatedBoard::writeRegister(uint64_t offset, unsigned widthBits, uint32_t value)
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    storeView(writes_, offset, widthBits, value);
    written_[offset / 8] |= static_cast<unsigned char>(1U << (offset % 8));
    auto hook = writeHooks_.find(offset);
    if (hook != writeHooks_.end()) {
        hook->second(*this, offset, widthBits, value);
        return;
    }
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

bool tSimulatedBoard::raiseInterrupt() { return node_->busDevice().raiseInterrupt(); }

} // namespace nSim

/*
 * Builds the bus object and takes it down in reverse. The constructor checks the chip descriptors,
 * then maps the register window, or a page-locked RAM image when simulated. It checks the bridge
 * signature, creates the interrupt manager and the DMA channels, builds every block kind and a
 * status-push memory manager for each chip, then the config port helper. Each step returns at once
 * on a fatal status, and the destructor frees whatever exists. The getters take element number
 * chip from lists shared by all chips and report kNotApplicable for an index past the end.
 */
#include "qvvor3/tHollinVOR3Bus.h"

#include "nQVRSK/nQVRSK.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvvor3/configPort/tConfigPortHelper.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "qvvor3/tVOR3InterruptManager.h"
#include "qvvor3/tVOR3_DMAChannel.h"

#include <type_traits>

namespace nQVVOR3100 {

namespace {
constexpr const char* kSource = "qvvor3/tHollinVOR3Bus";
constexpr struct {
    nQVTRAW100::tReportSite noChipDescriptor{kSource, 0};
    nQVTRAW100::tReportSite nullChipDescriptor{kSource, 0};
    nQVTRAW100::tReportSite noPlatformDevice{kSource, 0};
    nQVTRAW100::tReportSite busDevice{kSource, 0};
    nQVTRAW100::tReportSite windowNotMapped{kSource, 0};
    nQVTRAW100::tReportSite bridgeRegistersNotAllocated{kSource, 0};
    nQVTRAW100::tReportSite wrongSignature{kSource, 0};
    nQVTRAW100::tReportSite interruptManagerNotAllocated{kSource, 0};
    nQVTRAW100::tReportSite tooManyDMAChannels{kSource, 0};
    nQVTRAW100::tReportSite dmaChannelNotAllocated{kSource, 0};
    nQVTRAW100::tReportSite blockNotAllocated{kSource, 0};
    nQVTRAW100::tReportSite managerNotAllocated{kSource, 0};
    nQVTRAW100::tReportSite configPortHelperNotAllocated{kSource, 0};
    nQVTRAW100::tReportSite streamCircuitWithoutAccessor{kSource, 0};
    nQVTRAW100::tReportSite analogInput{kSource, 107};
    nQVTRAW100::tReportSite boardServices{kSource, 135};
    nQVTRAW100::tReportSite busInterface{kSource, 148};
    nQVTRAW100::tReportSite digitalInput{kSource, 174};
    nQVTRAW100::tReportSite digitalOutput{kSource, 187};
    nQVTRAW100::tReportSite endpoint{kSource, 202};
    nQVTRAW100::tReportSite triggers{kSource, 243};
    nQVTRAW100::tReportSite digitalInputHelper{kSource, 289};
    nQVTRAW100::tReportSite statusPushMemoryManager{kSource, 329};
} kSites;

using nQVMIRLS100::kAllocDefault;
using tChip = tVOR3ChipDescriptor;

// Bridge registers that construction reads or writes.
constexpr uint32_t kSignature = 0x0;
constexpr uint32_t kRevision = 0x4;
constexpr uint32_t kDMALayout = 0xC;
constexpr uint32_t kCapabilities = 0x10;
constexpr uint32_t kFirstDMAChannel = 0x1C;
constexpr uint32_t kDMAEnables = 0xA4;
constexpr uint32_t kWindowSize = 0x1090;
// ORed into the DMA enable register after all channels exist.
constexpr uint32_t kDMAEnableBits = 0x8000E000;

// A RAM image stands in for the bridge's own register space.
constexpr uint32_t kSimulatedWindowSize = 0x10000;
constexpr uint32_t kSimulatedLayoutOneChip = 0x50389030;    // 8 DMA channels, blocks 256 bytes apart
constexpr uint32_t kSimulatedLayoutTwoChips = 0x50489030;   // 16 DMA channels
constexpr uint32_t kSimulatedRevision = 0x08022918;
constexpr uint32_t kSimulatedCapabilities = 0x02090004;
constexpr uint32_t kSimulatedFirstDMAChannel = 0x2000;

// The interrupt manager's pushed-status area and ring, in quadwords.
constexpr uint32_t kStatusQuadwords = 8;
// Passed with kStatusQuadwords to the interrupt manager's constructor.
constexpr uint32_t kRingQuadwords = 3;
// Bit of the device flags that becomes the interrupt manager's boolean argument.
constexpr uint32_t kPlatformFlagBit = 25;

// Mask passed to getDeviceFlags.
constexpr uint32_t kDeviceFlagsMask = 0x10000;
constexpr uint32_t kMappingAttributes = 0x40000003;
// Alignment for the simulated page-locked image.
constexpr uint32_t kPageLockedAlignment = 16;
// Offset within each stream circuit's registers that seedStreamFifoSizes writes.
constexpr uint32_t kStreamFifoSizeOffset = 0x814;

// Bits 20 to 23 hold the channel count as a power of two. 0x50389030 has 3 there, giving 8
// channels, and 0x50489030 has 4, giving 16.
uint32_t dmaChannelCount(uint32_t layout) { return uint32_t{1} << ((layout >> 20) & 0xF); }

// The helpers are plain records bound to their map and its embedded engine.
tVOR3AIHelper* makeHelper(tAI* map) { return new (kAllocDefault) tVOR3AIHelper{map, {&map->timer(), 1, 0}}; }
tVOR3AOHelper* makeHelper(tAO* map) { return new (kAllocDefault) tVOR3AOHelper{map, {&map->timer(), 0, 0, 0, 0}}; }
tVOR3DIHelper* makeHelper(tDI* map) { return new (kAllocDefault) tVOR3DIHelper{map, {&map->timer(), 0, 0}}; }
tVOR3DOHelper* makeHelper(tDO* map) { return new (kAllocDefault) tVOR3DOHelper{map, {&map->timer(), 0, 0, 0, 0}}; }
tVOR3GenericTimerHelper* makeHelper(tGenericTimer* map)
{
    return new (kAllocDefault) tVOR3GenericTimerHelper{map, {&map->timer(), 0, 0}};
}

// Chooses at compile time whether discard and buildInstances handle a helper member.
template <typename tElement>
constexpr bool kHasHelper = requires(tElement element) { element.helper; };

// The helper goes first (it has no destructor of its own), then the map, then the accessor.
template <typename tElement>
void discard(tElement& element)
{
    if constexpr (kHasHelper<tElement>) ::operator delete(element.helper);
    delete element.map;
    delete element.accessor;
    // Clearing the element nulls its pointers, so a later discard of the same element deletes only
    // null pointers.
    element = {};
}

template <typename tElement>
void buildInstances(tHollinVOR3Bus::tList<tElement>& list, const tVOR3BlockDescriptor& entry, uint64_t chipBase,
                    nQVTRAW100::tStatus2& status)
{
    using tMap = std::remove_pointer_t<decltype(tElement::map)>;
    if (status.isFatal()) return;
    // Room for the whole block count is reserved up front. A failed reserve leaves the list as it
    // was.
    if (!list.reserve(list.size() + entry.count, status)) return;
    for (uint32_t i = 0; i < entry.count; ++i) {
        tElement element;
        // For example, chipBase 0x1000, offset 0x200, stride 0x100 and i 2 give 0x1400. The 64-bit
        // multiply keeps a large i times stride from wrapping.
        const uint64_t base = chipBase + entry.offset + uint64_t{i} * entry.stride;
        element.accessor = new (kAllocDefault) tHollinVOR3BusAccessor(base, entry.size, entry.flushOffset, status);
        // Each later piece is made only if the one before exists and status is still good, so a
        // failure leaves the rest null.
        if (element.accessor != nullptr && status.isNotFatal()) element.map = new (kAllocDefault) tMap(element.accessor, &status);
        if constexpr (kHasHelper<tElement>) {
            if (element.map != nullptr && status.isNotFatal()) element.helper = makeHelper(element.map);
            // A null helper reports kOutOfMemory whether its allocation failed or an earlier step
            // left it unmade.
            if (element.helper == nullptr) nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.blockNotAllocated);
        } else {
            if (element.map == nullptr) nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.blockNotAllocated);
        }
        if (status.isNotFatal()) list.append(element, status);
        // An element that never reached the list is freed here. Elements already appended stay for
        // the destructor's emptyList.
        if (status.isFatal()) {
            discard(element);
            return;
        }
    }
}

// Elements from last to first.
template <typename tElement>
void emptyList(tHollinVOR3Bus::tList<tElement>& list)
{
    // Counting down from size avoids unsigned wrap on an empty list.
    for (std::size_t i = list.size(); i > 0; --i) discard(list[i - 1]);
    list.clear();
}

template <typename tElement>
tElement* elementAt(tHollinVOR3Bus::tList<tElement>& list, uint8_t index, nQVTRAW100::tStatus2& status,
                    const nQVTRAW100::tReportSite& site)
{
    // A fatal status on entry also yields null and a report at the caller's site.
    if (status.isFatal() || index >= list.size()) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, site);
        return nullptr;
    }
    return &list[index];
}

// The map (or helper) of one controller's subsystem, null when the index is
// refused.
template <typename tElement, typename tMember>
auto memberAt(tHollinVOR3Bus::tList<tElement>& list, tMember tElement::*member, uint8_t index,
              nQVTRAW100::tStatus2& status, const nQVTRAW100::tReportSite& site) -> tMember
{
    tElement* element = elementAt(list, index, status, site);
    // A refused index yields a null of the member's own pointer type.
    return element != nullptr ? element->*member : nullptr;
}

} // namespace

tHollinVOR3Bus::tHollinVOR3Bus(uint32_t simulated, iPlatformDevice* platformDevice, const tChipDescriptors* descriptors,
                               const nQVVNT100::tGUID& deviceGUID, nQVTRAW100::tStatus2& status)
    : descriptors_(descriptors), simulated_(simulated), platformDevice_(platformDevice), deviceGUID_(deviceGUID)
{
    if (status.isFatal()) return;
    // A null descriptor set and an empty one are refused alike.
    if (descriptors_ == nullptr || descriptors_->empty()) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.noChipDescriptor);
        return;
    }
    // The getters index the blocks by chip number: a chip left out would
    // shift every later chip onto the wrong number.
    for (std::size_t c = 0; c < descriptors_->size(); ++c) {
        if ((*descriptors_)[c] == nullptr) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.nullChipDescriptor);
            return;
        }
    }
    const tChip& first = *(*descriptors_)[0];
    // Only the first chip sizes the mapping: offset 0x20000 and size 0x20000 map 0x40000 bytes.
    mapSize_ = first.chipOffset + first.chipSize;
    chipCount_ = static_cast<uint32_t>(descriptors_->size());

    // The order matters. The bridge is read through the mapping, the DMA channels are given the
    // interrupt manager, and each status-push manager uses the endpoint map just built for its
    // chip.
    mapRegisters(status);
    if (status.isFatal()) return;
    initializeBridge(status);
    if (status.isFatal()) return;
    createDMAChannels(status);
    if (status.isFatal()) return;
    for (uint32_t c = 0; c < chipCount_; ++c) {
        buildChip(*(*descriptors_)[c], status);
        if (status.isFatal()) return;
        createStatusPushMemoryManager(c, status);
        if (status.isFatal()) return;
    }
    createConfigPortHelper(status);
    if (status.isFatal()) return;
    // Seeding writes the RAM image, so it runs only when simulated.
    if (simulated_ != 0) seedStreamFifoSizes(status);
}

tHollinVOR3Bus::~tHollinVOR3Bus()
{
    // Teardown runs in reverse of construction, and the mapping goes last because every object
    // above reached the bridge through it.
    destroyConfigPortHelper();

    // Managers go before the lists because each was built from an endpoint map.
    for (std::size_t i = 0; i < statusPushMemoryManagers_.size(); ++i) delete statusPushMemoryManagers_[i];
    statusPushMemoryManagers_.clear();

    // Lists are emptied in reverse of buildChip's order.
    emptyList(triggers_);
    emptyList(streamCircuits_);
    emptyList(genericTimers_);
    emptyList(endpoints_);
    emptyList(digitalOutputs_);
    emptyList(digitalInputs_);
    emptyList(counters_);
    emptyList(busInterfaces_);
    emptyList(boardServices_);
    emptyList(analogOutputs_);
    emptyList(analogInputs_);

    // Channels go before the interrupt manager they were given.
    destroyDMAChannels();
    destroyInterruptManager();
    unmapRegisters();
}

uint32_t tHollinVOR3Bus::readBridge(uint32_t offset) const
{
    // windowBase_ is the kernel mapping or the RAM image, whichever mapRegisters set.
    return nQVRSK100_memoryRead32(reinterpret_cast<volatile void*>(windowBase_ + offset));
}

void tHollinVOR3Bus::writeBridge(uint32_t offset, uint32_t value) const
{
    nQVRSK100_memoryWrite32(reinterpret_cast<volatile void*>(windowBase_ + offset), value);
}

void tHollinVOR3Bus::mapRegisters(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    if (platformDevice_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.noPlatformDevice);
        return;
    }
    int32_t code = 0;
    busDevice_ = platformDevice_->acquireBusDevice(&code);
    if (busDevice_ == nullptr) {
        // The platform leaves its reason; a platform that leaves none still fails the build.
        nQVTRAW100::reportAt(status, code < 0 ? code : nQVTRAW100::kNoSuchDevice, kSites.busDevice);
        return;
    }

    const uint64_t chipOffset = (*descriptors_)[0]->chipOffset;
    if (simulated_ != 0) {
        // A failed allocation leaves code negative, and the image pointer is then not fetched.
        ramImage_.allocatePageLocked(mapSize_, &code, kAllocDefault, kPageLockedAlignment);
        void* image = code < 0 ? nullptr : ramImage_.getPageLockedPointer(&code);
        windowBase_ = reinterpret_cast<uint64_t>(image);
        // The image doubles as the resource, so the failure check below treats simulated and real
        // windows alike.
        registerResource_ = image;
    } else {
        // Each step only once the one before it succeeded: a mapping is never
        // made for a window that has no resource.
        registerResource_ = busDevice_->getRegisterResource(0, 1, 2, &code);
        if (registerResource_ != nullptr && code >= 0) {
            int32_t error = 0;
            windowMapping_ = busDevice_->mapRegisterWindow(kMappingAttributes, 1, 0, mapSize_, &error);
            // An earlier negative code wins; otherwise the mapping's own error is kept.
            if (windowMapping_ == nullptr && error != 0) code = code < 0 ? code : error;
            if (windowMapping_ != nullptr) windowBase_ = reinterpret_cast<uint64_t>(windowMapping_->kernelAddress);
        }
    }
    // Any nonzero code, positive ones included, is reported.
    if (code != 0) nQVTRAW100::reportAt(status, code, kSites.windowNotMapped);
    chipBase_ = windowBase_ + chipOffset;

    // Any of the three leaves nothing mapped. The bus device is released and kOutOfMemory is
    // reported, even when a more specific code was reported just above.
    if (windowBase_ == 0 || registerResource_ == nullptr || status.isFatal()) {
        // Give back whatever part of the window was obtained before the bus device goes.
        if (windowMapping_ != nullptr) {
            int32_t error = 0;
            busDevice_->unmapRegisterWindow(&windowMapping_, &error);
        }
        if (simulated_ != 0 && ramImage_.handle != nullptr) {
            int32_t ignored = 0;
            ramImage_.free(&ignored);
        }
        platformDevice_->releaseBusDevice(&busDevice_, 0);
        registerResource_ = nullptr;
        windowBase_ = 0;
        chipBase_ = 0;
        windowMapping_ = nullptr;
        nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.windowNotMapped);
    }
}

void tHollinVOR3Bus::unmapRegisters()
{
    // Nothing was acquired, so there is nothing to undo.
    if (busDevice_ == nullptr) return;
    if (simulated_ != 0) {
        int32_t ignored = 0;
        ramImage_.free(&ignored);
    } else if (windowMapping_ != nullptr) {
        int32_t error = 0;
        busDevice_->unmapRegisterWindow(&windowMapping_, &error);
        windowMapping_ = nullptr;
    }
    registerResource_ = nullptr;
    windowBase_ = 0;
    chipBase_ = 0;
    windowMapping_ = nullptr;
    platformDevice_->releaseBusDevice(&busDevice_, 0);
}

void tHollinVOR3Bus::writeSimulatedBridgeImage()
{
    // These are the fields initializeBridge and createDMAChannels read, so simulated construction
    // passes the signature check.
    writeBridge(kSignature, kBridgeSignature);
    writeBridge(kDMALayout, chipCount_ <= 1 ? kSimulatedLayoutOneChip : kSimulatedLayoutTwoChips);
    writeBridge(kCapabilities, kSimulatedCapabilities);
    writeBridge(kRevision, kSimulatedRevision);
    writeBridge(kFirstDMAChannel, kSimulatedFirstDMAChannel);
}

void tHollinVOR3Bus::initializeBridge(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // A real window is 2 to the power of the register's low 5 bits: 16 gives 0x10000, the
    // simulated size.
    const uint32_t windowSize = simulated_ != 0 ? kSimulatedWindowSize : uint32_t{1} << (readBridge(kWindowSize) & 0x1F);
    bridgeRegisters_ = new (kAllocDefault) tBridgeRegisters{windowBase_, windowSize};
    if (bridgeRegisters_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.bridgeRegistersNotAllocated);
        return;
    }
    // The image is written after bridgeRegisters_ exists and before the signature is read back.
    if (simulated_ != 0) writeSimulatedBridgeImage();
    if (readBridge(kSignature) != kBridgeSignature) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kHardwareTimeout, kSites.wrongSignature);
        return;
    }
    const uint32_t deviceFlags = platformDevice_->getDeviceFlags(kDeviceFlagsMask, 0);
    const uint32_t layout = readBridge(kDMALayout);
    // The DMA configuration is set up before its address is handed to the interrupt manager.
    dmaConfiguration_.setup(nQVMERLR100::nQVMIRL000::tDMAConfiguration::kModeUnlimited, nullptr);
    interruptManager_ = new tVOR3InterruptManager(bridgeRegisters_, &dmaConfiguration_, kStatusQuadwords,
                                                  kRingQuadwords, ((deviceFlags >> kPlatformFlagBit) & 1) != 0,
                                                  dmaChannelCount(layout), &status);
    if (interruptManager_ == nullptr)
        nQVTRAW100::reportAt(status, nQVTRAW100::kPlatformFailure, kSites.interruptManagerNotAllocated);
}

void tHollinVOR3Bus::createDMAChannels(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // The count is read again from the layout register, so it matches what the interrupt manager
    // was given.
    const uint32_t count = dmaChannelCount(readBridge(kDMALayout));
    // The interrupt manager names channel c by bit c + 1 of a 32-bit mask.
    if (count > tVOR3InterruptManager::kMaxDMAChannels) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.tooManyDMAChannels);
        return;
    }
    if (!dmaChannels_.reserve(count, status)) return;
    for (uint32_t i = 0; i < count; ++i) {
        iVOR3_DMAChannel* channel = new (kAllocDefault) tVOR3_DMAChannel(interruptManager_, bridgeRegisters_, i);
        if (channel == nullptr) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.dmaChannelNotAllocated);
            return;
        }
        // A channel that could not be appended is deleted here, since the list never owned it.
        if (!dmaChannels_.append(channel, status)) {
            delete channel;
            return;
        }
    }
    // Other enable bits are preserved, and no bit is set if any channel failed.
    writeBridge(kDMAEnables, readBridge(kDMAEnables) | kDMAEnableBits);
}

void tHollinVOR3Bus::destroyDMAChannels()
{
    for (std::size_t i = 0; i < dmaChannels_.size(); ++i) delete dmaChannels_[i];
    dmaChannels_.clear();
}

void tHollinVOR3Bus::destroyInterruptManager()
{
    // The manager goes before the bridge registers it was given.
    delete interruptManager_;
    interruptManager_ = nullptr;
    ::operator delete(bridgeRegisters_);
    bridgeRegisters_ = nullptr;
}

void tHollinVOR3Bus::buildChip(const tVOR3ChipDescriptor& chip, nQVTRAW100::tStatus2& status)
{
    // All chips append to the same lists, so chip c's elements follow chip c-1's. Each call
    // returns at once on a fatal status, so one failure skips the remaining kinds.
    buildInstances(analogInputs_, chip.blocks[tChip::kAnalogInput], chipBase_, status);
    buildInstances(analogOutputs_, chip.blocks[tChip::kAnalogOutput], chipBase_, status);
    buildInstances(boardServices_, chip.blocks[tChip::kBoardServices], chipBase_, status);
    buildInstances(busInterfaces_, chip.blocks[tChip::kBusInterface], chipBase_, status);
    buildInstances(counters_, chip.blocks[tChip::kCounter], chipBase_, status);
    buildInstances(digitalInputs_, chip.blocks[tChip::kDigitalInput], chipBase_, status);
    buildInstances(digitalOutputs_, chip.blocks[tChip::kDigitalOutput], chipBase_, status);
    buildInstances(endpoints_, chip.blocks[tChip::kEndpoint], chipBase_, status);
    buildInstances(genericTimers_, chip.blocks[tChip::kGenericTimer], chipBase_, status);
    buildInstances(streamCircuits_, chip.blocks[tChip::kStreamCircuit], chipBase_, status);
    buildInstances(triggers_, chip.blocks[tChip::kTriggers], chipBase_, status);
}

void tHollinVOR3Bus::createStatusPushMemoryManager(uint32_t chip, nQVTRAW100::tStatus2& status)
{
    // Uses the endpoint map at index chip. A chip with no such endpoint gets no manager, and the
    // getter later refuses that index.
    if (status.isFatal() || chip >= endpoints_.size()) return;
    auto* manager = new (kAllocDefault) tStatusPushMemoryManager(simulated_ != 0, endpoints_[chip].map, status);
    if (manager == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.managerNotAllocated);
        return;
    }
    // A manager whose construction reported an error, or that could not be appended, is deleted,
    // so the list holds only managers that were kept.
    if (status.isFatal() || !statusPushMemoryManagers_.append(manager, status)) delete manager;
}

void tHollinVOR3Bus::createConfigPortHelper(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // Kept even when its construction reported an error: its destructor copes.
    configPortHelper_ = new (kAllocDefault) tConfigPortHelper(windowBase_, bridgeRegisters_,
                                                              kConfigPortWindowRegionStart,
                                                              (*descriptors_)[0]->chipOffset, &status);
    if (configPortHelper_ == nullptr)
        nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.configPortHelperNotAllocated);
}

void tHollinVOR3Bus::destroyConfigPortHelper()
{
    delete configPortHelper_;
    configPortHelper_ = nullptr;
}

void tHollinVOR3Bus::seedStreamFifoSizes(nQVTRAW100::tStatus2& status)
{
    // The table names eight circuits; a ninth and later keep what they hold.
    constexpr std::size_t kSeeded = std::size(kSimulatedStreamFifoSizes);
    // Stops at whichever comes first: the end of the circuits, the end of the table or a fatal
    // status.
    for (std::size_t i = 0; i < streamCircuits_.size() && i < kSeeded && status.isNotFatal(); ++i) {
        iVOR3BusAccessor* accessor = streamCircuits_[i].map->accessor();
        if (accessor == nullptr) {
            nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.streamCircuitWithoutAccessor);
            return;
        }
        accessor->write32(kStreamFifoSizeOffset, kSimulatedStreamFifoSizes[i], &status);
    }
}

iVOR3InterruptManager* tHollinVOR3Bus::getInterruptManager() const { return interruptManager_; }

tAI* tHollinVOR3Bus::getAI(uint8_t chip, nQVTRAW100::tStatus2& status)
{
    return memberAt(analogInputs_, &tAISubsystem::map, chip, status, kSites.analogInput);
}

tTriggers* tHollinVOR3Bus::getTriggers(uint8_t chip, nQVTRAW100::tStatus2& status)
{
    return memberAt(triggers_, &tTriggersSubsystem::map, chip, status, kSites.triggers);
}

tDI* tHollinVOR3Bus::getDI(uint8_t chip, nQVTRAW100::tStatus2& status)
{
    return memberAt(digitalInputs_, &tDISubsystem::map, chip, status, kSites.digitalInput);
}

tDO* tHollinVOR3Bus::getDO(uint8_t chip, nQVTRAW100::tStatus2& status)
{
    return memberAt(digitalOutputs_, &tDOSubsystem::map, chip, status, kSites.digitalOutput);
}

tBrdServices* tHollinVOR3Bus::getBrdServices(uint8_t chip, nQVTRAW100::tStatus2& status)
{
    return memberAt(boardServices_, &tBrdServicesSubsystem::map, chip, status, kSites.boardServices);
}

tBusInterface* tHollinVOR3Bus::getBusInterface(uint8_t chip, nQVTRAW100::tStatus2& status)
{
    return memberAt(busInterfaces_, &tBusInterfaceSubsystem::map, chip, status, kSites.busInterface);
}

tVorEndpointRegMap* tHollinVOR3Bus::getVorEndpointRegMap(uint8_t chip, nQVTRAW100::tStatus2& status)
{
    return memberAt(endpoints_, &tEndpointSubsystem::map, chip, status, kSites.endpoint);
}

tVOR3DIHelper* tHollinVOR3Bus::getDIHelper(uint8_t chip, nQVTRAW100::tStatus2& status)
{
    // The helper comes from the same digital-input list as getDI's map, at the same index.
    return memberAt(digitalInputs_, &tDISubsystem::helper, chip, status, kSites.digitalInputHelper);
}

tStatusPushMemoryManager* tHollinVOR3Bus::getStatusPushMemoryManager(uint8_t chip, nQVTRAW100::tStatus2& status)
{
    // elementAt yields the address of the stored pointer, and null when the index is refused.
    tStatusPushMemoryManager** element =
        elementAt(statusPushMemoryManagers_, chip, status, kSites.statusPushMemoryManager);
    return element != nullptr ? *element : nullptr;
}

} // namespace nQVVOR3100

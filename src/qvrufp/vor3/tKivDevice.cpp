/*
 * Builds and tears down the board's driver objects. The constructor only finds the device-tree
 * node and the board row, and checks that the member lists report no failure. For the two
 * supported variants, initialize creates the bus. It then creates, per controller, a status-push
 * resolver feeding a digital-input and a general dispatcher. Next comes the EEPROM stack when the
 * row has one, then the DIO subsystem and change detection when the row has digital capabilities.
 * Each step takes the shared status and returns at once when it is fatal, so a failure leaves
 * later members null, and the destructor deletes in reverse.
 */
#include "qvrufp/vor3/tKivDevice.h"

#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvrufp/eeprom/tEEPROM.h"
#include "qvrufp/vor3/dio/tMerlowChangeDetectionPrimitive.h"
#include "qvrufp/vor3/dio/tPCIe8823ChangeDetectionPrimitive.h"
#include "qvrufp/vor3/dio/tPCIe8823DIOSubsystem.h"
#include "qvrufp/vor3/eeprom/tHollinVOR3EEPROM.h"
#include "qvrufp/vor3/eeprom/tKivEEPROMContentMap.h"
#include "qvrufr/vor3/boardDescriptorTable.h"
#include "qvrufr/vor3/kivChipDescriptors.h"
#include "qvrufr/vor3/tKivDriver.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvvor3/tHollinInterruptProxy.h"
#include "qvvor3/tHollinVOR3Bus.h"
#include "qvvor3/tStatusPushingInterruptResolver.h"

namespace nQVMERLP100 {

namespace {
constexpr const char* kSource = "qvrufp/vor3/tKivDevice";
constexpr struct {
    nQVTRAW100::tReportSite noDeviceTree{kSource, 94};
    nQVTRAW100::tReportSite foreignVariant{kSource, 158};
    nQVTRAW100::tReportSite walkingOneMismatch{kSource, 192};
    nQVTRAW100::tReportSite walkingZeroMismatch{kSource, 209};
    nQVTRAW100::tReportSite enableWithoutProxy{kSource, 229};
    nQVTRAW100::tReportSite disableWithoutProxy{kSource, 248};
    nQVTRAW100::tReportSite foreignEEPROMType{kSource, 315};
} kSites;

// The one EEPROM type whose content this driver knows.
constexpr uint32_t kKivEEPROMType = 2;
// Field 1 of the message control register: the message enable.
constexpr uint32_t kMessageEnableField = 1;
// Bit count of a scratch pattern: selfTest walks bits 0 through 31.
constexpr uint32_t kWalkingBits = 32;

// Deletes each pointed-to object from the back, then empties the list: for three entries it
// deletes indices 2, 1, 0; for an empty list i-- > 0 is false at once and nothing is deleted.
template <typename T>
void deleteLastFirst(nQVMIRLS100::tVector<T*>& list)
{
    for (std::size_t i = list.size(); i-- > 0;) delete list[i];
    list.clear();
}
} // namespace

tKivDevice::tKivDevice(int32_t deviceNumber, const nQVVNT100::tGUID& deviceGUID,
                       const nQVMERLR100::tDeviceIdentity* identity, nQVTRAW100::tStatus2& status)
    : deviceGUID_(deviceGUID), identity_(identity)
{
    // A fatal status on entry leaves every pointer member null, which the later calls and the
    // destructor all handle.
    if (status.isFatal()) return;
    iDeviceTree* tree = iDeviceTree::getDeviceTree();
    if (tree == nullptr) {
        // A missing device tree is reported as out of memory, at its own report site.
        nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.noDeviceTree);
        return;
    }
    node_ = tree->getNode(deviceNumber, &status.code);
    if (status.isFatal()) return;
    descriptor_ = nQVMERLR100::getBoardDescriptor(deviceNumber, &status.code);
    if (status.isFatal()) return;
    // The lists and the driver's shared delegator list are checked here, so an allocation failure
    // in any of them shows before initialize; the code is stored without a report site.
    if (chipDescriptors_.failed() || resolvers_.failed() || diDispatchers_.failed() || generalDispatchers_.failed() ||
        nQVMERLR100::tKivDriver::sharedEmptyDelegators().failed()) {
        nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
    }
}

void tKivDevice::initialize(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // A device built without a row has no board to bring up.
    const nQVMERLR100::tVariantDescriptor* variant = descriptor_ != nullptr ? descriptor_->variantDescriptor : nullptr;
    // Only these two variant codes get components. A null row or variant, or any other code, gives
    // kNotApplicable and leaves bus_ null, which selfTest answers the same way.
    if (variant != nullptr &&
        (variant->variantCode == nQVMERLR100::kVariantPCIe8823 || variant->variantCode == nQVMERLR100::kVariantPXIe8823)) {
        createComponents(status);
    } else {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.foreignVariant);
    }
}

void tKivDevice::createComponents(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // Both chip descriptors go in before the bus is made, because the bus is given a pointer to
    // this list.
    chipDescriptors_.append(nQVMERLR100::kKivChipDescriptors[0], status);
    chipDescriptors_.append(nQVMERLR100::kKivChipDescriptors[1], status);
    if (status.isFatal()) return;

    // Kept even when its construction failed: the destructor takes back what it holds.
    bus_ = new (nQVMIRLS100::kAllocDefault)
        nQVVOR3100::tHollinVOR3Bus(identity_->isSimulated(), node_, &chipDescriptors_, deviceGUID_, status);
    if (bus_ == nullptr) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
    if (status.isFatal()) return;
    // The three lists are reserved for one entry per controller before createInterruptDispatchers
    // appends to them.
    const uint8_t controllers = bus_->getNumberOfChips();
    resolvers_.reserve(controllers, status);
    diDispatchers_.reserve(controllers, status);
    generalDispatchers_.reserve(controllers, status);

    createInterruptDispatchers(status);
    // Dispatchers come before the DIO subsystem, which takes the first general dispatcher; an
    // EEPROM is built only when the row describes one.
    if (descriptor_->eepromDescriptor != nullptr) createEEPROM(status);

    // Without digital capabilities, no DIO subsystem or change detection is made, and both getters
    // return null.
    if (status.isFatal() || descriptor_->digitalCapabilities == nullptr) return;
    nQVVOR3100::tVOR3GeneralInterruptDispatcher* general =
        generalDispatchers_.size() > 0 ? generalDispatchers_[0] : nullptr;
    dioSubsystem_ = new (nQVMIRLS100::kAllocDefault) tPCIe8823DIOSubsystem(general, bus_, *identity_, status);
    if (dioSubsystem_ == nullptr) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
    createChangeDetection(status);
}

void tKivDevice::createInterruptDispatchers(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    proxy_ = new (nQVMIRLS100::kAllocDefault)
        nQVVOR3100::tHollinInterruptProxy(bus_->getInterruptManager(), 1, bus_->getBusDevice(),
                                          bus_->getBridgeRegisters(), identity_->isSimulated(), status);
    if (proxy_ == nullptr) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);

    const uint8_t controllers = bus_->getNumberOfChips();
    // The loop stops at the first fatal status; whatever was appended so far stays in the lists
    // for destroyInterruptDispatchers to undo.
    for (uint8_t i = 0; i < controllers && status.isNotFatal(); ++i) {
        nQVVOR3100::tVorEndpointRegMap* endpoint = bus_->getVorEndpointRegMap(i, status);
        if (status.isFatal()) return;
        auto* resolver = new (nQVMIRLS100::kAllocDefault) nQVVOR3100::tStatusPushingInterruptResolver(endpoint, status);
        if (resolver == nullptr) {
            nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
            return;
        }
        // A failed append leaves the object outside the list, so it is deleted here or it would
        // leak.
        if (!resolvers_.append(resolver, status)) {
            delete resolver;
            return;
        }
        // Controller i's record sits at offset 24 * i with length 22: controller 0 at 0,
        // controller 1 at 24, so the two records never overlap.
        proxy_->addStatusPushResolver(resolver, kStatusRecordStride * i, kStatusRecordLength, status);

        auto& base = endpoint->reg<nQVVOR3100::tVorEndpointRegMap::tMSI_BaseAddressReg>();
        // The controller's message base is set to the same offset the proxy was given for this
        // resolver.
        base.setMSI_BaseAddress(kStatusRecordStride * i, &status);
        base.flush(&status, false);
        auto& control = endpoint->reg<nQVVOR3100::tVorEndpointRegMap::tMSI_ControlStatusReg>();
        control.setField(kMessageEnableField, 1, &status);
        control.flush(&status, true);
        endpoint->getBusAccessor()->flush(&status);

        nQVVOR3100::tDI* digitalInput = bus_->getDI(i, status);
        if (status.isFatal()) return;
        auto* diDispatcher = new (nQVMIRLS100::kAllocDefault) nQVVOR3100::tVOR3DIInterruptDispatcher(digitalInput, status);
        if (diDispatcher == nullptr) {
            nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
            return;
        }
        if (!diDispatchers_.append(diDispatcher, status)) {
            delete diDispatcher;
            return;
        }
        // Status word 6 of this controller's record goes to its digital-input dispatcher, and word
        // 10 below goes to its general dispatcher.
        resolver->setDispatcher(diDispatcher, kDigitalInputStatusWord, status);

        nQVVOR3100::tBrdServices* boardServices = bus_->getBrdServices(i, status);
        if (status.isFatal()) return;
        auto* general = new (nQVMIRLS100::kAllocDefault) nQVVOR3100::tVOR3GeneralInterruptDispatcher(boardServices, status);
        if (general == nullptr) {
            nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
            return;
        }
        if (!generalDispatchers_.append(general, status)) {
            delete general;
            return;
        }
        resolver->setDispatcher(general, kGeneralStatusWord, status);

        nQVVOR3100::tBusInterface* busInterface = bus_->getBusInterface(i, status);
        if (status.isFatal()) return;
        // The global interrupt enable is written last, after both dispatchers are set on the
        // resolver; destroyInterruptDispatchers writes kNoStatusWords here to undo it.
        busInterface->reg<nQVVOR3100::tBusInterface::tGlobalInterruptEnable_Register>().writeRegister(kServedStatusWords,
                                                                                                      &status);
    }
}

void tKivDevice::createEEPROM(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // Stored before any check, so a partly built object is still deleted by the destructor.
    spiEEPROM_ = new (nQVMIRLS100::kAllocDefault)
        tHollinVOR3EEPROM(bus_->getConfigPortHelper(), descriptor_, identity_, kEEPROMSize, 0, status);
    if (spiEEPROM_ == nullptr) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
    if (status.isFatal()) return;
    // The image is loaded before the type is checked. For a foreign type, the loaded SPI EEPROM
    // stays, but no content map or tEEPROM is made, and getEEPROM returns null.
    spiEEPROM_->load(status);

    if (descriptor_->eepromDescriptor->type != kKivEEPROMType) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.foreignEEPROMType);
        return;
    }
    if (status.isFatal()) return;
    contentMap_ = new (nQVMIRLS100::kAllocDefault) tKivEEPROMContentMap(spiEEPROM_, identity_, descriptor_);
    if (contentMap_ == nullptr) {
        nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
        return;
    }
    // tEEPROM is built over both the content map and the SPI EEPROM, which is why the destructor
    // deletes it before either.
    eeprom_ = new (nQVMIRLS100::kAllocDefault) tEEPROM(contentMap_, spiEEPROM_);
    if (eeprom_ == nullptr) {
        nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
        return;
    }
    eeprom_->initialize(status);
}

void tKivDevice::createChangeDetection(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // Both controllers' helpers, triggers and push-memory managers are fetched first; a fatal
    // status from any of the six lookups returns before a source or primitive exists.
    nQVVOR3100::tVOR3DIHelper* helpers[2] = {bus_->getDIHelper(0, status), bus_->getDIHelper(1, status)};
    nQVVOR3100::tTriggers* triggers[2] = {bus_->getTriggers(0, status), bus_->getTriggers(1, status)};
    nQVVOR3100::tStatusPushMemoryManager* managers[2] = {bus_->getStatusPushMemoryManager(0, status),
                                                         bus_->getStatusPushMemoryManager(1, status)};
    if (status.isFatal()) return;
    for (unsigned i = 0; i < 2; ++i) {
        // Each source wraps controller i's DI dispatcher, or null when fewer than two were made.
        // The optionals live inside this object, so the primitive's pointers to them stay valid
        // until the destructor deletes the primitive first.
        changeDetectionSources_[i].emplace(i < diDispatchers_.size() ? diDispatchers_[i] : nullptr);
    }
    auto* primitive = new (nQVMIRLS100::kAllocDefault) tPCIe8823ChangeDetectionPrimitive(
        helpers[0], helpers[1], triggers[0], triggers[1], &*changeDetectionSources_[0], &*changeDetectionSources_[1],
        managers[0], managers[1], status);
    if (primitive == nullptr) {
        nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
        return;
    }
    // Stored only once made, so changeDetection_ stays null on failure.
    changeDetection_ = primitive;
}

void tKivDevice::enableInterrupts(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // No proxy means it was never made, because initialize was not run or stopped early; this is
    // reported as kMissingObject.
    if (proxy_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.enableWithoutProxy);
        return;
    }
    proxy_->attach(status);
}

void tKivDevice::disableInterrupts(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    if (proxy_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kMissingObject, kSites.disableWithoutProxy);
        return;
    }
    proxy_->detach(status);
}

// One pattern on both controllers: written where it changes the soft copy,
// then read back from both. False on a mismatch or an error.
bool tKivDevice::walk(nQVVOR3100::tBrdServices* first, nQVVOR3100::tBrdServices* second, uint32_t value,
                      nQVTRAW100::tStatus2& status)
{
    using tScratch = nQVVOR3100::tBrdServices::tScratchPadRegister;
    for (nQVVOR3100::tBrdServices* map : {first, second}) {
        if (status.isFatal()) return false;
        auto& scratch = map->reg<tScratch>();
        const bool changed = scratch.getRegister() != value;
        scratch.setRegister(value, &status);
        scratch.flush(&status, changed);
    }
    auto& firstScratch = first->reg<tScratch>();
    auto& secondScratch = second->reg<tScratch>();
    firstScratch.refresh(&status);
    secondScratch.refresh(&status);
    if (status.isFatal()) return false;
    // Both read-back copies must equal the pattern; a single differing bit in either controller's
    // register gives false.
    return secondScratch.getRegister() == value && firstScratch.getRegister() == value;
}

void tKivDevice::selfTest(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // Same code and report site as initialize uses for a board it does not build.
    if (bus_ == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.foreignVariant);
        return;
    }
    nQVVOR3100::tBrdServices* first = bus_->getBrdServices(0, status);
    nQVVOR3100::tBrdServices* second = bus_->getBrdServices(1, status);
    if (status.isFatal()) return;
    // Walking ones: i = 3 writes 0x00000008, with only bit 3 set.
    for (uint32_t i = 0; i < kWalkingBits; ++i) {
        if (!walk(first, second, uint32_t{1} << i, status)) {
            // A mismatch is reported only when the status is not already fatal, so an error from
            // the register access is kept rather than replaced.
            if (status.isNotFatal()) nQVTRAW100::reportAt(status, nQVTRAW100::kSelfTestMismatch, kSites.walkingOneMismatch);
            return;
        }
    }
    for (uint32_t j = 0; j < kWalkingBits; ++j) {
        // Walking zeros: j = 3 writes 0xFFFFFFF7, with every bit but bit 3 set.
        if (!walk(first, second, ~(uint32_t{1} << j), status)) {
            if (status.isNotFatal()) nQVTRAW100::reportAt(status, nQVTRAW100::kSelfTestMismatch, kSites.walkingZeroMismatch);
            return;
        }
    }
}

void tKivDevice::destroyInterruptDispatchers()
{
    // Collects the proxy's removal results; no status reaches any caller, since this runs from the
    // destructor.
    nQVTRAW100::tStatus2 local;
    // Only a bus that exists has controllers to quieten.
    const uint8_t controllers = bus_ != nullptr ? bus_->getNumberOfChips() : 0;
    // Controllers are quietened from the last down. Each one uses a fresh status, so a failed
    // lookup on one chip still lets the others be quietened.
    for (std::size_t i = controllers; i-- > 0;) {
        const auto chip = static_cast<uint8_t>(i);
        nQVTRAW100::tStatus2 scratch;
        nQVVOR3100::tBusInterface* busInterface = bus_->getBusInterface(chip, scratch);
        if (busInterface != nullptr) {
            busInterface->reg<nQVVOR3100::tBusInterface::tGlobalInterruptEnable_Register>().writeRegister(kNoStatusWords,
                                                                                                          &scratch);
        }
        nQVVOR3100::tVorEndpointRegMap* endpoint = bus_->getVorEndpointRegMap(chip, scratch);
        if (endpoint != nullptr) {
            auto& control = endpoint->reg<nQVVOR3100::tVorEndpointRegMap::tMSI_ControlStatusReg>();
            // Clearing the message enable undoes the enable set in createInterruptDispatchers.
            control.setField(kMessageEnableField, 0, &scratch);
            control.flush(&scratch, true);
            endpoint->getBusAccessor()->flush(&scratch);
        }
        // Resolver i is removed only if it was appended; a creation loop that stopped early leaves
        // fewer resolvers than chips.
        if (proxy_ != nullptr && i < resolvers_.size()) proxy_->removeStatusPushResolver(resolvers_[i], local);
    }
    // General dispatchers, then DI dispatchers, then resolvers, then the proxy: the reverse of the
    // order they were made.
    deleteLastFirst(generalDispatchers_);
    deleteLastFirst(diDispatchers_);
    deleteLastFirst(resolvers_);
    delete proxy_;
    proxy_ = nullptr;
}

tKivDevice::~tKivDevice()
{
    // Deletion runs against creation: first change detection and the DIO subsystem. Then tEEPROM
    // goes before the content map and SPI EEPROM it uses. Then come the interrupt objects, whose
    // teardown needs the bus, and the bus goes last.
    delete changeDetection_;
    changeDetection_ = nullptr;
    delete dioSubsystem_;
    dioSubsystem_ = nullptr;
    delete eeprom_;
    eeprom_ = nullptr;
    delete contentMap_;
    contentMap_ = nullptr;
    delete spiEEPROM_;
    spiEEPROM_ = nullptr;
    destroyInterruptDispatchers();
    delete bus_;
    bus_ = nullptr;
    // The chip descriptors are cleared only after the bus that held a pointer to this list is
    // gone.
    chipDescriptors_.clear();
    chipDescriptors_.release();
    resolvers_.release();
    diDispatchers_.release();
    generalDispatchers_.release();
}

} // namespace nQVMERLP100

#pragma once
// Connects the board's one bridge interrupt to the platform and fans the
// controllers' pushed interrupt status out to one resolver per chip.
//
// It registers two entries with the platform's bus device: an interrupt-level
// entry that asks the interrupt manager whether the bridge raised the
// interrupt, and a deferred-level entry that lets the manager serve it and
// then writes 2 to the bridge's interrupt control register. As the manager's
// status-push handler it hands each resolver that resolver's slot of the
// pushed-status area in every service.
//
// The resolver lists are changed only while the proxy is not attached; they
// take no lock.

#include "platformLayer/devices.h"
#include "qvmirl/protons/Hollin/tHollinBridgeRegisters.h"
#include "qvmirl/quarks/containers/tVector.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/iHollinIOInterruptHandler.h"
#include "qvvor3/iHollinStatusPushInterruptHandler.h"
#include "qvvor3/iInterruptResolver.h"
#include "qvvor3/iVOR3InterruptManager.h"

#include <cstdint>

namespace nQVVOR3100 {

class tHollinInterruptProxy final : public iHollinStatusPushInterruptHandler, public iHollinIOInterruptHandler {
public:
    // The pushed-status area the bus object's interrupt manager keeps: eight
    // status quadwords less the 24 bytes of cause words.
    static constexpr uint32_t kPushedStatusAreaBytes = 64;
    // What a resolver reads of its slot: eleven 16-bit words.
    static constexpr uint32_t kStatusRecordBytes = 22;

    tHollinInterruptProxy(iVOR3InterruptManager* manager, uint32_t registrationValue, iBusDevice* busDevice,
                          nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters* bridgeRegisters, uint32_t simulated,
                          nQVTRAW100::tStatus2& status);
    // The owner detaches first: this neither detaches nor unregisters.
    ~tHollinInterruptProxy() override;
    tHollinInterruptProxy(const tHollinInterruptProxy&) = delete;
    tHollinInterruptProxy& operator=(const tHollinInterruptProxy&) = delete;

    // Registers the entries and installs the proxy as status-push handler,
    // which unmasks the bridge interrupt. Attaching twice is refused with -50150.
    void attach(nQVTRAW100::tStatus2& status);
    void detach(nQVTRAW100::tStatus2& status);

    // byteOffset: the chip's slot, 24 x chip. A resolver already present is
    // refused with -50004; a slot whose record would reach past the pushed
    // area with -50003. recordLength is not used.
    void addStatusPushResolver(iInterruptResolver* resolver, uint32_t byteOffset, uint32_t recordLength,
                               nQVTRAW100::tStatus2& status);
    void removeStatusPushResolver(iInterruptResolver* resolver, nQVTRAW100::tStatus2& status);
    void addIOResolver(iInterruptResolver* resolver, uint32_t line, nQVTRAW100::tStatus2& status);
    void removeIOResolver(iInterruptResolver* resolver, nQVTRAW100::tStatus2& status);

    // Each resolver gets its own status, so an error while resolving one chip
    // never stops the other's dispatch; the errors go nowhere (a service
    // cannot fail). Returns the last nonzero resolver result.
    int handleStatusPushInterrupt(unsigned char* pushedStatusArea) override;
    void handleIOInterrupt(uint32_t line) override;

    bool attached() const { return registration_ != nullptr; }

private:
    class tPrimaryInterruptHandler final : public iBusInterruptResolver {
    public:
        tPrimaryInterruptHandler(iVOR3InterruptManager* manager, tHollinInterruptProxy* proxy)
            : manager_(manager), proxy_(proxy)
        {
        }
        ~tPrimaryInterruptHandler() override = default;
        // Interrupt level: the claim, no lock.
        bool handleBusInterrupt(void*) override;

    private:
        iVOR3InterruptManager* manager_;
        [[maybe_unused]] tHollinInterruptProxy* proxy_;
    };

    class tSecondaryInterruptHandler final : public iBusInterruptResolver {
    public:
        tSecondaryInterruptHandler(iVOR3InterruptManager* manager, tHollinInterruptProxy* proxy,
                                   nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters* bridgeRegisters)
            : manager_(manager), proxy_(proxy), bridgeRegisters_(bridgeRegisters)
        {
        }
        ~tSecondaryInterruptHandler() override = default;
        // Deferred level: the service, then 2 to the interrupt control register.
        bool handleBusInterrupt(void*) override;

    private:
        iVOR3InterruptManager* manager_;
        [[maybe_unused]] tHollinInterruptProxy* proxy_;
        nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters* bridgeRegisters_;
    };

    struct tStatusPushEntry {
        iInterruptResolver* resolver;
        uint32_t byteOffset;
    };
    struct tIOEntry {
        iInterruptResolver* resolver;
        uint32_t line;
    };

    static void postingRead(nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters* bridgeRegisters);

    iVOR3InterruptManager* manager_;
    void* registration_ = nullptr;
    uint32_t registrationValue_;
    iBusDevice* busDevice_;
    nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters* bridgeRegisters_;
    uint32_t simulated_;
    tSecondaryInterruptHandler secondary_;
    tPrimaryInterruptHandler primary_;
    nQVMIRLS100::tVector<tStatusPushEntry, nQVMIRLS100::tYAVAllocator<4>> statusPushResolvers_;
    nQVMIRLS100::tVector<tIOEntry, nQVMIRLS100::tYAVAllocator<4>> ioResolvers_;
    uint32_t ioLineAttached_[2] = {0, 0};
};

} // namespace nQVVOR3100

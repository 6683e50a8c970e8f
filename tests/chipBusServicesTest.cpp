// What the board driver, the interrupt road and the status-push users rely on
// of the chip bus, checked where they meet it: the shapes and signatures they
// call (each block's behaviour has its own tests beside its class), the chip
// record's layout, the bridge object reaching the mapped window, and an
// interrupt source's slot with its handlers attached and taken out.

#include "qvmirl/protons/Hollin/tHollinBridgeRegisters.h"
#include "qvmirl/protons/Hollin/tHollinSGL.h"
#include "qvmirl/protons/dma/tDirectDMAMap.h"
#include "qvrufr/vor3/kivChipDescriptors.h"
#include "qvvor3/greatestCommonDivisor.h"
#include "qvvor3/iVOR3BusAccessor.h"
#include "qvvor3/iVOR3_DMAChannel.h"
#include "qvvor3/iVOR3_DMAChannelReserver.h"
#include "qvvor3/iVOR3_DMAEventObserver.h"
#include "qvvor3/interruptDispatchers/tVOR3DIInterruptController.h"
#include "qvvor3/interruptDispatchers/tVOR3DIInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptController.h"
#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptDispatcher.h"
#include "qvvor3/interruptDispatchers/tVOR3InterruptData.h"
#include "qvvor3/iPrimaryInterruptHandler.h"
#include "qvvor3/iSecondaryInterruptHandler.h"
#include "qvvor3/loadSGLFromDMAMap.h"
#include "qvvor3/tHollinInterruptProxy.h"
#include "qvvor3/tHollinVOR3Bus.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "qvvor3/tStatusPushMemoryManager.h"
#include "qvvor3/tStatusPushingInterruptResolver.h"
#include "qvvor3/tVOR3ChipDescriptor.h"
#include "qvvor3/tVOR3PageList.h"
#include "standIn/callLog.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <type_traits>

namespace {

using nQVTRAW100::tStatus2;
using namespace nQVVOR3100;

// The chip record: a two-word header, then nineteen entries of eight words.
static_assert(sizeof(tVOR3ChipDescriptor) == 8 + 19 * 32);
// blocks starts right after the 8-byte header; with nineteen 32-byte entries the record is 8 + 608
// = 616 bytes.
static_assert(offsetof(tVOR3ChipDescriptor, blocks) == 8);
// Within an entry, offset, size, stride, flushOffset and further are consecutive four-byte words
// from byte 4, with four bytes ahead of offset.
static_assert(offsetof(tVOR3BlockDescriptor, offset) == 4);
static_assert(offsetof(tVOR3BlockDescriptor, size) == 8);
static_assert(offsetof(tVOR3BlockDescriptor, stride) == 12);
static_assert(offsetof(tVOR3BlockDescriptor, flushOffset) == 16);
static_assert(offsetof(tVOR3BlockDescriptor, further) == 20);

// The bridge object's first field is the window's kernel address.
static_assert(offsetof(nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters, base) == 0);
// Being a plain 64-bit field at offset 0, base can be read as the object's first word, which the
// first test does.
static_assert(std::is_same_v<decltype(nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters::base), uint64_t>);

// The accessor: every width, the posting read and the spin lock.
static_assert(std::is_same_v<decltype(&iVOR3BusAccessor::read8), uint8_t (iVOR3BusAccessor::*)(uint64_t, tStatus2*)>);
static_assert(std::is_same_v<decltype(&iVOR3BusAccessor::read64), uint64_t (iVOR3BusAccessor::*)(uint64_t, tStatus2*)>);
static_assert(std::is_same_v<decltype(&iVOR3BusAccessor::write16), void (iVOR3BusAccessor::*)(uint64_t, uint16_t, tStatus2*)>);
static_assert(std::is_same_v<decltype(&iVOR3BusAccessor::write64), void (iVOR3BusAccessor::*)(uint64_t, uint64_t, tStatus2*)>);
// flush returns a 32-bit value and takes no address.
static_assert(std::is_same_v<decltype(&iVOR3BusAccessor::flush), uint32_t (iVOR3BusAccessor::*)(tStatus2*)>);
// The interrupt slot test builds one from a window's address, 32 and 0.
static_assert(std::is_constructible_v<tHollinVOR3BusAccessor, uint64_t, uint64_t, uint32_t, tStatus2&>);
// A virtual destructor lets an accessor be deleted through the interface.
static_assert(std::has_virtual_destructor_v<iVOR3BusAccessor>);

// The DMA event observer's four causes.
static_assert(std::is_abstract_v<iVOR3_DMAEventObserver> && std::has_virtual_destructor_v<iVOR3_DMAEventObserver>);
// Only bit 27's callback takes the cause word, matching what tVOR3_DMAChannel::handleDMAInterrupt
// passes; bit 25's takes none.
static_assert(std::is_same_v<decltype(&iVOR3_DMAEventObserver::onDMAEventBit27), void (iVOR3_DMAEventObserver::*)(uint32_t)>);
static_assert(std::is_same_v<decltype(&iVOR3_DMAEventObserver::onDMAEventBit25), void (iVOR3_DMAEventObserver::*)()>);

// The interrupt proxy, the status-push resolver and the dispatchers.
static_assert(std::is_constructible_v<tHollinInterruptProxy, iVOR3InterruptManager*, uint32_t, iBusDevice*,
                                      nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters*, uint32_t, tStatus2&>);
// Resolvers are added with two 32-bit values and removed by pointer alone.
static_assert(std::is_same_v<decltype(&tHollinInterruptProxy::addStatusPushResolver),
                             void (tHollinInterruptProxy::*)(iInterruptResolver*, uint32_t, uint32_t, tStatus2&)>);
static_assert(std::is_same_v<decltype(&tHollinInterruptProxy::removeStatusPushResolver),
                             void (tHollinInterruptProxy::*)(iInterruptResolver*, tStatus2&)>);
static_assert(tHollinInterruptProxy::kStatusRecordBytes == 22);
// The resolver works on a controller's endpoint register map; each dispatcher on its block's
// object.
static_assert(std::is_constructible_v<tStatusPushingInterruptResolver, tVorEndpointRegMap*, tStatus2&>);
static_assert(std::is_constructible_v<tVOR3DIInterruptDispatcher, tDI*, tStatus2&>);
static_assert(std::is_constructible_v<tVOR3GeneralInterruptDispatcher, tBrdServices*, tStatus2&>);
static_assert(std::has_virtual_destructor_v<tVOR3DIInterruptDispatcher> &&
              std::has_virtual_destructor_v<tVOR3GeneralInterruptDispatcher>);
// Both controllers acknowledge with a status reference, the shape tFakeController copies for
// tVOR3InterruptData.
static_assert(std::is_same_v<decltype(&tVOR3GeneralInterruptController::acknowledge),
                             void (tVOR3GeneralInterruptController::*)(tStatus2&)>);
static_assert(std::is_same_v<decltype(&tVOR3DIInterruptController::acknowledge), void (tVOR3DIInterruptController::*)(tStatus2&)>);

// The status-push manager and its page list.
static_assert(std::is_same_v<decltype(&tStatusPushMemoryManager::setMemory),
                             void (tStatusPushMemoryManager::*)(tVOR3PageList*, tStatus2&)>);
static_assert(std::is_same_v<decltype(&tStatusPushMemoryManager::addEntry),
                             void (tStatusPushMemoryManager::*)(uint32_t, uint32_t, uint32_t, tStatus2&)>);
static_assert(std::is_same_v<decltype(&tStatusPushMemoryManager::readSnapshot),
                             bool (tStatusPushMemoryManager::*)(uint32_t, uint32_t*, tStatus2&)>);
static_assert(std::is_same_v<decltype(&tStatusPushMemoryManager::getGroupByteOffset),
                             uint32_t (tStatusPushMemoryManager::*)(uint32_t, tStatus2&)>);
// The page list's kernel mapping is the call tVOR3UserMemoryHandle::mapToUser makes first.
static_assert(std::is_same_v<decltype(&tVOR3PageList::mapToKernel), void* (tVOR3PageList::*)(tStatus2&)>);

// The DMA channel, its reserver, the link list loader and the divisor.
static_assert(std::is_same_v<decltype(&iVOR3_DMAChannel::startWithLink),
                             void (iVOR3_DMAChannel::*)(const iVOR3_DMAChannel::tLink&, bool, tStatus2&)>);
static_assert(std::is_same_v<decltype(&iVOR3_DMAChannel::setLimit), void (iVOR3_DMAChannel::*)(uint64_t, tStatus2&)>);
static_assert(std::is_same_v<decltype(&iVOR3_DMAChannel::isLinked), bool (iVOR3_DMAChannel::*)(tStatus2&)>);
static_assert(std::is_same_v<decltype(&iVOR3_DMAChannelReserver::reserveChannel),
                             iVOR3_DMAChannel* (iVOR3_DMAChannelReserver::*)(tStatus2&)>);
static_assert(std::is_same_v<decltype(&iVOR3_DMAChannelReserver::releaseChannel),
                             void (iVOR3_DMAChannelReserver::*)(iVOR3_DMAChannel*)>);
// Invocable only because a tDirectDMAMap binds to a tDMAMapCore reference, so a loader taking the
// core also takes a direct map.
static_assert(std::is_invocable_v<void (*)(nQVMERLR100::nQVMIRL000::tHollinSGL&, nQVMERLR100::nQVMIRL000::tDMAMapCore&,
                                           tStatus2&),
                                  nQVMERLR100::nQVMIRL000::tHollinSGL&, nQVMERLR100::nQVMIRL000::tDirectDMAMap&, tStatus2&>);
// greatestCommonDivisor is usable in constant expressions, and its argument order does not change
// the result.
static_assert(greatestCommonDivisor(8, 12) == 4 && greatestCommonDivisor(12, 8) == 4);

class ChipBusServices : public testing::Test {
protected:
    // Reset before and after each test so one test's counts do not reach the next.
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }
};

// Builds the bus over the simulated board's device node from the chip descriptor table, then
// checks the bridge object and the first record.
TEST_F(ChipBusServices, BridgeObjectHoldsTheMappedWindowAndTheChipRecordsTheirBlocks)
{
    nSim::tSimulatedBoard board;
    tHollinVOR3Bus::tChipDescriptors chips;
    tStatus2 status;
    // Status is checked once, after the bus is built.
    for (unsigned c = 0; c < nQVMERLR100::kKivChipCount; ++c) chips.append(nQVMERLR100::kKivChipDescriptors[c], status);
    const nQVVNT100::tGUID guid{0x88230000C4C40001ull, 1};
    // Built with nQVMIRLS100::kAllocDefault and held by unique_ptr, which destroys it at the end
    // of the test.
    std::unique_ptr<tHollinVOR3Bus> bus(
        new (nQVMIRLS100::kAllocDefault) tHollinVOR3Bus(0, &board.deviceNode(), &chips, guid, status));
    ASSERT_EQ(status.code, 0);

    // A direct bridge access adds its offset to the first field.
    ASSERT_NE(bus->getBridgeRegisters(), nullptr);
    EXPECT_EQ(bus->getBridgeRegisters()->base, bus->getWindowBase());
    // Reading the object's first eight bytes directly gives the same value, so base sits at offset
    // 0 in the built object too.
    EXPECT_EQ(*reinterpret_cast<const uint64_t*>(bus->getBridgeRegisters()), bus->getWindowBase());
    // Dereferencing base reaches the simulated board's first register word, so the window is
    // mapped and readable.
    EXPECT_EQ(*reinterpret_cast<volatile const uint32_t*>(bus->getBridgeRegisters()->base), 0xC0107AD0u);

    // The first record's first word is the end of the configuration-port window region.
    EXPECT_EQ(chips[0]->chipOffset, 0x20000u);
    EXPECT_EQ(bus->getNumberOfChips(), 2);
}

// A source's slot: handlers in and out by exchange, each call counted, the
// controller reached from the slot.
struct tFakeSource : iPrimaryInterruptHandler, iSecondaryInterruptHandler {
    // The comma expressions count the call and then return 2 from the primary handler and 0 from
    // the secondary one.
    int32_t handlePrimaryInterrupt() override { return ++primary, 2; }
    int32_t handleSecondaryInterrupt() override { return ++secondary, 0; }
    int primary = 0;
    int secondary = 0;
};

// Provides acknowledge and blockAccessor for tVOR3InterruptData, counting acknowledgements.
struct tFakeController {
    void acknowledge(tStatus2&) { ++acknowledged; }
    iVOR3BusAccessor* blockAccessor() const { return accessor; }
    iVOR3BusAccessor* accessor = nullptr;
    int acknowledged = 0;
};

TEST_F(ChipBusServices, InterruptSlotCallsItsHandlersThenAcknowledges)
{
    tStatus2 status;
    std::vector<uint64_t> window(4, 0);
    tHollinVOR3BusAccessor accessor(reinterpret_cast<uint64_t>(window.data()), 32, 0, status);
    tFakeController controller{&accessor};
    tVOR3InterruptData<iPrimaryInterruptHandler, iSecondaryInterruptHandler, tFakeController> slot(&controller);
    EXPECT_EQ(slot.getController(), &controller);

    tFakeSource source;
    slot.dispatch(status);   // nothing attached: acknowledged all the same
    slot.setPrimaryHandler(&source);
    slot.setSecondaryHandler(&source);
    slot.dispatch(status);
    slot.setPrimaryHandler(nullptr);
    slot.dispatch(status);
    // Trace: the first dispatch calls no handler, the second calls both, the third only the
    // secondary, giving primary 1, secondary 2 and three acknowledgements; the slot's own counts
    // match the handler calls.
    EXPECT_EQ(source.primary, 1);
    EXPECT_EQ(source.secondary, 2);
    EXPECT_EQ(slot.primaryCount(), 1u);
    EXPECT_EQ(slot.secondaryCount(), 2u);
    EXPECT_EQ(controller.acknowledged, 3);
    EXPECT_EQ(status.code, 0);
}

} // namespace

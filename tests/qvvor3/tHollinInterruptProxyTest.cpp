// The interrupt proxy: building it, attaching it to the platform and the
// interrupt manager, its two entries, and handing each chip's slot of the
// pushed-status area to that chip's resolver with a status of its own.

#include "qvvor3/tHollinInterruptProxy.h"

#include "standIn/callLog.h"
#include "support/statusReport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters;
using nQVTRAW100::tStatus2;

namespace {

using tLog = std::vector<std::string>;

// The bridge's registers in plain memory; 0x5C is the interrupt control register.
struct tBridgeMemory {
    alignas(8) std::array<uint32_t, 0x40> words{};
    // Declared after words, so the array already exists when its address and 256-byte size are
    // handed over; writes the proxy makes through the registers land in this memory, where a test
    // can read them back.
    tHollinBridgeRegisters registers{reinterpret_cast<uint64_t>(words.data()), sizeof(words)};
    // 0x5C / 4 is word 23 of the 64.
    uint32_t& control() { return words[0x5C / 4]; }
};

// Records each call in the shared log; the status-push attach and detach do nothing on a fatal
// status, and serviceInterrupt hands the area to whichever handler is attached.
class tFakeManager final : public iVOR3InterruptManager {
public:
    tFakeManager(tLog& log, tBridgeMemory& bridge) : log_(log), bridge_(bridge) {}
    void attachStatusPushHandler(iHollinStatusPushInterruptHandler* handler, tStatus2& status) override
    {
        if (status.isFatal()) return;
        log_.push_back("attachStatusPushHandler");
        handler_ = handler;
    }
    void detachStatusPushHandler(tStatus2& status) override
    {
        if (status.isFatal()) return;
        log_.push_back("detachStatusPushHandler");
        handler_ = nullptr;
    }
    void attachIOHandler(iHollinIOInterruptHandler*, uint32_t line, tStatus2& status) override
    {
        if (status.isFatal()) return;
        log_.push_back("attachIOHandler " + std::to_string(line));
    }
    // Unlike the attach calls, this logs whatever the status holds.
    void detachIOHandler(uint32_t line, tStatus2& status) override
    {
        log_.push_back("detachIOHandler " + std::to_string(line));
    }
    void attachDMAHandler(iHollinDMAInterruptHandler*, uint32_t, tStatus2&) override {}
    void detachDMAHandler(uint32_t, tStatus2&) override {}
    bool claimInterrupt() override
    {
        log_.push_back("claimInterrupt");
        // Tests set claims to false to see the primary entry refuse.
        return claims;
    }
    void serviceInterrupt() override
    {
        // The control register is logged here, before the handler runs, so a test can tell a value
        // written during the service from one written after it.
        log_.push_back("serviceInterrupt, control " + std::to_string(bridge_.control()));
        if (handler_ != nullptr) handler_->handleStatusPushInterrupt(area.data());
    }

    bool claims = true;
    // The 64 bytes bound the resolver slots, so an offset of 48 with length 22 (ending at 70) is
    // refused while 42 (ending at 64) fits.
    alignas(8) std::array<unsigned char, 64> area{};
    iHollinStatusPushInterruptHandler* handler_ = nullptr;

private:
    tLog& log_;
    tBridgeMemory& bridge_;
};

// Only registerInterrupt and unregisterInterrupt do anything; the mapping calls give back null.
class tFakeBusDevice final : public iBusDevice {
public:
    explicit tFakeBusDevice(tLog& log) : log_(log) {}
    void* getRegisterResource(uint32_t, uint32_t, uint32_t, int32_t*) override { return nullptr; }
    tRegisterWindowMapping* mapRegisterWindow(uint32_t, uint32_t, uint64_t, uint64_t, int32_t*) override
    {
        return nullptr;
    }
    void unmapRegisterWindow(tRegisterWindowMapping**, int32_t*) override {}
    void* registerInterrupt(uint32_t priority, uint32_t value, iBusInterruptResolver* primaryEntry,
                            iBusInterruptResolver* secondaryEntry, int32_t* status) override
    {
        char text[64];
        // Priority is printed in hex and value in decimal, giving the "registerInterrupt
        // 0x7fffffff 1" the tests expect.
        std::snprintf(text, sizeof text, "registerInterrupt 0x%x %u", priority, value);
        log_.push_back(text);
        // On failure nothing is kept and no handle is returned; on success both entries are stored
        // for tests to call directly, and the device itself serves as the handle.
        if (failRegistration) {
            *status = -52000;
            return nullptr;
        }
        primary = primaryEntry;
        secondary = secondaryEntry;
        return this;
    }
    void unregisterInterrupt(void** handle, uint32_t) override
    {
        log_.push_back("unregisterInterrupt");
        primary = secondary = nullptr;
        *handle = nullptr;
    }

    bool failRegistration = false;
    iBusInterruptResolver* primary = nullptr;
    iBusInterruptResolver* secondary = nullptr;

private:
    tLog& log_;
};

// A resolver that notes the status code it found and the first word of its
// slot, and may leave an error behind.
class tFakeResolver final : public iInterruptResolver {
public:
    // result is what resolve returns; a nonzero leaves is written into the status it was given.
    tFakeResolver(tLog& log, std::string name, int32_t result = 0, int32_t leaves = 0)
        : log_(log), name_(std::move(name)), result_(result), leaves_(leaves)
    {
    }
    int32_t resolve(const uint16_t* words, tStatus2& status) override
    {
        log_.push_back(name_ + " status " + std::to_string(status.code) + " word " +
                       std::to_string(words != nullptr ? words[0] : 0xFFFFFFFF));
        if (leaves_ != 0) status.code = leaves_;
        return result_;
    }

private:
    tLog& log_;
    std::string name_;
    int32_t result_;
    int32_t leaves_;
};

struct tProxyBench {
    // Declared before manager and busDevice, which hold references to it, and bridge likewise
    // before manager.
    tLog log;
    tBridgeMemory bridge;
    tFakeManager manager{log, bridge};
    tFakeBusDevice busDevice{log};
    tStatus2 status;
};

TEST(HollinInterruptProxy, AMissingManagerBusDeviceOrBridgeIsRefused)
{
    tProxyBench bench;
    struct tCase {
        const char* what;
        iVOR3InterruptManager* manager;
        iBusDevice* busDevice;
        tHollinBridgeRegisters* bridge;
    } cases[] = {
        {"manager", nullptr, &bench.busDevice, &bench.bridge.registers},
        {"bus device", &bench.manager, nullptr, &bench.bridge.registers},
        {"bridge registers", &bench.manager, &bench.busDevice, nullptr},
    };
    // Each case nulls one of the three pointers; neither construction, attach nor destruction may
    // reach the fakes, as the empty log at the end shows.
    for (const tCase& c : cases) {
        tStatus2 status;
        {
            // The inner scope destroys each proxy before the next case runs.
            tHollinInterruptProxy proxy(c.manager, 1, c.busDevice, c.bridge, 0, status);
            EXPECT_EQ(status.code, -50004) << c.what;
            EXPECT_EQ(reportedFile(status), "qvvor3/tHollinInterruptProxy");
            tStatus2 attachStatus;
            proxy.attach(attachStatus);
            EXPECT_EQ(attachStatus.code, -50004) << c.what;
        }
    }
    EXPECT_TRUE(bench.log.empty());
}

TEST(HollinInterruptProxy, AttachRegistersTheEntriesThenInstallsTheProxyAndDetachUndoesIt)
{
    tProxyBench bench;
    tHollinInterruptProxy proxy(&bench.manager, 1, &bench.busDevice, &bench.bridge.registers, 0, bench.status);
    proxy.attach(bench.status);
    EXPECT_EQ(bench.status.code, 0);
    EXPECT_TRUE(proxy.attached());
    EXPECT_EQ(bench.manager.handler_, &proxy);
    // Registration with the bus device comes before the manager attach.
    EXPECT_EQ(bench.log, (tLog{"registerInterrupt 0x7fffffff 1", "attachStatusPushHandler"}));

    // Attaching twice is refused and changes nothing.
    tStatus2 again;
    proxy.attach(again);
    // -50150 on the second attach, and the log still holds just the two earlier entries.
    EXPECT_EQ(again.code, -50150);
    EXPECT_EQ(bench.log.size(), 2U);

    bench.log.clear();
    proxy.detach(bench.status);
    EXPECT_FALSE(proxy.attached());
    // Detach reverses attach: manager first, then the bus device.
    EXPECT_EQ(bench.log, (tLog{"detachStatusPushHandler", "unregisterInterrupt"}));
}

TEST(HollinInterruptProxy, AFailedRegistrationIsReportedAndLeavesNothingAttached)
{
    tProxyBench bench;
    bench.busDevice.failRegistration = true;
    tHollinInterruptProxy proxy(&bench.manager, 1, &bench.busDevice, &bench.bridge.registers, 0, bench.status);
    proxy.attach(bench.status);
    // The bus device's -52000 reaches the caller unchanged.
    EXPECT_EQ(bench.status.code, -52000);
    EXPECT_FALSE(proxy.attached());
    // No handle was given, so none is given back.
    EXPECT_EQ(bench.log, (tLog{"registerInterrupt 0x7fffffff 1", "detachStatusPushHandler"}));
}

TEST(HollinInterruptProxy, TheEntriesClaimThroughTheManagerAndWriteTwoAfterTheService)
{
    tProxyBench bench;
    tHollinInterruptProxy proxy(&bench.manager, 1, &bench.busDevice, &bench.bridge.registers, 0, bench.status);
    proxy.attach(bench.status);
    bench.log.clear();
    bench.bridge.control() = 7;
    // The primary entry returns whatever claimInterrupt says, with no service.
    EXPECT_TRUE(bench.busDevice.primary->handleBusInterrupt(nullptr));
    bench.manager.claims = false;
    EXPECT_FALSE(bench.busDevice.primary->handleBusInterrupt(nullptr));
    EXPECT_TRUE(bench.busDevice.secondary->handleBusInterrupt(nullptr));
    EXPECT_EQ(bench.log, (tLog{"claimInterrupt", "claimInterrupt", "serviceInterrupt, control 7"}));
    EXPECT_EQ(bench.bridge.control(), 2U);
    proxy.detach(bench.status);
}

TEST(HollinInterruptProxy, EachResolverGetsItsSlotAndAStatusOfItsOwn)
{
    tProxyBench bench;
    tHollinInterruptProxy proxy(&bench.manager, 1, &bench.busDevice, &bench.bridge.registers, 0, bench.status);
    // Chip 0 returns 3 and leaves -50003 in its status; chip 1 returns 0 and leaves nothing.
    tFakeResolver chip0(bench.log, "chip 0", 3, -50003), chip1(bench.log, "chip 1", 0);
    // Slots start at bytes 0 and 24, each 22 long.
    proxy.addStatusPushResolver(&chip0, 0, 22, bench.status);
    proxy.addStatusPushResolver(&chip1, 24, 22, bench.status);
    ASSERT_EQ(bench.status.code, 0);
    bench.manager.area[0] = 0x11;
    bench.manager.area[24] = 0x22;
    bench.log.clear();
    // Chip 0's resolver leaves an error behind; chip 1's still starts clean.
    EXPECT_EQ(proxy.handleStatusPushInterrupt(bench.manager.area.data()), 3);
    // Both log status 0 although chip 0 set -50003, and each reads the first word at its own slot
    // start: 17 from byte 0x11, 34 from byte 0x22.
    EXPECT_EQ(bench.log, (tLog{"chip 0 status 0 word 17", "chip 1 status 0 word 34"}));
}

TEST(HollinInterruptProxy, ResolverListRefusalsAndRemovals)
{
    tProxyBench bench;
    tHollinInterruptProxy proxy(&bench.manager, 1, &bench.busDevice, &bench.bridge.registers, 0, bench.status);
    tFakeResolver a(bench.log, "a"), b(bench.log, "b"), c(bench.log, "c");
    proxy.addStatusPushResolver(&a, 0, 22, bench.status);
    proxy.addStatusPushResolver(&b, 24, 22, bench.status);

    tStatus2 twice;
    // The same resolver again is refused with -50004 even at a different offset.
    proxy.addStatusPushResolver(&a, 24, 22, twice);
    EXPECT_EQ(twice.code, -50004);
    // A record at 48 would end at byte 70, past the 64-byte area; 42 ends at 64.
    tStatus2 beyond;
    proxy.addStatusPushResolver(&c, 48, 22, beyond);
    EXPECT_EQ(beyond.code, -50003);
    proxy.addStatusPushResolver(&c, 42, 22, bench.status);
    EXPECT_EQ(bench.status.code, 0);

    bench.log.clear();
    proxy.handleStatusPushInterrupt(bench.manager.area.data());
    // Resolvers run in the order they were added; the area is all zero, so each reads word 0.
    EXPECT_EQ(bench.log, (tLog{"a status 0 word 0", "b status 0 word 0", "c status 0 word 0"}));

    proxy.removeStatusPushResolver(&b, bench.status);
    proxy.removeStatusPushResolver(&b, bench.status);
    bench.log.clear();
    proxy.handleStatusPushInterrupt(bench.manager.area.data());
    EXPECT_EQ(bench.log, (tLog{"a status 0 word 0", "c status 0 word 0"}));
    EXPECT_EQ(bench.status.code, 0);
}

TEST(HollinInterruptProxy, AListThatFailedToGrowIsReportedOnAddAndOnEveryRemoval)
{
    nStandIn::resetAll();
    tProxyBench bench;
    tHollinInterruptProxy proxy(&bench.manager, 1, &bench.busDevice, &bench.bridge.registers, 0, bench.status);
    tFakeResolver a(bench.log, "a");
    {
        // The platform allocation for this one add is made to fail only within this scope.
        nStandIn::tFailureSpan fail(nStandIn::tFailKind::platformAllocation, 1);
        proxy.addStatusPushResolver(&a, 0, 22, bench.status);
    }
    EXPECT_EQ(bench.status.code, -50352);
    proxy.handleStatusPushInterrupt(bench.manager.area.data());
    // After the failed add, no resolver is called.
    EXPECT_TRUE(bench.log.empty());
    tStatus2 removal;
    proxy.removeStatusPushResolver(&a, removal);
    // Even a fresh status gets -50352 on removal.
    EXPECT_EQ(removal.code, -50352);
    nStandIn::resetAll();
}

TEST(HollinInterruptProxy, IOResolversAttachTheirLineOnceAndAreDetachedWithTheProxy)
{
    tProxyBench bench;
    tFakeResolver a(bench.log, "a"), b(bench.log, "b"), c(bench.log, "c");
    {
        tHollinInterruptProxy proxy(&bench.manager, 1, &bench.busDevice, &bench.bridge.registers, 0, bench.status);
        proxy.addIOResolver(&a, 1, bench.status);
        proxy.addIOResolver(&b, 1, bench.status);
        tStatus2 twice;
        proxy.addIOResolver(&a, 0, twice);
        EXPECT_EQ(twice.code, -50004);
        tStatus2 noLine;
        proxy.addIOResolver(&c, 2, noLine);
        EXPECT_EQ(noLine.code, -50003);
        proxy.handleIOInterrupt(1);
        proxy.handleIOInterrupt(0);
        proxy.removeIOResolver(&a, bench.status);
        proxy.handleIOInterrupt(1);
        EXPECT_EQ(bench.log, (tLog{"attachIOHandler 1", "a status 0 word 4294967295", "b status 0 word 4294967295",
                                   "b status 0 word 4294967295"}));
        bench.log.clear();
    }
    EXPECT_EQ(bench.log, (tLog{"detachIOHandler 1"}));
}

TEST(HollinInterruptProxy, DestructionWritesTheUnmaskOnlyInSimulatedMode)
{
    // A proxy that is never attached calls neither fake on destruction; only with simulated
    // nonzero does it write 0x80000000 over the 0x1234 set beforehand.
    for (uint32_t simulated : {0U, 1U}) {
        tProxyBench bench;
        bench.bridge.control() = 0x1234;
        { tHollinInterruptProxy proxy(&bench.manager, 1, &bench.busDevice, &bench.bridge.registers, simulated, bench.status); }
        EXPECT_EQ(bench.bridge.control(), simulated != 0 ? 0x80000000U : 0x1234U) << simulated;
        EXPECT_TRUE(bench.log.empty());
    }
}

} // namespace

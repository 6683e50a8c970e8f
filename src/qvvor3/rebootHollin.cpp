/*
 * Reprograms a bridge through a mapped register window. rebootHollin acquires the bus device, maps
 * the window, runs reprogram, then unmaps and releases in reverse order. reprogram runs
 * management-register handshakes, zeroes a set of bridge registers, writes a configuration
 * sequence only when the readiness bits are set, then starts the bridge and polls its state bits
 * until they are nonzero or the timer runs out. Platform failures go to the wrangler's platform
 * status; bridge failures go to the caller's status.
 */
#include "qvvor3/rebootHollin.h"

#include "nQVRSK/nQVRSK.h"
#include "platformLayer/timeServices.h"
#include "qvmirl/protons/Hollin/tHollinBridgeRegisters.h"
#include "qvmirl/quarks/timers/tTimerTimeout.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvvor3/hollinManagementRegisters.h"
#include "qvvor3/tHardwarePollingTimer.h"
#include "qvvor3/tStatusWrangler.h"

#include <initializer_list>

namespace nQVVOR3100 {

namespace {

constexpr const char* kSource = "qvvor3/rebootHollin";
constexpr struct {
    nQVTRAW100::tReportSite noDevice{kSource, 41};
    nQVTRAW100::tReportSite windowNotMapped{kSource, 52};
    nQVTRAW100::tReportSite notReady{kSource, 96};
} kSites;

using nQVMERLR100::nQVMIRL000::tHollinBridgeRegisters;

constexpr uint32_t kMapAttributes = 0x40000003;
constexpr uint32_t kMapBar = 1;

constexpr tManagementRoute kFirstRoute{{2, 0, 0, 0, 0}};
constexpr tManagementRoute kSecondRoute{{3, 0, 0, 0, 0}};

// The bridge's own registers the sequence touches.
constexpr uint64_t kStateRegister = 0x58;       // written 0, later 1; bits 0-1 nonzero once the bridge is back
constexpr uint64_t kReadinessRegister = 0x410;  // bits 16 and 0 must both be set to go on
constexpr uint64_t kCapabilities = 0x10;
constexpr uint32_t kReady = 0x10001;
constexpr uint32_t kStateBits = 0x3;
constexpr int32_t kRetrainWarning = 50152;

// Bridge registers are reached as volatile 32-bit accesses at the window's kernel base plus the
// offset.
uint32_t read32(const tHollinBridgeRegisters& bridge, uint64_t offset)
{
    return nQVRSK100_memoryRead32(reinterpret_cast<const volatile void*>(bridge.base + offset));
}

void write32(const tHollinBridgeRegisters& bridge, uint64_t offset, uint32_t value)
{
    nQVRSK100_memoryWrite32(reinterpret_cast<volatile void*>(bridge.base + offset), value);
}

void reprogram(tHollinBridgeRegisters& bridge, bool firstRoute, nQVTRAW100::tStatus2& status,
               tStatusWrangler& wrangler, uint32_t finalWaitSeconds)
{
    // A status holding kRetrainWarning is cleared unless bits 0-1 of the state register read
    // exactly 2: state 3 clears it, state 2 keeps it.
    if (status.code == kRetrainWarning && (read32(bridge, kStateRegister) & kStateBits) != 2) status.clear();

    // The route-2 handshake runs only when the caller asks for it; the route-3 handshake always
    // runs, each write followed by a poll against its expected value.
    if (firstRoute) {
        writeManagementRegister(kFirstRoute, 0, 1, &bridge, &status);
        pollManagementRegister(kFirstRoute, 0, 0xF1, &bridge, &status);
    }
    writeManagementRegister(kSecondRoute, 4, 0x0F021201, &bridge, &status);
    pollManagementRegister(kSecondRoute, 4, 0x81, &bridge, &status);

    // These seven registers are zeroed whatever the handshakes reported.
    for (uint64_t offset : {0x100, 0x104, 0x380, 0xC0, 0xC4, 0xC8, 0xCC}) write32(bridge, offset, 0);

    // Gated first by the wrangler and only then by the caller's status, so the state register is
    // zeroed even after a handshake error.
    if (!wrangler.isFatal()) {
        write32(bridge, kStateRegister, 0);
        if (!status.isFatal()) {
            // kReady is 0x10001, so bits 16 and 0 must both read set: 0x10000 alone fails and
            // reports kNotApplicable.
            if ((read32(bridge, kReadinessRegister) & kReady) == kReady) {
                const struct {
                    uint64_t offset;
                    uint32_t value;
                } writes[] = {
                    {0x580, 0x19044408}, {0x584, 0x80180808}, {0x588, 8},          {0x58C, 0x30006},
                    {0x444, 0},          {0x510, 0x100},      {0x514, 0xFFFFFF14}, {0x538, 0x1B},
                    {0x538, 0},          {0x590, 0xBEBD1480}, {0x594, 0xBEC00101},
                };
                // Writes go out in table order; offset 0x538 gets 0x1B and then 0, so reordering
                // the table changes what the bridge sees.
                for (const auto& w : writes) write32(bridge, w.offset, w.value);
            } else {
                nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.notReady);
            }
        }
    }

    if (wrangler.isFatal()) return;
    write32(bridge, 0x90, 5);
    const uint32_t capabilities = read32(bridge, kCapabilities);
    const uint32_t n = (capabilities >> 16) & 0xF;
    // Bits 16-19 of the capabilities are copied into bits 20-23 and 24-27; bits 0-11 and 16-19 are
    // kept and bit 28 set. Capabilities 0x00030123 give n 3 and write 0x13330123.
    write32(bridge, 0x84, (capabilities & 0xF0FFF) | 0x10000000 | n << 24 | n << 20);
    write32(bridge, 0xB0, 10);
    write32(bridge, kStateRegister, 1);
    // Spins for up to finalWaitSeconds, yielding between reads, until bits 0-1 of the state
    // register become nonzero.
    tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebaseEfficient> timer(finalWaitSeconds, kTimeUnitSecond, 1, nullptr);
    while ((read32(bridge, kStateRegister) & kStateBits) == 0 && !timer.isTimeout(nullptr)) {
        tThreadUtility::yield(nullptr, nullptr);
    }
    // Decided by the timer's last answer, as every hardware poll is.
    if (timer.isTimeout(nullptr)) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kHardwareTimeout, tHardwarePollingTimer::kTimeoutSite);
    }
}

} // namespace

void rebootHollin(int skip, iPlatformDevice* device, uint32_t windowSize, bool firstRoute, nQVTRAW100::tStatus2& status,
                  uint32_t finalWaitSeconds)
{
    // A nonzero skip or an error already held returns before the device is even checked.
    if (status.isFatal() || skip != 0) return;
    if (device == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kBadArgument, kSites.noDevice);
        return;
    }
    // Platform calls report into the wrangler's platform status, folded into
    // the caller's when it goes out of scope.
    tStatusWrangler wrangler(&status);
    nQVMIRLS100::tStatus& platform = wrangler.platformStatus();
    // A failed map whose code is not negative is still reported, as kPlatformFailure.
    int32_t code = 0;
    iBusDevice* bus = device->acquireBusDevice(&code);
    tRegisterWindowMapping* mapping = nullptr;
    if (bus != nullptr) mapping = bus->mapRegisterWindow(kMapAttributes, kMapBar, 0, windowSize, &code);
    if (mapping == nullptr) {
        // Without a window there is nothing to reprogram: no register is touched.
        nQVMIRLS100::reportAt(platform, code < 0 ? code : nQVTRAW100::kPlatformFailure, kSites.windowNotMapped);
    } else {
        tHollinBridgeRegisters bridge{reinterpret_cast<uint64_t>(mapping->kernelAddress), windowSize};
        reprogram(bridge, firstRoute, status, wrangler, finalWaitSeconds);
        int32_t unmapCode = 0;
        // Unmapping runs whatever reprogram reported; an unmap failure is reported at the same
        // site as a failed map.
        bus->unmapRegisterWindow(&mapping, &unmapCode);
        if (unmapCode < 0) nQVMIRLS100::reportAt(platform, unmapCode, kSites.windowNotMapped);
    }
    // The bus device is released even when mapping failed, but only if it was acquired.
    if (bus != nullptr) device->releaseBusDevice(&bus, 0);
}

} // namespace nQVVOR3100

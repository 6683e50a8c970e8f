#include "qvrufp/vor3/dio/tPCIe8823KOLImmedDigAccessor.h"

#include "qvrufp/vor3/dio/lineCapabilities.h"

namespace nQVMERLP100 {

namespace {
constexpr const char* kSource = "qvrufp/vor3/dio/tPCIe8823KOLImmedDigAccessor";
constexpr struct {
    nQVTRAW100::tReportSite portCountRefused{kSource, 52};
} kSites;

using nQVVOR3100::tTriggers;
using tKOLIn = tTriggers::tKOL_DI_Register;
using tKOLOut = tTriggers::tKOL_DO_Register;
using tKOLDirection = tTriggers::tKOL_Direction_Register;

// Output select 16 of a function line: its static output register.
constexpr uint8_t kStaticOutputSelect = 0x10;

// The low byte first, then the whole word: the lines see the new low byte
// with the old high byte for one bus write. The first step always flushes, so
// a register left dirty since the start is written even when the value is
// unchanged; it leaves the register clean, so the second step has something to
// flush only when the high byte changed.
void writeHalf(tTriggers& map, uint16_t value, nQVTRAW100::tStatus2& status)
{
    auto& out = map.reg<tKOLOut>();
    const uint16_t lowFirst = static_cast<uint16_t>((out.getRegister() & 0xFF00) | (value & 0xFF));
    const uint16_t steps[2] = {lowFirst, value};
    out.setAndFlushEach(steps, value != lowFirst ? 2 : 1, &status);
}

void writeDirectionHalf(tTriggers& map, uint16_t outputs, nQVTRAW100::tStatus2& status)
{
    auto& direction = map.reg<tKOLDirection>();
    direction.setRegister(static_cast<uint16_t>((direction.getRegister() & 0xFF00) | (outputs & 0xFF)), &status);
    direction.flush(&status, true);
    direction.setRegister(outputs, &status);
    direction.flush(&status, true);
}

uint16_t readHalf(tTriggers& map, nQVTRAW100::tStatus2& status)
{
    auto& in = map.reg<tKOLIn>();
    return nQVVOR3100::tDirectIO<uint16_t>::read(map.getBusAccessor(), map.busAddress(in.address()), &status);
}
} // namespace

const tDigitalPortRecord tPCIe8823KOLImmedDigAccessor::kKOLLineCapabilities[4] = {
    kDefaultLineCapabilities[0], kDefaultLineCapabilities[1], kDefaultLineCapabilities[2],
    kDefaultLineCapabilities[3]};

tPCIe8823KOLImmedDigAccessor::tPCIe8823KOLImmedDigAccessor(tTriggers* first, tTriggers* second,
                                                           nQVTRAW100::tStatus2& status)
    : triggers_{first, second}
{
    if (status.isFatal()) return;
    for (tTriggers* map : triggers_) {
        for (uint32_t line = 0; line < 16; ++line) {
            auto& select = map->element<tTriggers::kKOL_OutputSelectRegister0>(line);
            const uint8_t wanted = static_cast<uint8_t>((select.getRegister() & 0x80) | kStaticOutputSelect);
            if (!status.isFatal() && wanted != select.getRegister()) select.setRegister(wanted, &status);
            select.flush(&status, false);
        }
    }
    for (tTriggers* map : triggers_) map->getBusAccessor()->flush(&status);
}

void tPCIe8823KOLImmedDigAccessor::getLineCapabilities(const tDigitalPortRecord* records, uint32_t portCount,
                                                       uint32_t* inputMask, uint32_t* outputValues,
                                                       nQVTRAW100::tStatus2& status)
{
    foldLineCapabilities(records, portCount, kKOLLineCapabilities, inputMask, outputValues, status,
                         kSites.portCountRefused);
}

// The values of this call's own bus reads, not the soft copies: the change
// detection refreshes the same registers at deferred level.
uint32_t tPCIe8823KOLImmedDigAccessor::read(nQVTRAW100::tStatus2& status)
{
    const uint32_t low = readHalf(*triggers_[0], status);
    const uint32_t high = readHalf(*triggers_[1], status);
    return low | (high << 16);
}

void tPCIe8823KOLImmedDigAccessor::write(uint32_t values, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    for (uint32_t c = 0; c < 2; ++c) writeHalf(*triggers_[c], static_cast<uint16_t>(values >> (16 * c)), status);
    for (tTriggers* map : triggers_) map->getBusAccessor()->flush(&status);
}

bool tPCIe8823KOLImmedDigAccessor::isDirectionWritePending(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return true;
    const bool first = triggers_[0]->isDirty(tTriggers::kKOL_Direction_Register, &status);
    const bool second = triggers_[1]->isDirty(tTriggers::kKOL_Direction_Register, &status);
    return first || second;
}

void tPCIe8823KOLImmedDigAccessor::markDirectionWritePending(nQVTRAW100::tStatus2& status)
{
    for (tTriggers* map : triggers_) map->markDirty(tTriggers::kKOL_Direction_Register, &status);
}

void tPCIe8823KOLImmedDigAccessor::writeDirection(uint32_t inputMask, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    writeDirectionHalf(*triggers_[0], static_cast<uint16_t>(~inputMask), status);
    writeDirectionHalf(*triggers_[1], static_cast<uint16_t>(~inputMask >> 16), status);
    for (tTriggers* map : triggers_) map->getBusAccessor()->flush(&status);
}

} // namespace nQVMERLP100

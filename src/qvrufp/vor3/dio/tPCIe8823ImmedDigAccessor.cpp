#include "qvrufp/vor3/dio/tPCIe8823ImmedDigAccessor.h"

#include "qvrufp/vor3/dio/lineCapabilities.h"

namespace nQVMERLP100 {

namespace {
constexpr const char* kSource = "qvrufp/vor3/dio/tPCIe8823ImmedDigAccessor";
constexpr struct {
    nQVTRAW100::tReportSite portCountRefused{kSource, 48};
} kSites;

using tOutput = nQVVOR3100::tDO::tStatic_Digital_Output_Register;
using tDirection = nQVVOR3100::tDO::tDIO_Direction_Register;
using tInput = nQVVOR3100::tDI::tStatic_Digital_Input_Register;
} // namespace

const tDigitalPortRecord tPCIe8823ImmedDigAccessor::kDIOLineCapabilities[4] = {
    kDefaultLineCapabilities[0], kDefaultLineCapabilities[1], kDefaultLineCapabilities[2],
    kDefaultLineCapabilities[3]};

void tPCIe8823ImmedDigAccessor::getLineCapabilities(const tDigitalPortRecord* records, uint32_t portCount,
                                                    uint32_t* inputMask, uint32_t* outputValues,
                                                    nQVTRAW100::tStatus2& status)
{
    foldLineCapabilities(records, portCount, kDIOLineCapabilities, inputMask, outputValues, status,
                         kSites.portCountRefused);
}

// The value of this call's own bus read, not the soft copy: the change
// detection refreshes the same register at deferred level.
uint32_t tPCIe8823ImmedDigAccessor::read(nQVTRAW100::tStatus2& status)
{
    auto& input = di_->reg<tInput>();
    return nQVVOR3100::tDirectIO<uint32_t>::read(di_->getBusAccessor(), di_->busAddress(input.address()), &status);
}

// One bus write per changed byte, each carrying the bytes merged so far. The
// first byte's flush also writes a register left dirty since the start; after
// it the register is clean, so only the later bytes that changed are visited.
void tPCIe8823ImmedDigAccessor::write(uint32_t values, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    auto& output = do_->reg<tOutput>();
    uint32_t merged = output.getRegister();
    const uint32_t changed = merged ^ values;
    uint32_t steps[4];
    uint32_t count = 0;
    merged = nQVVOR3100::maskedMerge(merged, 0xFFu, values);
    steps[count++] = merged;
    for (uint32_t lane = 0xFF00u; lane != 0; lane <<= 8) {
        if ((changed & lane) == 0) continue;
        merged = nQVVOR3100::maskedMerge(merged, lane, values);
        steps[count++] = merged;
    }
    output.setAndFlushEach(steps, count, &status);
    do_->getBusAccessor()->flush(&status);
}

bool tPCIe8823ImmedDigAccessor::isDirectionWritePending(nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return true;
    return do_->isDirty(nQVVOR3100::tDO::kDIO_Direction_Register, &status);
}

void tPCIe8823ImmedDigAccessor::markDirectionWritePending(nQVTRAW100::tStatus2& status)
{
    do_->markDirty(nQVVOR3100::tDO::kDIO_Direction_Register, &status);
}

// Always written, byte by byte: after a watchdog expiry the hardware's
// direction may differ from the soft copy.
void tPCIe8823ImmedDigAccessor::writeDirection(uint32_t inputMask, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    auto& direction = do_->reg<tDirection>();
    for (uint32_t k = 0; k < 4 && !status.isFatal(); ++k) {
        const uint32_t lane = 0xFFu << (8 * k);
        direction.setRegister(nQVVOR3100::maskedMerge(direction.getRegister(), lane, ~inputMask), &status);
        direction.flush(&status, true);
    }
    do_->getBusAccessor()->flush(&status);
}

} // namespace nQVMERLP100

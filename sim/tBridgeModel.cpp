/*
 * Builds the bridge's interrupt, BIM-management and configuration-port models on the board and
 * fixes the bridge's identity registers.
 */
#include "tBridgeModel.h"

namespace nSim {

tBridgeModel::tBridgeModel(tSimulatedBoard& board)
    : interrupts_(board), bimManagement_(board), configPorts_(board)
{
    const struct {
        uint64_t offset;
        uint32_t value;
    } identity[] = {
        {kSignatureOffset, tSimulatedBoard::kBridgeSignature},
        {kRevisionOffset, kRevision},
        {kDmaLayoutOffset, kDmaLayout},
        {kCapabilitiesOffset, kCapabilities},
        {kDmaFirstChannelOffset, kDmaFirstChannel},
        {kWindowSizeOffset, kWindowSizeLog2},
    };
    // Each value goes to the read view, and separating the views keeps host writes from changing
    // what bring-up reads.
    for (const auto& entry : identity) {
        board.setReadView(entry.offset, 32, entry.value);
        // Identity registers are read-only.
        board.separateViews(entry.offset);
    }
}

} // namespace nSim

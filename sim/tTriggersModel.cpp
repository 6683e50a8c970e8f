/*
 * Only marks this controller's two shared offsets as having separate read and write views.
 */
#include "tTriggersModel.h"

namespace nSim {

tTriggersModel::tTriggersModel(tSimulatedBoard& board, unsigned controller)
{
    for (uint64_t offset : kSharedOffsets) board.separateViews(windowOffset(controller, offset));
}

} // namespace nSim

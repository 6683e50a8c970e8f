#include "tTriggersModel.h"

#include <memory>

namespace nSim {

namespace {
void install(tSimulatedBoard& board) { board.attachModel(std::make_shared<tTriggersModel>(board)); }
const tSimulatedBoard::tModelRegistration registration(install);
} // namespace

tTriggersModel::tTriggersModel(tSimulatedBoard& board)
{
    for (unsigned controller = 0; controller < 2; ++controller) {
        for (uint64_t offset : kSharedOffsets) board.separateViews(windowOffset(controller, offset));
    }
}

} // namespace nSim

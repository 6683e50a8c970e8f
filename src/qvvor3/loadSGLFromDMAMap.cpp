/*
 * Appends a DMA map's segments to a link list, closes it as a ring, then folds platform errors
 * into the caller's status; a null or fatal status does nothing.
 */
#include "qvvor3/loadSGLFromDMAMap.h"

#include "qvvor3/tStatusWrangler.h"

namespace nQVVOR3100 {

void loadSGLFromDMAMap(nQVMERLR100::nQVMIRL000::tHollinSGL& list, nQVMERLR100::nQVMIRL000::tDMAMapCore& map,
                       nQVTRAW100::tStatus2* status)
{
    if (status == nullptr || status->isFatal()) return;
    map.resetSGLIterator();
    nQVMIRLS100::tStatus platform = nQVMIRLS100::makeShortStatus();
    list.appendDMAMap(map, platform);
    list.finishCircular(platform);
    tStatusWrangler::fold(platform, *status);
}

} // namespace nQVVOR3100

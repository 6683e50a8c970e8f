#pragma once
// Builds a ring of chunky links over every segment of a loaded DMA map: the
// sample ring a hardware-timed controller starts a bridge DMA channel on.

#include "qvmirl/protons/Hollin/tHollinSGL.h"
#include "qvmirl/protons/dma/tDMAMapCore.h"
#include "qvtraw/tStatus2.h"

namespace nQVVOR3100 {

void loadSGLFromDMAMap(nQVMERLR100::nQVMIRL000::tHollinSGL& list, nQVMERLR100::nQVMIRL000::tDMAMapCore& map,
                       nQVTRAW100::tStatus2* status);

inline void loadSGLFromDMAMap(nQVMERLR100::nQVMIRL000::tHollinSGL& list,
                              nQVMERLR100::nQVMIRL000::tDMAMapCore& map, nQVTRAW100::tStatus2& status)
{
    loadSGLFromDMAMap(list, map, &status);
}

} // namespace nQVVOR3100

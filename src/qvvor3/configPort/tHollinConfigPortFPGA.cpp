/*
 * Compiles the register map template for the FPGA port table, once and here.
 */
#include "qvvor3/configPort/tHollinConfigPortFPGA.h"

namespace nQVVOR3100 {

template class tRegisterMap<tHollinConfigPortFPGATable>;

} // namespace nQVVOR3100

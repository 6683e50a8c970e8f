/*
 * Compiles the register map template for the parallel port table, once and here.
 */
#include "qvvor3/configPort/tHollinConfigPortParallel.h"

namespace nQVVOR3100 {

template class tRegisterMap<tHollinConfigPortParallelTable>;

} // namespace nQVVOR3100

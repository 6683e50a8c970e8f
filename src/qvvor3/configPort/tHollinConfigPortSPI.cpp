/*
 * Compiles the register map template for the SPI port table, once and here.
 */
#include "qvvor3/configPort/tHollinConfigPortSPI.h"

namespace nQVVOR3100 {

template class tRegisterMap<tHollinConfigPortSPITable>;

} // namespace nQVVOR3100

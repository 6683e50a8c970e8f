/*
 * Compiles the register map template for the I2C port table, once and here.
 */
#include "qvvor3/configPort/tHollinConfigPortI2C.h"

namespace nQVVOR3100 {

template class tRegisterMap<tHollinConfigPortI2CTable>;

} // namespace nQVVOR3100

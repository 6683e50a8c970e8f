/*
 * Instantiates the register map of the configuration port's bit-banging view in this translation
 * unit.
 */
#include "qvvor3/configPort/tHollinConfigPortBitBanging.h"

namespace nQVVOR3100 {

template class tRegisterMap<tHollinConfigPortBitBangingTable>;

} // namespace nQVVOR3100

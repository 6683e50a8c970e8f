/*
 * Instantiates the configuration-port register map once, here, to match the extern template
 * declaration in its header.
 */
#include "qvvor3/configPort/tHollinConfigPort.h"

namespace nQVVOR3100 {

template class tRegisterMap<tHollinConfigPortTable>;

} // namespace nQVVOR3100

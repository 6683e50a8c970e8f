/*
 * Compiles the bus-interface register map once, for the header's extern template.
 */
#include "qvvor3/tBusInterface.h"

namespace nQVVOR3100 {

template class tRegisterMap<tBusInterfaceTable>;

} // namespace nQVVOR3100

/*
 * Explicitly instantiates the generic timer's register map, matching the header's extern
 * declaration.
 */
#include "qvvor3/tGenericTimer.h"

namespace nQVVOR3100 {

template class tRegisterMap<tGenericTimerTable>;

} // namespace nQVVOR3100

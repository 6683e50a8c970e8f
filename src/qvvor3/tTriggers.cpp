/*
 * Compiles the single explicit instantiation of the trigger block's register map.
 */
#include "qvvor3/tTriggers.h"

namespace nQVVOR3100 {

template class tRegisterMap<tTriggersTable>;

} // namespace nQVVOR3100

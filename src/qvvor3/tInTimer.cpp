/*
 * Instantiates the input timer's register map once, matching the extern declaration.
 */
#include "qvvor3/tInTimer.h"

namespace nQVVOR3100 {

template class tRegisterMap<tInTimerTable>;

} // namespace nQVVOR3100

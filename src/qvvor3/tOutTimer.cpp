/*
 * Provides the single explicit instantiation of tRegisterMap for the output timer table.
 */
#include "qvvor3/tOutTimer.h"

namespace nQVVOR3100 {

template class tRegisterMap<tOutTimerTable>;

} // namespace nQVVOR3100

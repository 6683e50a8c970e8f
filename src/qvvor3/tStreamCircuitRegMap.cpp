/*
 * Compiles the stream-circuit map's tRegisterMap instantiation once, for every includer.
 */
#include "qvvor3/tStreamCircuitRegMap.h"

namespace nQVVOR3100 {

template class tRegisterMap<tStreamCircuitRegMapTable>;

} // namespace nQVVOR3100

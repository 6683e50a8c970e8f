/*
 * Instantiates the endpoint map template once, for the header's extern declaration.
 */
#include "qvvor3/tVorEndpointRegMap.h"

namespace nQVVOR3100 {

template class tRegisterMap<tVorEndpointRegMapTable>;

} // namespace nQVVOR3100

/*
 * Instantiates the BIM register map once, for the header's extern template.
 */
#include "qvvor3/tSwitchedHollinBimRegMap.h"

namespace nQVVOR3100 {

template class tRegisterMap<tSwitchedHollinBimRegMapTable>;

} // namespace nQVVOR3100

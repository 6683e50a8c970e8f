/*
 * Instantiates the analog-output register map once, matching the header's extern declaration.
 */
#include "qvvor3/tAO.h"

namespace nQVVOR3100 {

template class tRegisterMap<tAOTable>;

} // namespace nQVVOR3100

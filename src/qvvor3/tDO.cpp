/*
 * Explicitly instantiates the digital-output register map, matching the header's extern
 * declaration.
 */
#include "qvvor3/tDO.h"

namespace nQVVOR3100 {

template class tRegisterMap<tDOTable>;

} // namespace nQVVOR3100

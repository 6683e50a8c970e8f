/*
 * Compiles the counter register map once, for the header's extern template.
 */
#include "qvvor3/tCounter.h"

namespace nQVVOR3100 {

template class tRegisterMap<tCounterTable>;

} // namespace nQVVOR3100

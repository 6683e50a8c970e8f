/*
 * Compiles the digital-input register map once, for the header's extern template.
 */
#include "qvvor3/tDI.h"

namespace nQVVOR3100 {

template class tRegisterMap<tDITable>;

} // namespace nQVVOR3100

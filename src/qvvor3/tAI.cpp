/*
 * Holds the one explicit instantiation of the analog-input register map.
 */
#include "qvvor3/tAI.h"

namespace nQVVOR3100 {

template class tRegisterMap<tAITable>;

} // namespace nQVVOR3100

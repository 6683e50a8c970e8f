/*
 * Compiles this register map's tRegisterMap instantiation once, for every includer.
 */
#include "qvvor3/tStatusPushingDirectStatusRegisters.h"

namespace nQVVOR3100 {

template class tRegisterMap<tStatusPushingDirectStatusRegistersTable>;

} // namespace nQVVOR3100

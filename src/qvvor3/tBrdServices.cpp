/*
 * Instantiates the board-services register map here, matching the header's extern declaration.
 */
#include "qvvor3/tBrdServices.h"

namespace nQVVOR3100 {

template class tRegisterMap<tBrdServicesTable>;

} // namespace nQVVOR3100

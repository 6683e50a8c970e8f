#pragma once
// Deletes a broker object through its class; what the broker reports is
// dropped, as nobody could act on it at this point.

#include "nQVVNT100/tObject.h"

namespace nQVNUBR100 {

void destroyObject(nQVVNT100::tObject* object);

} // namespace nQVNUBR100

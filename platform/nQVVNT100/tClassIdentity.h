#pragma once
// Class identities are tClassID objects, compared by address.
#include "nQVVNT100/tObject.h"

#pragma once
// The object broker's classes by name. A tClass is the broker's handle on a
// class that a component registered (tClassImplementation): built from the
// full class name, it creates and deletes that class's objects.

#include "nQVVNT100/tClass.h"
#include "nQVVNT100/tObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nQVVNT100 {

} // namespace nQVVNT100

namespace nStandIn {
// What the broker holds now, for tests that check every registration is undone.
std::vector<std::string> registeredClassNames();
bool isClassRegistered(const char* name);
} // namespace nStandIn

/*
 * Destroys a broker object into a local status that is then discarded.
 */
#include "qvnubr/destroyObject.h"

#include "nQVVNT100/destroyObject.h"

namespace nQVNUBR100 {

void destroyObject(nQVVNT100::tObject* object)
{
    int32_t local = 0;
    nQVVNT100::destroyObject(object, local);
}

} // namespace nQVNUBR100

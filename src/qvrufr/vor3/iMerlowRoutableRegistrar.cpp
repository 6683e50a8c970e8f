#include "qvrufr/vor3/iMerlowRoutableRegistrar.h"

#include "qvnubr/tClassRegistration.h"

namespace nQVMERLR100 {

namespace {
nQVNUBR100::tClassRegistration gRegistrarClass;
} // namespace

void iMerlowRoutableRegistrar::initializeUnit()
{
    gRegistrarClass.registerClass(kClassName, &nQVNUBR100::createAbstract, &nQVNUBR100::deleteAbstract, &___classID);
}

} // namespace nQVMERLR100

#include "qvrufr/vor3/iMerlowRoutableRegistrar.h"

#include "codegen/qvmerlr/classRegistration.h"

namespace nQVMERLR100 {

namespace {
tClassRegistration gRegistrarClass;
} // namespace

void iMerlowRoutableRegistrar::initializeUnit()
{
    gRegistrarClass.registerClass(kClassName, &createAbstract, &deleteAbstract, &___classID);
}

} // namespace nQVMERLR100

#include "qvnubr/tClassRegistration.h"
#include "qvtraw/statusCodes.h"

#include "qvnubr/exitList.h"
#include "qvmirl/quarks/containers/tBasicString.h"

namespace nQVNUBR100 {

void tClassRegistration::registerClass(const char* className, nQVVNT100::tCreateFunction create,
                                       nQVVNT100::tDeleteFunction destroy, nQVVNT100::tClassID* identity)
{
    {
        // A name that could not be copied is empty, which the broker refuses.
        nQVMIRLS100::tBasicString<char> name(className);
        new (storage_) nQVVNT100::tClassImplementation(name.c_str(), create, destroy, identity);
    }
    // A class the broker did not record cannot be created: the module must not load without it.
    if (!get()->isRegistered()) noteLoadFailure(nQVTRAW100::kOutOfMemory);
    if (registerExitHandler(&tClassRegistration::unregister, this, &gModuleExitList) != 0) unregister(this);
}

void tClassRegistration::unregister(void* registration)
{
    static_cast<tClassRegistration*>(registration)->get()->~tClassImplementation();
}

nQVVNT100::tObject* createAbstract(int32_t& status)
{
    nQVTRAW100::mergeIntegerStatus(&status, nQVTRAW100::kAbstractClass);
    return nullptr;
}

void deleteAbstract(nQVVNT100::tObject*, int32_t& status)
{
    nQVTRAW100::mergeIntegerStatus(&status, nQVTRAW100::kAbstractClass);
}

} // namespace nQVNUBR100

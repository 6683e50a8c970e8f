// The class objects through which the status library creates the three
// instances of the intrinsic-type reportable.

#include "qvtraw/tIntrinsicTypeReportable.h"

#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"

namespace nQVTRAW100 {

namespace {
// Factory shared by type across the three class objects: it makes nothing while status holds an
// error, and otherwise hands status to the allocator, which may set a code there when it returns
// null.
template <typename T>
nQVVNT100::tObject* createIntrinsic(int32_t& status)
{
    if (status < 0) return nullptr;
    return new (nQVMIRLS100::kAllocDefault, &status) tIntrinsicTypeReportable<T>();
}

void destroyIntrinsic(nQVVNT100::tObject* object, int32_t& status)
{
    // Deletes through the tObject pointer only when the object exists and status holds no error; a
    // warning does not stop it.
    if (object != nullptr && status >= 0) delete object;
}
} // namespace

nQVVNT100::tClass tIntrinsicTypeReportableShared::uintClass{"tIntrinsicTypeReportable<unsigned int>",
                                                            &createIntrinsic<uint32_t>, &destroyIntrinsic};
nQVVNT100::tClass tIntrinsicTypeReportableShared::ulongClass{"tIntrinsicTypeReportable<unsigned long>",
                                                             &createIntrinsic<uint64_t>, &destroyIntrinsic};
nQVVNT100::tClass tIntrinsicTypeReportableShared::stringClass{
    "tIntrinsicTypeReportable<wide string>", &createIntrinsic<nQVMIRLS100::tWideString>, &destroyIntrinsic};

} // namespace nQVTRAW100

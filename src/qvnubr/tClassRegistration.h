#pragma once
// How a unit registers a creatable class with the object broker at load, and
// the create and delete functions the broker calls for it. Below the module
// shell and the driver alike, so that each unit registers its own classes
// and the shell only calls the units.

#include "nQVVNT100/tClassImplementation.h"
#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvtraw/statusCodes.h"

#include <cstdint>
#include <new>

namespace nQVNUBR100 {

// Objects that the broker's create functions make take memory with flags 0.
inline constexpr tMemAllocationFlags kBrokerObjectFlags = 0;

// Module data that holds one class's broker registration from load to unload.
class tClassRegistration {
public:
    // Builds the registration in place and pushes its undo onto the module's
    // exit list. Whether the broker accepted the class is not looked at. When
    // the undo cannot be queued the registration is taken back at once: a
    // class left with the broker after unload would point into a module that
    // is gone.
    void registerClass(const char* className, nQVVNT100::tCreateFunction create, nQVVNT100::tDeleteFunction destroy,
                       nQVVNT100::tClassID* identity);

    // The registration; valid while the module is loaded.
    nQVVNT100::tClassImplementation* get()
    {
        return std::launder(reinterpret_cast<nQVVNT100::tClassImplementation*>(storage_));
    }

private:
    static void unregister(void* registration);

    alignas(nQVVNT100::tClassImplementation) unsigned char storage_[sizeof(nQVVNT100::tClassImplementation)];
};

// The create function of a concrete class: nothing on an error status; the
// allocator reports a failed allocation into the same status.
template <typename T>
nQVVNT100::tObject* createInstance(int32_t& status)
{
    if (status < 0) return nullptr;
    T* object = new (kBrokerObjectFlags, &status) T();
    if (object == nullptr) return nullptr;
    return object->___VNTGetTObject();
}

// The delete function of a concrete class: the object's deleting destructor.
inline void deleteInstance(nQVVNT100::tObject* object, int32_t& status)
{
    if (status < 0 || object == nullptr) return;
    delete object;
}

// The create and delete functions of an abstract class only report.
nQVVNT100::tObject* createAbstract(int32_t& status);
void deleteAbstract(nQVVNT100::tObject* object, int32_t& status);

} // namespace nQVNUBR100

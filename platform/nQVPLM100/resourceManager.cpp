// The framework's resource manager: a table of registrations keyed by device,
// name and index.

#include "nQVPLM100/iResourceManager.h"

#include "standIn/callLog.h"

#include <map>
#include <mutex>
#include <tuple>

namespace {

using tKey = std::tuple<uint64_t, uint64_t, std::string, uint32_t>;

// A null name and an empty name give the same key, so a tGUIDIdentifier's empty name matches a
// registration made with a null name. The GUID enters as its two 64-bit halves, and the map orders
// keys field by field.
tKey keyOf(const nQVVNT100::tGUID& guid, const char* name, uint32_t index)
{
    return tKey{guid.high(), guid.low(), name != nullptr ? name : "", index};
}

// One table for the process, guarded by a mutex, mapping each (GUID high, GUID low, name, index)
// key to an object that the shown code never deletes.
class tResourceManager final : public nQVPLM100::iResourceManager {
public:
    void registerResource(const nQVPLM100::iIdentifier* identifier, nQVVNT100::tObject* resource,
                          nQVTRAW100::tStatus2& status) override
    {
        // The call is recorded even when it then returns on a fatal status.
        nStandIn::record("iResourceManager::registerResource", {}, resource);
        if (status.isFatal()) return;
        if (identifier == nullptr || resource == nullptr) {
            status.setCode(-50003, "qvplm", "tResourceManager", 60);
            return;
        }
        nStandIn::tInternalScope internal;
        std::lock_guard<std::mutex> guard(mutex_);
        const tKey key = keyOf(identifier->getDeviceGUID(), identifier->getName(), identifier->getIndex());
        // emplace never overwrites, so a second registration under the same key is refused with
        // -50004 and the first one stays.
        if (!resources_.emplace(key, resource).second) status.setCode(-50004, "qvplm", "tResourceManager", 67);
    }

    void unregisterAll(const nQVPLM100::iIdentifier& identifier, nQVTRAW100::tStatus2& status, uint32_t) override
    {
        nStandIn::record("iResourceManager::unregisterAll");
        if (status.isFatal()) return;
        nStandIn::tInternalScope internal;
        std::lock_guard<std::mutex> guard(mutex_);
        const nQVVNT100::tGUID& guid = identifier.getDeviceGUID();
        // Entries match on the GUID halves alone, so every name and index of the device goes, and
        // the flags argument is not read. erase returns the next entry, which keeps the loop
        // valid.
        for (auto entry = resources_.begin(); entry != resources_.end();) {
            const bool ofDevice = std::get<0>(entry->first) == guid.high() && std::get<1>(entry->first) == guid.low();
            entry = ofDevice ? resources_.erase(entry) : std::next(entry);
        }
    }

    nQVPLM100::iLeafResourcePool* reserve(nQVVNT100::tObject*, const nQVPLM100::iIdentifier* requester,
                                          nQVTRAW100::tStatus2& status) override
    {
        nStandIn::record("iResourceManager::reserve");
        // A configured pool-reservation failure returns null without setting any code.
        if (status.isNotFatal() && nStandIn::shouldFail(nStandIn::tFailKind::poolReservation)) return nullptr;
        nQVPLM100::iLeafResourcePool* pool = poolFor(requester, status);
        if (pool == nullptr) return nullptr;
        // The reservation is granted only when the pool returns nonzero and leaves no error.
        // Otherwise -50103 is set, the code for a resource that another requester holds.
        if (pool->reserve(requester, status) != 0 && status.isNotFatal()) return pool;
        status.setCode(-50103, "qvplm", "tResourceManager", 95);
        return nullptr;
    }

    void release(nQVVNT100::tObject*, const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override
    {
        nStandIn::record("iResourceManager::release");
        // A requester with nothing filed under it gets -50004, and no pool is released.
        nQVPLM100::iLeafResourcePool* pool = poolFor(requester, status);
        if (pool != nullptr) pool->release(requester, status);
    }

    std::size_t count()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return resources_.size();
    }

    nQVVNT100::tObject* find(const nQVVNT100::tGUID& guid, const char* name, uint32_t index)
    {
        nStandIn::tInternalScope internal;
        std::lock_guard<std::mutex> guard(mutex_);
        auto found = resources_.find(keyOf(guid, name, index));
        return found == resources_.end() ? nullptr : found->second;
    }

private:
    // The pool filed under the requester's identifier; -50004 when nothing
    // is filed there, -89000 when what is filed there is no pool.
    nQVPLM100::iLeafResourcePool* poolFor(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status)
    {
        if (status.isFatal()) return nullptr;
        // find takes the lock and drops it before the pool is called, so the pool's own reserve or
        // release runs without the table locked.
        nQVVNT100::tObject* resource =
            requester != nullptr ? find(requester->getDeviceGUID(), requester->getName(), requester->getIndex())
                                 : nullptr;
        if (resource == nullptr) {
            status.setCode(-50004, "qvplm", "tResourceManager", 120);
            return nullptr;
        }
        // The class-identity cast tells a pool apart from another object filed there, such as a
        // broker top.
        auto* pool = nQVVNT100::identityCast<nQVPLM100::iLeafResourcePool>(resource);
        if (pool == nullptr) nQVTRAW100::storeCodeDirectly(status, -89000);
        return pool;
    }

    std::mutex mutex_;
    std::map<tKey, nQVVNT100::tObject*> resources_;
};

tResourceManager& manager()
{
    // The instance is created once, on first use, under the language's rules for local statics,
    // and is never deleted.
    static tResourceManager* instance = [] {
        nStandIn::tInternalScope internal;
        return new tResourceManager;
    }();
    return *instance;
}

} // namespace

namespace nQVPLM100 {

iResourceManager* getResourceManager(nQVTRAW100::tStatus2& status)
{
    nStandIn::record("nQVPLM100::getResourceManager");
    // Every caller whose status holds no error gets the same instance.
    if (status.isFatal()) return nullptr;
    return &manager();
}

} // namespace nQVPLM100

namespace nStandIn {

std::size_t registeredResourceCount() { return manager().count(); }

nQVVNT100::tObject* registeredResource(const nQVVNT100::tGUID& deviceGUID, const char* name, uint32_t index)
{
    return manager().find(deviceGUID, name, index);
}

} // namespace nStandIn

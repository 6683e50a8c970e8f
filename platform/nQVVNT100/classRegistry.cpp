// The object broker's register of classes by name.

#include "nQVVNT100/tClassImplementation.h"

#include "standIn/callLog.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

// Maps each registered name to the implementation that first claimed it. The mutex guards the map.
struct tRegistry {
    std::mutex mutex;
    std::map<std::string, const nQVVNT100::tClassImplementation*> classes;
};

tRegistry& registry()
{
    // Created on first use and never destroyed, so registrations made by static objects find it
    // ready.
    static tRegistry* instance = [] {
        nStandIn::tInternalScope internal;
        return new tRegistry;
    }();
    return *instance;
}

// A null name finds nothing. find builds a std::string key from the name and looks it up under the
// registry lock.
const nQVVNT100::tClassImplementation* findClass(const char* name)
{
    if (name == nullptr) return nullptr;
    nStandIn::tInternalScope internal;
    std::lock_guard<std::mutex> guard(registry().mutex);
    auto found = registry().classes.find(name);
    return found == registry().classes.end() ? nullptr : found->second;
}

} // namespace

namespace nQVVNT100 {

// The constructor reports nothing. If shouldFail reports a classRegistration failure, or the name
// is null or empty, or the name is already taken, it returns without setting name_. The object is
// then not findable by name, and the destructor leaves the map alone.
tClassImplementation::tClassImplementation(const char* name, tCreateFunction create, tDeleteFunction destroy,
                                           tClassID* identity)
    : tClass(this), create_(create), delete_(destroy), identity_(identity)
{
    nStandIn::record("tClassImplementation::register", {}, this);
    if (nStandIn::shouldFail(nStandIn::tFailKind::classRegistration)) return;
    if (name == nullptr || name[0] == '\0') return;
    nStandIn::tInternalScope internal;
    std::lock_guard<std::mutex> guard(registry().mutex);
    // A second registration of a name is refused: the first one stays valid.
    if (!registry().classes.emplace(name, this).second) return;
    const std::size_t length = std::strlen(name);
    // The owned copy is the key the destructor erases by and what getName returns.
    name_ = new char[length + 1];
    std::memcpy(name_, name, length + 1);
}

// Erasing by name happens only for an object that made its own entry, so a refused duplicate
// cannot remove the first registrant's entry.
tClassImplementation::~tClassImplementation()
{
    nStandIn::record("tClassImplementation::unregister", {}, this);
    if (name_ == nullptr) return;
    nStandIn::tInternalScope internal;
    std::lock_guard<std::mutex> guard(registry().mutex);
    registry().classes.erase(name_);
    delete[] name_;
    name_ = nullptr;
}

// A negative status on entry skips the lookup. An unknown name sets kClassNotFound.
tClass::tClass(const char* name, int32_t& status)
{
    if (status < 0) return;
    implementation_ = findClass(name);
    if (implementation_ == nullptr) status = kClassNotFound;
}

// A negative status returns null and leaves status as it is. Without a registered implementation,
// ownCreate_ is used when it is set.
tObject* tClass::newInstance(int32_t& status) const
{
    if (status < 0) return nullptr;
    if (implementation_ == nullptr) {
        if (ownCreate_ != nullptr) return ownCreate_(status);
        status = kClassNotFound;
        return nullptr;
    }
    return implementation_->create_(status);
}

// Unlike newInstance, deletion runs even when status is already negative. Only a non-negative
// status is overwritten with kClassNotFound.
void tClass::deleteInstance(tObject* object, int32_t& status) const
{
    if (implementation_ == nullptr) {
        if (ownDelete_ != nullptr) {
            ownDelete_(object, status);
        } else if (status >= 0) {
            status = kClassNotFound;
        }
        return;
    }
    implementation_->delete_(object, status);
}

const char* tClass::getName() const { return implementation_ != nullptr ? implementation_->name_ : ownName_; }

const tClassID* tClass::getClassID() const { return implementation_ != nullptr ? implementation_->identity_ : nullptr; }

} // namespace nQVVNT100

namespace nStandIn {

// Names come back in the map's sorted order, not in registration order.
std::vector<std::string> registeredClassNames()
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(registry().mutex);
    std::vector<std::string> names;
    for (const auto& entry : registry().classes) names.push_back(entry.first);
    return names;
}

bool isClassRegistered(const char* name) { return findClass(name) != nullptr; }

} // namespace nStandIn

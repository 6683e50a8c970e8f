#include "nQVPLM100/tGeneralIdentifier.h"

#include "platformLayer/memoryAllocator.h"

#include <cstring>

namespace nQVPLM100 {

tGeneralIdentifier::tGeneralIdentifier(const nQVVNT100::tGUID& deviceGUID, const char* name, uint32_t index,
                                       nQVTRAW100::tStatus2& status)
    : deviceGUID_(deviceGUID), index_(index)
{
    setName(name, status);
}

tGeneralIdentifier::~tGeneralIdentifier() { _memDelete(name_); }

void tGeneralIdentifier::setName(const char* name, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    const std::size_t length = name != nullptr ? std::strlen(name) : 0;
    int32_t allocation = 0;
    auto* copy = static_cast<char*>(_memNewUsingCRT(length + 1, 0, &allocation));
    if (copy == nullptr) {
        status.setCode(-50352, "qvplm", "tStringIdentifier", 129);
        return;
    }
    if (length != 0) std::memcpy(copy, name, length);
    copy[length] = '\0';
    _memDelete(name_);
    name_ = copy;
}

} // namespace nQVPLM100

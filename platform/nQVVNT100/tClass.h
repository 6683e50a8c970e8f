#pragma once
// A class the broker can create objects of: its full name and its create and
// delete functions.

#include <cstdint>

namespace nQVVNT100 {

class tObject;

// Null, with the status unchanged or set, when nothing was created.
using tCreateFunction = tObject* (*)(int32_t& status);
using tDeleteFunction = void (*)(tObject* object, int32_t& status);

class tClass {
public:
    constexpr tClass(const char* name, tCreateFunction create, tDeleteFunction destroy)
        : name_(name), create_(create), destroy_(destroy)
    {
    }

    tObject* newInstance(int32_t& status) const;
    void deleteInstance(tObject* object, int32_t& status) const;
    const char* getName() const { return name_; }

private:
    const char* name_;
    tCreateFunction create_;
    tDeleteFunction destroy_;
};

} // namespace nQVVNT100

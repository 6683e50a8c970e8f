#pragma once
// The status library's record of where and why a status's code was set.

#include <cstdint>
#include <memory>
#include <string>

namespace nQVTRAW100 {

class tStatus2Description;

class tStatus2Details {
public:
    virtual ~tStatus2Details();
    virtual void release() { delete this; }

    std::string component;
    std::string file;
    uint32_t line = 0;
    tStatus2Description* description = nullptr;   // owned copy, may be null
};

// Counts live details records, so tests can see that statuses release them.
long liveStatusDetails();

} // namespace nQVTRAW100

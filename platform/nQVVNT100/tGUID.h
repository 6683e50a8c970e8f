#pragma once
// The broker's identity object: a 128-bit value, copied by value into every
// object that needs a device's identity.

#include "nQVVNT100/tObject.h"

#include <cstdint>

namespace nQVVNT100 {

class tGUID : public virtual tObject {
public:
    tGUID() = default;
    tGUID(uint64_t high, uint64_t low) : high_(high), low_(low) {}
    // Copies the tObject part and the value.
    tGUID(const tGUID& other) : tObject(other), high_(other.high_), low_(other.low_) {}
    tGUID& operator=(const tGUID& other)
    {
        tObject::operator=(other);
        high_ = other.high_;
        low_ = other.low_;
        return *this;
    }

    uint64_t getHigh() const { return high_; }
    uint64_t getLow() const { return low_; }
    bool operator==(const tGUID& other) const { return high_ == other.high_ && low_ == other.low_; }

private:
    uint64_t high_ = 0;
    uint64_t low_ = 0;
};

} // namespace nQVVNT100

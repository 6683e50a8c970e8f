#pragma once
// The object broker's identity value: a 128-bit GUID held as two 64-bit words.
// Objects that need a device's identity keep their own copy by value.

#include "nQVVNT100/tObject.h"

#include <cstdint>

namespace nQVVNT100 {

class tGUID : public virtual tObject {
public:
    inline static tClassID ___classID;

    tGUID() = default;
    tGUID(uint64_t high, uint64_t low) : high_(high), low_(low) {}
    tGUID(const tGUID& other) : tObject(other), high_(other.high_), low_(other.low_) {}
    tGUID& operator=(const tGUID& other)
    {
        tObject::operator=(other);
        high_ = other.high_;
        low_ = other.low_;
        return *this;
    }
    ~tGUID() override = default;

    void* ___OBRLIXDynamicCast(const tClassID& id) override
    {
        return &id == &___classID ? this : ___OBRLIXCast(id);
    }
    const void* ___OBRLIXDynamicCast(const tClassID& id) const override
    {
        return &id == &___classID ? this : ___OBRLIXCast(id);
    }

    uint64_t high() const { return high_; }
    uint64_t low() const { return low_; }
    bool operator==(const tGUID& other) const { return high_ == other.high_ && low_ == other.low_; }
    bool operator!=(const tGUID& other) const { return !(*this == other); }

private:
    uint64_t high_ = 0;
    uint64_t low_ = 0;
};

} // namespace nQVVNT100

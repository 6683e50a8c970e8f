#pragma once
// The platform's 32-bit version value: major (8 bits), minor (4), update (4),
// phase (4) and build (12).

#include <cstdint>
#include <cstdio>

class tSSVersion {
public:
    tSSVersion() = default;
    explicit tSSVersion(uint32_t value) : value_(value) {}
    uint32_t value() const { return value_; }
    bool operator<(const tSSVersion& other) const { return value_ < other.value_; }
    bool operator==(const tSSVersion& other) const { return value_ == other.value_; }

    // Writes "major.minor.update" and the phase letter and build; returns the buffer.
    char* toString(char* buffer) const
    {
        static const char kPhases[] = "dabf";
        std::snprintf(buffer, 32, "%u.%u.%u%c%u", value_ >> 24, (value_ >> 20) & 0xF, (value_ >> 16) & 0xF,
                      kPhases[((value_ >> 12) & 0xF) % 4], value_ & 0xFFF);
        return buffer;
    }

private:
    uint32_t value_ = 0;
};

#pragma once
// The program-wide status object. The status library declares the type and
// keeps the details; the small members below are the module's own and are
// inline so that a call that changes nothing costs a comparison or two.

#include <cstdint>

namespace nQVTRAW100 {

class tStatus2Description;
class tStatus2Details;

class tStatus2 {
public:
    tStatus2() = default;
    tStatus2(const tStatus2&) = delete;
    tStatus2& operator=(const tStatus2&) = delete;
    ~tStatus2() { releaseDetails(); }

    // The merge rule shared by every status form: a new code is stored only
    // when it is non-zero and the current code is 0, or when it is negative
    // and the current code is positive. An error is never replaced.
    static bool mergeChooses(int32_t current, int32_t incoming)
    {
        return (incoming != 0 && current == 0) || (incoming < 0 && current > 0);
    }

    bool setCode(int32_t newCode, const char* component, const char* file, uint32_t line)
    {
        if (!mergeChooses(code, newCode)) return false;
        return recordCode(this, newCode, component, file, line, nullptr);
    }

    tStatus2& clear()
    {
        releaseDetails();
        code = 0;
        return *this;
    }

    bool assign(const tStatus2& other)
    {
        if (!mergeChooses(code, other.code)) return false;
        return _assign(other);
    }

    bool isFatal() const { return code < 0; }
    bool isNotFatal() const { return code >= 0; }

    // Status-library members (out of line, outside the module).
    static bool recordCode(tStatus2* status, int32_t code, const char* component, const char* file,
                           uint32_t line, const tStatus2Description* description);
    bool _assign(const tStatus2& other);

    tStatus2Details* details = nullptr;
    int32_t code = 0;

private:
    void releaseDetails();
};

// Stores a container, toolkit or cast code straight into the code field, with
// no location recorded, unless the status already holds an error.
inline void storeCodeDirectly(tStatus2& status, int32_t newCode)
{
    if (!status.isFatal()) status.code = newCode;
}

// The same rule on a plain integer status.
inline void mergeIntegerStatus(int32_t* status, int32_t newCode)
{
    if (status != nullptr && tStatus2::mergeChooses(*status, newCode)) *status = newCode;
}

} // namespace nQVTRAW100

// The component name the module gives with every code it sets.
#define QV_COMPONENT "qvmerlrk"

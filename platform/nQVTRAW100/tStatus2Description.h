#pragma once
// Base of the status descriptions that travel with a recorded code. The status
// library copies the description it is given; the caller keeps and destroys
// its own.

namespace nQVTRAW100 {

class tStatus2Description {
public:
    virtual ~tStatus2Description() = default;
    // A copy owned by the caller, or null when the copy could not be made.
    virtual tStatus2Description* copyDescription() const = 0;
};

} // namespace nQVTRAW100

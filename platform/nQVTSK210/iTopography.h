#pragma once
// A board's routing topography as the routing library sees it: the decoded
// table through which it finds the board's terminals.

namespace nQVTSK210 {

// A decoded topography table, as its builder handed it out.
using tTopographyTable = const void*;

class iTopography {
public:
    virtual ~iTopography() = default;
    virtual tTopographyTable getTable() = 0;
};

} // namespace nQVTSK210

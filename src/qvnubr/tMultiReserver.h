#pragma once
// Reserves a list of reservers in order and releases them in reverse; when
// one fails, those before it are released again.

#include "qvnubr/iReserver.h"
#include "qvnubr/tMemberList.h"

namespace nQVNUBR100 {

class tMultiReserver : public iReserver, public tMemberList<iReserver> {
public:
    void reserveResource(nQVTRAW100::tStatus2& status) override;
    void releaseResource(nQVTRAW100::tStatus2& status) override;
    // -50352 when the list ever failed to grow.
    void checkMemberList(nQVTRAW100::tStatus2& status) const;
};

} // namespace nQVNUBR100

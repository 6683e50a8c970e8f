#pragma once
// The stream library's stream sink, its done signal and the supervisors a
// change-detection supervisor connects to.

#include "nQVKRB100/iSchedulerAction.h"
#include "nQVPLM100/iPrimitiveSupervisor.h"
#include "nQVTULV100/iInputStream.h"
#include "nQVTULV100/iOutputStream.h"
#include "nQVVNT100/tObject.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVTULV100 {

// The done event a supervisor hands the sink when it stops.
struct tSoftwareActionForIsDoneEvent {
    uint32_t action = 0;
};

class iStreamSink : public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVTULV100::iStreamSink"};
    virtual void attachSink(uint32_t which, nQVTRAW100::tStatus2& status) = 0;
    virtual void detachSink(uint32_t which, nQVTRAW100::tStatus2& status) = 0;
    virtual void signalDone(tSoftwareActionForIsDoneEvent* done, nQVTRAW100::tStatus2& status) = 0;
};

class iStreamSupervisor : public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVTULV100::iStreamSupervisor"};
    virtual iOutputStream* getOutputStream() = 0;
};

class iInputStreamPrimitiveSupervisor : public nQVPLM100::iPrimitiveSupervisor {
public:
    virtual iInputStream* getInputStream(nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVTULV100

namespace nQVKRB100 {

class iSchedulerActionSupervisor : public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVKRB100::iSchedulerActionSupervisor"};
    virtual iSchedulerAction* getSchedulerAction() = 0;
};

} // namespace nQVKRB100

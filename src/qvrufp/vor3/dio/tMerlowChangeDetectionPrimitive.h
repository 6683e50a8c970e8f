#pragma once
// What the change-detection supervisor sees of a board's change-detection
// primitive: an input stream with a configuration, an event callback, an
// output stream and the control steps. The broker knows the class but
// creates none.

#include "nQVKRB100/iSchedulerAction.h"
#include "nQVTULV100/iInputStream.h"
#include "nQVTULV100/iOutputStream.h"
#include "nQVVNT100/tObject.h"
#include "qvrufr/vor3/dio/tChangeDetectionConfiguration.h"
#include "qvtraw/tStatus2.h"

namespace nQVMERLP100 {

class tMerlowChangeDetectionPrimitive : public nQVTULV100::iInputStream, public virtual nQVVNT100::tObject {
public:
    inline static nQVVNT100::tClassID ___classID{"nQVMERLP100::tMerlowChangeDetectionPrimitive"};
    static constexpr const char* kClassName = "nQVMERLP100::tMerlowChangeDetectionPrimitive";

    static void initializeUnit();
    // Refuses with -88306: the class is abstract.
    static nQVVNT100::tObject* createInstance(int32_t& status);
    static void destroyInstance(nQVVNT100::tObject* object, int32_t& status);

    ~tMerlowChangeDetectionPrimitive() override = default;

    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override;
    const void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) const override;

    virtual void setEventCallback(nQVKRB100::iSchedulerAction* callback, nQVTRAW100::tStatus2& status) = 0;
    virtual void setOutputStream(nQVTULV100::iOutputStream* stream, nQVTRAW100::tStatus2& status) = 0;
    virtual void setConfiguration(const nQVMERLR100::tChangeDetectionConfiguration& configuration,
                                  nQVTRAW100::tStatus2& status) = 0;
    virtual void attachInterruptHandlers(nQVTRAW100::tStatus2& status) = 0;
    virtual void refusedOperation1(nQVTRAW100::tStatus2& status) = 0;
    virtual void start(nQVTRAW100::tStatus2& status) = 0;
    virtual void stop(nQVTRAW100::tStatus2& status) = 0;
    virtual void refusedOperation2(nQVTRAW100::tStatus2& status) = 0;
    virtual void detachInterruptHandlers(nQVTRAW100::tStatus2& status) = 0;
    virtual bool clearOverflow() = 0;
    virtual void abort(nQVTRAW100::tStatus2& status) = 0;
    // Finishes the output stream unless it was finished already: the one
    // place that does, so a stream is finished once. True when this call did.
    virtual bool finishStreamOnce(const nQVTRAW100::tStatus2& acquisitionStatus, nQVTRAW100::tStatus2& status) = 0;

protected:
    void* castToBase(const nQVVNT100::tClassID& id);

    nQVMERLR100::tChangeDetectionConfiguration configuration_;
    nQVKRB100::iSchedulerAction* eventCallback_ = nullptr;
    nQVTULV100::iOutputStream* outputStream_ = nullptr;
};

} // namespace nQVMERLP100

/*
 * Fakes for what a change-detection supervisor is handed, each recording what it receives so a
 * test can check it afterwards. tOwner gives out itself as the owner object and its one embedded
 * tSink as the stream sink. tSink counts attaches, detaches and done signals, and can be set to
 * fail attaches. tLookup resolves the scheduler and stream supervisors, which give out a recording
 * scheduler action and a recording output stream, and tOverflowArgument keeps each overflow flag
 * it is given.
 */
#pragma once
// What the framework hands a change-detection supervisor: its owner with the
// stream sink, the lookup of the scheduler and stream supervisors (with a
// recording scheduler action and output stream), and the overflow query's
// argument.

#include "nQVKRB100/tRecordingSchedulerAction.h"
#include "nQVPLM100/iPrimitiveSupervisor.h"
#include "nQVTULV100/iStreamSink.h"
#include "nQVTULV100/tRecordingOutputStream.h"
#include "qvrufr/vor3/dio/tKivChangeDetectionSupervisor.h"
#include "qvtraw/tStatus2.h"

#include <vector>

namespace nTestRig {

using nQVTRAW100::tStatus2;

class tSink final : public nQVTULV100::iStreamSink {
public:
    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override
    {
        // Answers with this object only when asked for this class's own ID, compared by address;
        // any other ID goes to the inherited cast.
        return &id == &___classID ? this : ___OBRLIXCast(id);
    }
    void attachSink(uint32_t, tStatus2& status) override
    {
        // With failAttach set, the status gets an error and attached stays as it was, so a refused
        // attach leaves no count behind.
        if (failAttach) status.setCode(-12, "test", "sink", 1);
        else ++attached;
    }
    void detachSink(uint32_t, tStatus2&) override { --attached; }
    void signalDone(nQVTULV100::tSoftwareActionForIsDoneEvent*, tStatus2&) override { ++done; }
    int attached = 0;
    int done = 0;
    bool failAttach = false;
};

class tOwner final : public nQVPLM100::iSupervisorOwner, public virtual nQVVNT100::tObject {
public:
    void prepareStreamRequest(tStatus2&) override {}
    // Every request returns the same embedded sink, so its counters add up across requests.
    nQVVNT100::tObject* requestStreamSink(tStatus2&) override { return &sink; }
    nQVVNT100::tObject* ownerObject() override { return this; }
    tSink sink;
};

class tSchedulerSupervisor final : public nQVKRB100::iSchedulerActionSupervisor {
public:
    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override
    {
        return &id == &___classID ? this : ___OBRLIXCast(id);
    }
    nQVKRB100::iSchedulerAction* getSchedulerAction() override { return &action; }
    nQVKRB100::tRecordingSchedulerAction action;
};

class tStreamSupervisor final : public nQVTULV100::iStreamSupervisor {
public:
    void* ___OBRLIXDynamicCast(const nQVVNT100::tClassID& id) override
    {
        return &id == &___classID ? this : ___OBRLIXCast(id);
    }
    nQVTULV100::iOutputStream* getOutputStream() override { return &stream; }
    nQVTULV100::tRecordingOutputStream stream;
};

class tLookup final : public nQVPLM100::iSupervisorLookup {
public:
    nQVVNT100::tObject* lookUpSupervisor(uint32_t index, tStatus2&) override
    {
        // Only indices 1 and 3 resolve; any other index gives null and leaves the status
        // untouched.
        if (index == 1) return &scheduler;
        if (index == 3) return &streams;
        return nullptr;
    }
    tSchedulerSupervisor scheduler;
    tStreamSupervisor streams;
};

class tOverflowArgument final : public nQVPLM100::iOverflowReport {
public:
    // Each report appends, so answers holds every flag in call order, repeats included.
    void reportOverflow(bool overflowed, tStatus2&) override { answers.push_back(overflowed); }
    std::vector<bool> answers;
};

} // namespace nTestRig

#pragma once
// Platform time services: units, conversion, the timebase, the wasters and
// thread yield and sleep. In tests they run on a clock the test advances.

#include <cstdint>
#include <functional>

// Higher numbers are coarser units.
enum tTimerTimeUnit : uint32_t {
    kTimeUnitNanosecond = 1,
    kTimeUnitMicrosecond = 2,
    kTimeUnitMillisecond = 3,
    kTimeUnitSecond = 4,
};

class tTimerUtility {
public:
    // Converts an amount between units; an unknown unit sets -50003.
    static uint64_t convert(uint64_t amount, uint32_t fromUnit, uint32_t toUnit, int32_t* status);
};

class tTimerTimebaseEfficient {
public:
    uint64_t getCounterValue(int32_t* status) const;
    uint64_t getResolutionValue(int32_t* status) const;
    uint32_t getResolutionTimeUnit(int32_t* status) const;
};

class tTimerTimeWasterSpin {};

class tTimerTimeWasterSleep {
public:
    bool canSleepNow(int32_t* status) const;
    uint32_t getResolutionTimeUnit(int32_t* status) const;
    void sleep(uint64_t amount, int32_t* status) const;
};

class iThreadController;

class tThreadUtility {
public:
    static void yield(iThreadController* controller, int32_t* status);
    // Sleeps for an amount in unit 3 (milliseconds).
    static void sleep(uint32_t milliseconds, int32_t* status = nullptr);
};

class tYAVSysInfo {
public:
    // The system time in unit 1 (nanoseconds).
    static uint64_t getTime(int32_t* status = nullptr);
};

class tProcessUtility {
public:
    static uint32_t getCurrentProcessId();
};

namespace nStandIn {
// Switches the time services to a clock the test drives: it starts at 0 and
// moves only by advanceTestClock, by sleeps, and by autoAdvance per reading.
void useTestClock(uint64_t autoAdvanceNsPerReading = 0);
void useRealClock();
void advanceTestClock(uint64_t nanoseconds);
uint64_t testClockNow();
// Makes the next readings of the test clock go backwards by that amount once.
void stepTestClockBack(uint64_t nanoseconds);
// Whether the current context may sleep (tests set false to drive the refusal).
void setCanSleep(bool canSleep);
// Runs the hook in the reading thread at every reading of the time base (a
// spinning wait with a time-out reads it on every turn); null removes it.
void onTimebaseReading(std::function<void()> hook);
} // namespace nStandIn

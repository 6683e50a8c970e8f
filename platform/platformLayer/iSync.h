#pragma once
// Platform lock objects, which also serve as events.

#include <cstdint>

class iSync {
public:
    // {1, 0, 0, 0, 0}: a plain lock; {1, 2, 12, 0, 0}: an event; {1, 4, 0, 0, 0}: a lock.
    struct tParam {
        uint32_t version;
        uint32_t kind;
        uint32_t option;
        uint32_t reserved0;
        uint32_t reserved1;
    };
    static constexpr uint32_t kKindEvent = 2;
    static constexpr uint32_t kWaitForever = 0xFFFFFFFF;

    // Time-out in time unit 3 (milliseconds); returns 0 when the time ran out.
    virtual uint32_t acquire(uint32_t timeout) = 0;
    virtual void release(uint32_t count = 0) = 0;
    // Clears an event.
    virtual void reset() = 0;

protected:
    virtual ~iSync() = default;
    friend void syncClose(iSync*, int32_t*);
};

iSync* syncOpen(const iSync::tParam& parameters, int32_t* error);
void syncClose(iSync* sync, int32_t* error);

namespace nStandIn {
// Lock objects open right now; tests check that every open is closed.
long openLockObjects();
}

#pragma once
// Test support: the module's whole life on a simulated board, in phases, as
// the fault sweep and the soak drive it. Each phase builds (and uses) one
// part of the board's driver; its teardown gives back whatever that part
// holds, whether the build got all the way or stopped half way. The life
// keeps the status of every phase so a test can see which step reported a
// failure and with which code.
//
//     tModuleLife life;
//     for (unsigned p = 0; p < tModuleLife::kPhases; ++p) life.up(p, status);
//     for (unsigned p = tModuleLife::kPhases; p-- > 0;) life.down(p);

#include "nQVVNT100/tGUID.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>
#include <memory>

class tModuleLife {
public:
    enum tPhase : unsigned {
        kLoad,             // module load, class registration
        kDriver,           // driver created and initialized for the board's node
        kBus,              // bus object over the board, status-push memory
        kInterrupts,       // proxy, resolvers and dispatchers attached
        kEEPROM,           // EEPROM stack on the SPI chip, tristate levels, power-up states
        kImmediateIO,      // DIO subsystem: directions, lines written and read, the watchdog expired and cleared
        kChangeDetection,  // the supervisor's ladder over the primitive, an acquisition started and stopped
        kRouting,          // the board registered with the routing library
        kStart,            // the driver's start (action 8), which builds the board itself
        kSelfTest,         // the driver's self-test (action 16)
        kSuspendResume,    // suspend (action 2), which stops the board, and resume (action 3)
        kPhases
    };
    // Who builds the board: the life by hand, part by part (the phases from
    // the bus to routing), or the driver's own start (the phases from start
    // on). The other mode's phases do nothing.
    enum class tMode { byHand, byTheDriver };
    static const char* phaseName(unsigned phase);
    // The code a phase reports when a step that said it got through left
    // something it should have built missing.
    static constexpr int32_t kMissingPart = -26001;

    explicit tModuleLife(tMode mode = tMode::byHand);
    ~tModuleLife();
    tModuleLife(const tModuleLife&) = delete;
    tModuleLife& operator=(const tModuleLife&) = delete;

    // Builds and uses the phase; the status tells whether it got through.
    void up(unsigned phase, nQVTRAW100::tStatus2& status);
    // Gives back what the phase holds, built whole or in part.
    void down(unsigned phase);
    // Phases up, counting from the first.
    bool isUp(unsigned phase) const;

private:
    struct tParts;
    std::unique_ptr<tParts> parts_;
};

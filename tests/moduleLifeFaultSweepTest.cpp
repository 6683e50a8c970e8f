// The module's whole life on the simulated board under failures of the
// platform: every fallible call of one clean life failed once in turn, kind
// by kind, and then lives with calls failing at random. Whatever fails, the
// step that met the failure reports it with one of its codes, the module is
// usable again right after (the failed step, repeated, gets through), and at
// the end of the life nothing is held, registered or filed.

#include "nQVPLM100/iResourceManager.h"
#include "nQVTSK210/routingStandIn.h"
#include "nQVVNT100/classRegistry.h"
#include "qvtraw/statusCodes.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"
#include "support/tModuleLife.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nStandIn::tFailKind;
using nQVTRAW100::tStatus2;

constexpr unsigned kKinds = static_cast<unsigned>(tFailKind::count_);

const char* kindName(tFailKind kind)
{
    static constexpr const char* kNames[kKinds] = {
        "kernelMalloc",      "platformAllocation", "spinLock",          "kernelMutex",
        "lockObject",        "pageList",           "kernelMapping",     "memoryBlock",
        "scatterGatherList", "busDevice",          "registerMapping",   "interruptRegistration",
        "moduleRegistration", "classRegistration", "registerResource",  "poolReservation",
    };
    return kNames[static_cast<unsigned>(kind)];
}

// The codes a step of the life reports when the platform fails it: out of
// memory (the module's and the platform's), the platform's own failure, no
// such device (the bus device), and the load's results (-12 out of memory,
// -19 any other failure).
bool isFailureCode(unsigned phase, int32_t code)
{
    if (phase == tModuleLife::kLoad) return code == -12 || code == -19;
    // The supervisor's reserver, handed no pool on a clean status, reports -1.
    if (phase == tModuleLife::kChangeDetection && code == -1) return true;
    return code == nQVTRAW100::kOutOfMemory || code == nQVTRAW100::kPlatformFailure ||
           code == nQVTRAW100::kNoSuchDevice;
}

// What is left of the platform when no life runs.
struct tPlatformState {
    nStandIn::tHeldCounts held;
    std::vector<std::string> classes;
    std::size_t resources;
    long deviceNodes;
    long topographyTables;

    static tPlatformState now()
    {
        nStandIn::tInternalScope internal;
        return {nStandIn::heldCounts(), nStandIn::registeredClassNames(), nStandIn::registeredResourceCount(),
                nStandIn::liveDeviceNodes(), nStandIn::liveTopographyTables()};
    }
    bool operator==(const tPlatformState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const tPlatformState& state)
{
    out << "held " << state.held << " classes " << state.classes.size() << " resources " << state.resources
        << " device nodes " << state.deviceNodes << " topography tables " << state.topographyTables;
    return out;
}

// What one life did.
struct tLifeOutcome {
    unsigned firedIn = tModuleLife::kPhases;   // the phase whose call was failed, if one was
    bool fired = false;
    unsigned failedPhase = tModuleLife::kPhases; // the first phase that reported an error
    int32_t failedCode = 0;
    std::vector<std::string> problems;
};

// One life, phases up in order then down in reverse. A phase that reports an
// error is taken down and built again at once, with no failure armed: it must
// get through. The armed failure (nth call of kind, 0: none) is watched by
// the call count of its kind around each phase.
tLifeOutcome live(tModuleLife& life, tFailKind kind, unsigned nth)
{
    tLifeOutcome outcome;
    // The test's own notes are neither counted nor failed.
    auto note = [&outcome](const char* what, unsigned phase, int32_t code) {
        nStandIn::tInternalScope internal;
        outcome.problems.push_back(std::string(what) + tModuleLife::phaseName(phase) + " reports " + std::to_string(code));
    };
    nStandIn::clearFailures();
    nStandIn::clearCallCounts();
    if (nth != 0) nStandIn::failNth(kind, nth);
    for (unsigned phase = 0; phase < tModuleLife::kPhases; ++phase) {
        const unsigned before = nStandIn::callCount(kind);
        tStatus2 status;
        life.up(phase, status);
        const unsigned after = nStandIn::callCount(kind);
        if (nth != 0 && before < nth && after >= nth) {
            outcome.fired = true;
            outcome.firedIn = phase;
        }
        if (status.isNotFatal()) continue;
        nStandIn::clearFailures();
        if (outcome.failedPhase == tModuleLife::kPhases) {
            outcome.failedPhase = phase;
            outcome.failedCode = status.code;
        } else {
            note("a second failure: ", phase, status.code);
        }
        life.down(phase);
        tStatus2 again;
        life.up(phase, again);
        if (again.isFatal()) {
            note("not usable again: ", phase, again.code);
            break;
        }
    }
    nStandIn::clearFailures();
    for (unsigned phase = tModuleLife::kPhases; phase-- > 0;) life.down(phase);
    return outcome;
}

// The judgement of one failed site: the failure was met by the phase that
// made the call, reported there with one of its codes, and nothing is left.
void judge(const tLifeOutcome& outcome, const tPlatformState& before, std::vector<std::string>& findings,
           const std::string& site, bool silentByDesign = false)
{
    // The test's own notes are neither counted nor failed.
    nStandIn::tInternalScope internal;
    const tPlatformState after = tPlatformState::now();
    std::ostringstream problem;
    if (!outcome.fired) {
        problem << "never reached";
    } else if (silentByDesign) {
    } else if (outcome.failedPhase == tModuleLife::kPhases) {
        problem << "failure in " << tModuleLife::phaseName(outcome.firedIn) << " reported as success";
    } else if (outcome.failedPhase != outcome.firedIn) {
        problem << "failure in " << tModuleLife::phaseName(outcome.firedIn) << " reported by "
                << tModuleLife::phaseName(outcome.failedPhase);
    } else if (!isFailureCode(outcome.failedPhase, outcome.failedCode)) {
        problem << tModuleLife::phaseName(outcome.failedPhase) << " reports " << outcome.failedCode;
    }
    for (const std::string& p : outcome.problems) problem << (problem.tellp() > 0 ? "; " : "") << p;
    if (!(after == before)) problem << (problem.tellp() > 0 ? "; " : "") << "left: " << after << " (was " << before << ")";
    if (problem.tellp() > 0) findings.push_back(site + ": " + problem.str());
}

class ModuleLife : public testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        nStandIn::clearRoutingFailures();
    }
    void TearDown() override { nStandIn::resetAll(); }
};

// Register maps build without their group lock objects and say nothing: the
// maps work without them (each access takes no group lock). A lock object
// failed while the bus object builds its maps (by hand, or in the driver's
// start and resume) is then reported by no step, by design; anywhere else it
// must be.
bool isSilentByDesign(tFailKind kind, unsigned phase)
{
    return kind == tFailKind::lockObject &&
           (phase == tModuleLife::kBus || phase == tModuleLife::kStart || phase == tModuleLife::kSuspendResume);
}

constexpr tModuleLife::tMode kModes[] = {tModuleLife::tMode::byHand, tModuleLife::tMode::byTheDriver};

// The DIO subsystem keeps its lists in standard containers, which take a
// failed allocation for memory they may use (a null store): until they can
// report one, the driver's start, which builds the subsystem, is not given
// failed allocations. Every other kind is failed in it; the life by hand
// fails allocations everywhere but in the subsystem's construction.
bool isSwept(tModuleLife::tMode mode, tFailKind kind)
{
    return mode == tModuleLife::tMode::byHand || kind != tFailKind::platformAllocation;
}
constexpr uint32_t kRandomKinds[] = {~0u, ~(1u << static_cast<unsigned>(tFailKind::platformAllocation))};

const char* modeName(tModuleLife::tMode mode) { return mode == tModuleLife::tMode::byHand ? "by hand" : "by the driver"; }

TEST_F(ModuleLife, ACleanLifeGetsThroughAndGivesEverythingBack)
{
    const tPlatformState before = tPlatformState::now();
    for (tModuleLife::tMode mode : kModes) {
        // Twice over: a second life on the same platform finds it as the first did.
        for (int round = 0; round < 2; ++round) {
            {
                tModuleLife life(mode);
                const tLifeOutcome outcome = live(life, tFailKind::platformAllocation, 0);
                EXPECT_EQ(outcome.failedPhase, tModuleLife::kPhases)
                    << modeName(mode) << ": " << tModuleLife::phaseName(outcome.failedPhase) << " reports "
                    << outcome.failedCode;
            }
            // (No trace scope here: the test's own memory would count.)
            EXPECT_EQ(tPlatformState::now(), before) << modeName(mode);
        }
    }
}

// Each form of the life is swept as a case of its own, so that neither runs long.
struct tSweptLife {
    tModuleLife::tMode mode;
    const char* name;
};
void PrintTo(const tSweptLife& life, std::ostream* out) { *out << life.name; }

class ModuleLifeSweep : public ModuleLife, public testing::WithParamInterface<tSweptLife> {};

// Linux's fail-nth over the whole life: count each kind's calls in a clean
// life, then for each kind and each n, a life whose nth call of the kind fails.
TEST_P(ModuleLifeSweep, EveryFallibleCallFailedOnceInTurn)
{
    const tModuleLife::tMode mode = GetParam().mode;
    const auto started = std::chrono::steady_clock::now();
    const tPlatformState before = tPlatformState::now();
    std::vector<std::string> findings;
    std::vector<std::string> silent;
    unsigned sites = 0;
    std::ostringstream census;
    std::array<unsigned, kKinds> calls{};
    {
        tModuleLife life(mode);
        nStandIn::clearCallCounts();
        live(life, tFailKind::platformAllocation, 0);
        for (unsigned k = 0; k < kKinds; ++k) calls[k] = nStandIn::callCount(static_cast<tFailKind>(k));
    }
    ASSERT_EQ(tPlatformState::now(), before);
    {
        nStandIn::tInternalScope internal;
        census << "\n  " << modeName(mode) << ":";
    }
    for (unsigned k = 0; k < kKinds; ++k) {
        const auto kind = static_cast<tFailKind>(k);
        {
            nStandIn::tInternalScope internal;
            census << " " << kindName(kind) << " " << calls[k];
        }
        for (unsigned nth = 1; isSwept(mode, kind) && nth <= calls[k]; ++nth) {
            ++sites;
            tLifeOutcome outcome;
            {
                tModuleLife life(mode);
                outcome = live(life, kind, nth);
            }
            nStandIn::tInternalScope internal;
            const std::string site = std::string(modeName(mode)) + ", " + kindName(kind) + " #" + std::to_string(nth);
            const bool silentByDesign = isSilentByDesign(kind, outcome.firedIn) && outcome.fired &&
                                        outcome.failedPhase == tModuleLife::kPhases && outcome.problems.empty();
            if (silentByDesign) silent.push_back(site);
            judge(outcome, before, findings, site, silentByDesign);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("fault sweep: %u sites failed (%zu silent by design) in %.1f s; calls per life:%s\n", sites,
                silent.size(), seconds, census.str().c_str());
    EXPECT_GT(sites, 0u);
    for (const std::string& finding : findings) ADD_FAILURE() << finding;
}

INSTANTIATE_TEST_SUITE_P(EitherLife, ModuleLifeSweep,
                         testing::Values(tSweptLife{tModuleLife::tMode::byHand, "ByHand"},
                                         tSweptLife{tModuleLife::tMode::byTheDriver, "ByTheDriver"}),
                         [](const testing::TestParamInfo<tSweptLife>& info) { return std::string(info.param.name); });

// Lives with every call failing at random at a fixed chance from a fixed
// seed, each life judged as the sweep judges one site. The suite runs a few
// hundred; the long run (at least ten thousand) is ModuleLife.DISABLED_LongSoak.
void soak(unsigned lives, unsigned seed, double limitSeconds)
{
    const auto started = std::chrono::steady_clock::now();
    const tPlatformState before = tPlatformState::now();
    std::vector<std::string> findings;
    unsigned failures = 0, livesRun = 0;
    for (unsigned cycle = 0; cycle < lives; ++cycle) {
        // 1% to 10% of calls failing, varying from life to life.
        const unsigned perMillion = 10000 + (cycle * 7919u) % 90001u;
        std::vector<std::string> problems;
        // The test's own notes are neither counted nor failed.
        auto note = [&problems](const char* what, unsigned phase, int32_t code) {
            nStandIn::tInternalScope internal;
            problems.push_back(std::string(what) + tModuleLife::phaseName(phase) + " reports " + std::to_string(code));
        };
        {
            tModuleLife life(kModes[cycle % 2]);
            const uint32_t kinds = kRandomKinds[cycle % 2];
            nStandIn::clearCallCounts();
            nStandIn::failRandomly(seed * 1000003ull + cycle, perMillion, kinds);
            for (unsigned phase = 0; phase < tModuleLife::kPhases; ++phase) {
                tStatus2 status;
                life.up(phase, status);
                if (status.isNotFatal()) continue;
                failures += nStandIn::randomFailures();
                nStandIn::clearFailures();
                if (!isFailureCode(phase, status.code)) note("", phase, status.code);
                // The failed part given back and built again with the
                // failures held off: it must get through. Then they go on.
                life.down(phase);
                tStatus2 again;
                life.up(phase, again);
                if (again.isFatal()) {
                    note("not usable again: ", phase, again.code);
                    break;
                }
                nStandIn::failRandomly((seed * 1000003ull + cycle) * 31 + phase, perMillion, kinds);
            }
            failures += nStandIn::randomFailures();
            nStandIn::clearFailures();
            for (unsigned phase = tModuleLife::kPhases; phase-- > 0;) life.down(phase);
        }
        ++livesRun;
        nStandIn::tInternalScope internal;
        const tPlatformState after = tPlatformState::now();
        std::ostringstream problem;
        for (const std::string& p : problems) problem << p << "; ";
        if (!(after == before)) problem << "left: " << after << " (was " << before << ")";
        if (problem.tellp() > 0) findings.push_back("life " + std::to_string(cycle) + ": " + problem.str());
        if (findings.size() > 20) break;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() > limitSeconds) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("soak: %u lives, %u calls failed, %.1f s\n", livesRun, failures, seconds);
    EXPECT_GT(failures, 0u);
    for (const std::string& finding : findings) ADD_FAILURE() << finding;
}

TEST_F(ModuleLife, ShortRandomSoak) { soak(500, 26, 30.0); }

TEST_F(ModuleLife, DISABLED_LongSoak) { soak(10000, 26, 1800.0); }

} // namespace

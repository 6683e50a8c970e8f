// The seven interrupt controllers: for every source of every block, the one
// register write its acknowledge, enable and disable make, and the refusal of a
// source bit the block does not have.

#include "qvvor3/interruptDispatchers/tVOR3AIInterruptController.h"
#include "qvvor3/interruptDispatchers/tVOR3BCounterInterruptController.h"
#include "qvvor3/interruptDispatchers/tVOR3CounterInterruptController.h"
#include "qvvor3/interruptDispatchers/tVOR3DIInterruptController.h"
#include "qvvor3/interruptDispatchers/tVOR3GeneralInterruptController.h"
#include "qvvor3/interruptDispatchers/tVOR3InTimerInterruptController.h"
#include "qvvor3/interruptDispatchers/tVOR3OutTimerInterruptController.h"

#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

using tTrace = std::vector<tBusAccess>;
// An empty expected trace: the row value for a source whose acknowledge writes nothing, and the
// whole-trace expectation when a controller must make no access at all.
const tTrace kNothing{};

// One source: what acknowledge, enable(true) and enable(false) write.
struct tSourceRow {
    // The source bit handed to the controller's constructor; failure messages carry it as a
    // number.
    uint32_t source;
    // Each of these three is the exact access list expected from one call on a fresh bench, so a
    // row holds one write per call, or kNothing where the call must write nothing.
    tTrace acknowledge;
    tTrace enable;
    tTrace disable;
};

// Builds one block map over a recording bus and one controller for a single source on top of that
// map. Members are initialised in declaration order, so bus and status come first, map_ second
// because it takes their addresses, and controller last because it takes map_'s address. Moving
// map_ below controller would hand the controller an unbuilt map.
template <class tMap, class tController>
class tControllerBench {
public:
    // bus.clear() runs after every member is built, so anything the map or controller constructor
    // recorded is dropped and the trace starts at the call under test.
    explicit tControllerBench(uint32_t source) : map_(&bus, &status), controller(source, &map_) { bus.clear(); }

    tRecordingBusAccessor bus;
    tStatus2 status;

private:
    tMap map_;

public:
    tController controller;
};

// Runs acknowledge, enable(true) and enable(false) once each per row and compares the whole
// recorded trace with the row. Acknowledge and disable must also leave the status code at 0; the
// enable case checks only the trace.
template <class tMap, class tController>
void expectSourceWrites(const std::string& block, const std::vector<tSourceRow>& rows)
{
    for (const tSourceRow& row : rows) {
        // Label added to every failure message, e.g. "counter source 3 enable".
        const std::string what = block + " source " + std::to_string(row.source);
        {
            // Every call gets its own bench, so each expected trace holds that call's writes alone
            // and no call sees state left by another.
            tControllerBench<tMap, tController> bench(row.source);
            // acknowledge takes the status by reference while enable takes a pointer; the refusal
            // test below relies on enable accepting nullptr.
            bench.controller.acknowledge(bench.status);
            EXPECT_EQ(bench.bus.accesses(), row.acknowledge) << what << " acknowledge";
            EXPECT_EQ(bench.status.code, 0) << what;
        }
        {
            tControllerBench<tMap, tController> bench(row.source);
            bench.controller.enable(true, &bench.status);
            EXPECT_EQ(bench.bus.accesses(), row.enable) << what << " enable";
        }
        {
            tControllerBench<tMap, tController> bench(row.source);
            bench.controller.enable(false, &bench.status);
            EXPECT_EQ(bench.bus.accesses(), row.disable) << what << " disable";
            EXPECT_EQ(bench.status.code, 0) << what;
        }
    }
}

// The enable value is the acknowledge bit ORed with the source's enable bit in the same register,
// and the disable writes that enable bit alone to the other register. Source 8: 0x400000 | 0x100 =
// 0x400100 to 0x5C, then 0x100 to 0x60. Source 0 in the change register: 0x1 | 0x20 = 0x21. The
// engine registers sit at 0x30 + 0x2C and 0x30 + 0x30, the offsets the input timing engine test
// uses directly.
TEST(InterruptControllers, DigitalInputSourcesWriteTheirBlockAndTimingEngineRegisters)
{
    // Change-detection register at 0x24; the timing engine at 0x30, its
    // Interrupt 1 and 2 registers at 0x5C and 0x60.
    expectSourceWrites<tDI, tVOR3DIInterruptController>(
        "digital input", {
                             {0, {W32(0x24, 0x1)}, {W32(0x24, 0x21)}, {W32(0x24, 0x10)}},
                             {1, {W32(0x24, 0x2)}, {W32(0x24, 0x82)}, {W32(0x24, 0x40)}},
                             {8, {W32(0x5C, 0x400000)}, {W32(0x5C, 0x400100)}, {W32(0x60, 0x100)}},
                             {13, {W32(0x5C, 0x10000000)}, {W32(0x5C, 0x10000010)}, {W32(0x60, 0x10)}},
                             {15, kNothing, {W32(0x5C, 0x80)}, {W32(0x60, 0x80)}},
                         });
}

// The rows repeat the digital-input values for sources 8, 13 and 15, moved up by 0x10 because the
// engine starts at 0x40 instead of 0x30: 0x40 + 0x2C = 0x6C and 0x40 + 0x30 = 0x70.
TEST(InterruptControllers, AnalogInputSourcesWriteTheEmbeddedTimingEngine)
{
    // Timing engine at 0x40: Interrupt 1 at 0x6C, Interrupt 2 at 0x70.
    expectSourceWrites<tAI, tVOR3AIInterruptController>(
        "analog input", {
                            {8, {W32(0x6C, 0x400000)}, {W32(0x6C, 0x400100)}, {W32(0x70, 0x100)}},
                            {13, {W32(0x6C, 0x10000000)}, {W32(0x6C, 0x10000010)}, {W32(0x70, 0x10)}},
                            {15, kNothing, {W32(0x6C, 0x80)}, {W32(0x70, 0x80)}},
                        });
}

// A stand-alone engine: Interrupt 1 at 0x2C and Interrupt 2 at 0x30, the offsets the two embedding
// blocks add their engine base to. Acknowledge bits do not follow source order, e.g. source 6 uses
// bit 31 and source 7 uses bit 30.
TEST(InterruptControllers, InputTimingEngineSources)
{
    expectSourceWrites<tInTimer, tVOR3InTimerInterruptController>(
        "input timing engine", {
                                   {6, {W32(0x2C, 0x80000000)}, {W32(0x2C, 0x80000040)}, {W32(0x30, 0x40)}},
                                   {7, {W32(0x2C, 0x40000000)}, {W32(0x2C, 0x40000200)}, {W32(0x30, 0x200)}},
                                   {9, {W32(0x2C, 0x1000000)}, {W32(0x2C, 0x1000001)}, {W32(0x30, 0x1)}},
                                   {10, {W32(0x2C, 0x2000000)}, {W32(0x2C, 0x2000002)}, {W32(0x30, 0x2)}},
                                   {11, {W32(0x2C, 0x4000000)}, {W32(0x2C, 0x4000004)}, {W32(0x30, 0x4)}},
                                   {12, {W32(0x2C, 0x8000000)}, {W32(0x2C, 0x8000008)}, {W32(0x30, 0x8)}},
                                   {14, {W32(0x2C, 0x20000000)}, {W32(0x2C, 0x20000020)}, {W32(0x30, 0x20)}},
                               });
}

// Source n acknowledges with bit 16 + n and enables with bit n of 0x70, and it is disabled with
// bit n of 0x74: source 1 gives 0x20000, 0x20002 and 0x2.
TEST(InterruptControllers, GeneralSources)
{
    expectSourceWrites<tBrdServices, tVOR3GeneralInterruptController>(
        "general", {
                       {0, {W32(0x70, 0x10000)}, {W32(0x70, 0x10001)}, {W32(0x74, 0x1)}},
                       {1, {W32(0x70, 0x20000)}, {W32(0x70, 0x20002)}, {W32(0x74, 0x2)}},
                   });
}

// Source 0 has no acknowledge bit, only an enable bit (0x200). Neither bit follows the source
// number: source 3 acknowledges with bit 19 (0x80000) and enables with bit 12 (0x1000), so its
// enable writes 0x81000.
TEST(InterruptControllers, CounterSources)
{
    expectSourceWrites<tCounter, tVOR3CounterInterruptController>(
        "counter", {
                       {0, kNothing, {W32(0x2C, 0x200)}, {W32(0x30, 0x200)}},
                       {1, {W32(0x2C, 0x80000000)}, {W32(0x2C, 0x80000400)}, {W32(0x30, 0x400)}},
                       {2, {W32(0x2C, 0x40000000)}, {W32(0x2C, 0x40000800)}, {W32(0x30, 0x800)}},
                       {3, {W32(0x2C, 0x80000)}, {W32(0x2C, 0x81000)}, {W32(0x30, 0x1000)}},
                       {4, {W32(0x2C, 0x200000)}, {W32(0x2C, 0x202000)}, {W32(0x30, 0x2000)}},
                       {5, {W32(0x2C, 0x400000)}, {W32(0x2C, 0x404000)}, {W32(0x30, 0x4000)}},
                       {6, {W32(0x2C, 0x20000000)}, {W32(0x2C, 0x20008000)}, {W32(0x30, 0x8000)}},
                       {7, {W32(0x2C, 0x8000000)}, {W32(0x2C, 0x8000100)}, {W32(0x30, 0x100)}},
                       {8, {W32(0x2C, 0x10000000)}, {W32(0x2C, 0x10000080)}, {W32(0x30, 0x80)}},
                       {9, {W32(0x2C, 0x100000)}, {W32(0x2C, 0x100040)}, {W32(0x30, 0x40)}},
                       {10, {W32(0x2C, 0x4000000)}, {W32(0x2C, 0x4000020)}, {W32(0x30, 0x20)}},
                       {11, {W32(0x2C, 0x2000000)}, {W32(0x2C, 0x2000010)}, {W32(0x30, 0x10)}},
                       {12, {W32(0x2C, 0x1000000)}, {W32(0x2C, 0x1000008)}, {W32(0x30, 0x8)}},
                   });
}

// Sources 1 and 6 match the counter controller's rows, while B-counter source 3 uses the bits of
// counter source 9 (0x100000 and 0x40).
TEST(InterruptControllers, BCounterSourceSixIsDisabledWithTheBitItsEnableSet)
{
    // Source 6 is enabled with bits 29 and 15; its disable clears bit 15, so a
    // disable undoes the enable.
    expectSourceWrites<tCounter, tVOR3BCounterInterruptController>(
        "B-counter", {
                         {1, {W32(0x2C, 0x80000000)}, {W32(0x2C, 0x80000400)}, {W32(0x30, 0x400)}},
                         {3, {W32(0x2C, 0x100000)}, {W32(0x2C, 0x100040)}, {W32(0x30, 0x40)}},
                         {6, {W32(0x2C, 0x20000000)}, {W32(0x2C, 0x20008000)}, {W32(0x30, 0x8000)}},
                     });
}

// Interrupt 1 at 0x28 and Interrupt 2 at 0x2C. Source 9 acknowledges with bit 16 and enables with
// bit 9, giving 0x10200. Source 15, as in the digital-input and analog-input engines, has an
// enable bit but nothing to acknowledge.
TEST(InterruptControllers, OutputTimingEngineSources)
{
    expectSourceWrites<tOutTimer, tVOR3OutTimerInterruptController>(
        "output timing engine", {
                                    {9, {W32(0x28, 0x10000)}, {W32(0x28, 0x10200)}, {W32(0x2C, 0x200)}},
                                    {10, {W32(0x28, 0x1000000)}, {W32(0x28, 0x1000001)}, {W32(0x2C, 0x1)}},
                                    {11, {W32(0x28, 0x2000000)}, {W32(0x28, 0x2000002)}, {W32(0x2C, 0x2)}},
                                    {12, {W32(0x28, 0x4000000)}, {W32(0x28, 0x4000004)}, {W32(0x2C, 0x4)}},
                                    {13, {W32(0x28, 0x20000000)}, {W32(0x28, 0x20000020)}, {W32(0x2C, 0x20)}},
                                    {14, {W32(0x28, 0x800000)}, {W32(0x28, 0x800040)}, {W32(0x2C, 0x40)}},
                                    {15, kNothing, {W32(0x28, 0x100)}, {W32(0x2C, 0x100)}},
                                });
}

// An unlisted source bit: -50150 from acknowledge and from enable with a
// status, nothing at all from enable without one, and never a write.
template <class tMap, class tController>
void expectUnlistedSourceRefused(const std::string& block, uint32_t source)
{
    // The refusal must name the controller's own source file. block is passed as the class name,
    // so the expected name is that directory path plus the class name, compared with what
    // reportedFile reads from the status.
    const std::string source_name = "qvvor3/interruptDispatchers/" + block;
    // One bench serves all four calls; the status is cleared between them so that each call's
    // -50150 is its own and not left over from the call before.
    tControllerBench<tMap, tController> bench(source);
    bench.controller.acknowledge(bench.status);
    EXPECT_EQ(bench.status.code, -50150) << block << " acknowledge";
    EXPECT_EQ(reportedFile(bench.status), source_name);
    bench.status.clear();
    bench.controller.enable(true, &bench.status);
    EXPECT_EQ(bench.status.code, -50150) << block << " enable";
    bench.status.clear();
    bench.controller.enable(false, &bench.status);
    EXPECT_EQ(bench.status.code, -50150) << block << " disable";
    // With no status to fill, enable must still write nothing; there is no code to check, so only
    // the trace check below covers this call.
    bench.controller.enable(true, nullptr);
    // Checked once after all four calls: an empty trace means none of them wrote, acknowledge and
    // disable included.
    EXPECT_EQ(bench.bus.accesses(), kNothing) << block;
}

// Each source bit is one missing from that controller's table above, e.g. 13 for the counter, one
// past its last source 12, and 2 for the B-counter, which lists only 1, 3 and 6.
TEST(InterruptControllers, UnlistedSourceBitsAreRefusedAndWriteNothing)
{
    expectUnlistedSourceRefused<tDI, tVOR3DIInterruptController>("tVOR3DIInterruptController", 6);
    expectUnlistedSourceRefused<tAI, tVOR3AIInterruptController>("tVOR3AIInterruptController", 0);
    expectUnlistedSourceRefused<tInTimer, tVOR3InTimerInterruptController>("tVOR3InTimerInterruptController", 8);
    expectUnlistedSourceRefused<tBrdServices, tVOR3GeneralInterruptController>("tVOR3GeneralInterruptController", 2);
    expectUnlistedSourceRefused<tCounter, tVOR3CounterInterruptController>("tVOR3CounterInterruptController", 13);
    expectUnlistedSourceRefused<tCounter, tVOR3BCounterInterruptController>("tVOR3BCounterInterruptController", 2);
    expectUnlistedSourceRefused<tOutTimer, tVOR3OutTimerInterruptController>("tVOR3OutTimerInterruptController", 8);
}

TEST(InterruptControllers, AnErrorStatusStopsThemAndAWarningDoesNot)
{
    tControllerBench<tBrdServices, tVOR3GeneralInterruptController> bench(0);
    // A negative code is an error already present: acknowledge and enable must both write nothing
    // and leave -1 as it was.
    bench.status.code = -1;
    bench.controller.acknowledge(bench.status);
    bench.controller.enable(true, &bench.status);
    EXPECT_EQ(bench.bus.accesses(), kNothing);
    EXPECT_EQ(bench.status.code, -1);

    // A positive code is a warning: the same calls now go through and produce exactly source 0's
    // rows from the general table, and the code stays 7 instead of being reset to 0.
    bench.status.code = 7;
    bench.controller.acknowledge(bench.status);
    bench.controller.enable(true, &bench.status);
    // enable without a status still writes for a listed source, unlike the refusal case, where it
    // writes nothing.
    bench.controller.enable(false, nullptr);
    EXPECT_EQ(bench.bus.accesses(), (tTrace{W32(0x70, 0x10000), W32(0x70, 0x10001), W32(0x74, 0x1)}));
    EXPECT_EQ(bench.status.code, 7);
}

} // namespace

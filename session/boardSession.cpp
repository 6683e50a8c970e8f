// The board session: the module's main job on a simulated board. The
// platform loads the module, the framework creates the board driver by its
// class name for the board's device-tree node, initializes it and starts it;
// the session then uses the board as a user would and prints what it sees,
// and the framework stops the driver and the platform unloads the module.
//
//   board_session [--pxie] [--subsystem-id ID] [--trace FILE] [--help]
//
// --subsystem-id gives the board's node another PCI subsystem ID (hex), so
// that the driver can be seen refusing a board it does not serve.
//
// The stand-ins hand out physical pages in order from a fixed address, so
// that two runs write the same trace.

#include "codegen/qvmerlr/moduleEntry.h"
#include "nQVPLM100/driverHost.h"
#include "nQVRSK/physicalPages.h"
#include "nQVRSK/registerWindow.h"
#include "nQVVNT100/classRegistry.h"
#include "platformLayer/deviceTree.h"
#include "qvrufr/vor3/boardDescriptorTable.h"
#include "qvrufr/vor3/tKivDriver.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tStatus2.h"
#include "nQVRSK/nQVRSK.h"
#include "qvrufr/vor3/kivChipDescriptors.h"
#include "qvvor3/tHollinVOR3Bus.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "nQVPLM100/iResourceManager.h"
#include "nQVTSK210/routingStandIn.h"
#include "nQVQEN100/tImmedDigResource.h"
#include "nQVYSK000/iProgPowerupPrim.h"
#include "nQVYSK000/iTristateLogicLevelPrimitive.h"
#include "nQVDLK100/iImmedDigPrim.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"
#include "support/changeDetectionSupervisorFakes.h"
#include "support/tEEPROMImageBuilder.h"
#include "nQVYSK000/iWatchdogInterruptHandler.h"
#include "nQVYSK000/iWatchdogPrim.h"
#include "nQVYSK000/tWatchdogExpirationState.h"
#include "qvrufp/eeprom/tEEPROM.h"
#include "qvrufp/vor3/dio/tPCIe8823DIOSubsystem.h"
#include "qvrufp/vor3/tKivDevice.h"
#include "qvrufr/vor3/dio/tKivChangeDetectionSupervisor.h"
#include "nQVPLM100/tGeneralIdentifier.h"
#include "tBridgeModel.h"
#include "tConfigPortModel.h"
#include "tControllerModel.h"
#include "tDigitalLinesModel.h"
#include "tSPIEEPROMModel.h"
#include "tSimulatedBoard.h"
#include "tFirstAccessMarker.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// One number serves as the device-tree node's index, the driver's device number and the low half
// of the device GUID.
constexpr int32_t kDeviceNumber = 1;

// The framework looks the driver's class up by this name; an unknown name leaves no object and
// ends the session with exit code 3.
constexpr const char* kDriverClassName = "nQVMERLR100::tKivDriver";

// Where the pages of the page lists lie for the board: above 4 GB, as a
// 64-bit host may well place them.
constexpr uint64_t kFirstPhysicalPage = 0x1'0000'0000;

// What the process tells its caller.
enum tExitCode : int {
    // main returns these as the process's exit status.
    kExitComplete = 0,
    kExitRefused = 1,       // the driver refused the board
    kExitBadArgument = 2,
    kExitFailed = 3,        // anything else went wrong
};

struct tOptions {
    bool pxie = false;
    const char* traceFile = nullptr;
    // A separate flag because 0 is itself a valid subsystem ID.
    bool otherSubsystem = false;
    uint32_t subsystemId = 0;
};

// Parses as hexadecimal, with or without a 0x prefix: "0640" gives 0x640. An empty text, trailing
// characters, or a value above 0xFFFF such as "12345" fails and leaves id unchanged.
bool parseSubsystemId(const char* text, uint32_t& id)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 16);
    if (end == text || *end != '\0' || value > 0xFFFF) return false;
    id = static_cast<uint32_t>(value);
    return true;
}

void usage(FILE* out, const char* program)
{
    std::fprintf(out,
                 "usage: %s [--pxie] [--subsystem-id ID] [--trace FILE] [--help]\n"
                 "  --pxie             a simulated PXIe-8823 instead of a PCIe-8823\n"
                 "  --subsystem-id ID  the board reports this PCI subsystem ID (hex)\n"
                 "  --trace FILE       write every register access to FILE, one line each:\n"
                 "                     R or W, the width in bits, the byte offset in the\n"
                 "                     board's window and the value, as in\n"
                 "                     'W32 0x00020534 0x000000ff'; lines starting with '#'\n"
                 "                     mark where each step of the session begins\n"
                 "  --help             print this and exit\n"
                 "exit codes:\n"
                 "  0  the session ran to its end\n"
                 "  1  the driver refused the board (what --subsystem-id 0640 should give)\n"
                 "  2  a bad argument\n"
                 "  3  the session failed otherwise (the module, the driver or the platform)\n",
                 program);
}

// 0: run; 1: --help was given; 2: a bad argument, named on stderr.
int parse(int argc, char** argv, tOptions& options)
{
    // Arguments are taken left to right; the first bad one stops parsing, and --help wins wherever
    // it comes before a bad one.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            usage(stdout, argv[0]);
            return 1;
        } else if (std::strcmp(argv[i], "--pxie") == 0) {
            options.pxie = true;
        } else if (std::strcmp(argv[i], "--trace") == 0) {
            // The bound is checked before argv[i + 1] is read; a trailing --trace is a bad
            // argument.
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s: --trace needs a file name\n", argv[0]);
                return 2;
            }
            // Consumes the file name; a second --trace replaces the first.
            options.traceFile = argv[++i];
        } else if (std::strcmp(argv[i], "--subsystem-id") == 0) {
            if (i + 1 >= argc || !parseSubsystemId(argv[i + 1], options.subsystemId)) {
                // When the ID is missing, an empty string is printed in its place.
                std::fprintf(stderr, "%s: --subsystem-id needs a hexadecimal ID of up to four digits, not '%s'\n",
                             argv[0], i + 1 < argc ? argv[i + 1] : "");
                return 2;
            }
            options.otherSubsystem = true;
            // Skips the ID just parsed.
            ++i;
        } else {
            std::fprintf(stderr, "%s: unknown argument '%s'\n", argv[0], argv[i]);
            usage(stderr, argv[0]);
            return 2;
        }
    }
    return 0;
}

// Any code not listed falls through to a general message, so every failure gets some text.
const char* refusalReason(int32_t code)
{
    switch (code) {
    case nQVMERLR100::kNoBoardRow:
        return "no PCIe-8823 or PXIe-8823 has these PCI IDs";
    case nQVTRAW100::kNoSuchDevice:
        return "no device-tree node or board row for the device";
    case nQVTRAW100::kNotApplicable:
        return "the board row is not one of the two supported variants";
    case nQVTRAW100::kOutOfMemory:
        return "out of memory";
    case nQVTRAW100::kHardwareTimeout:
        return "the hardware did not answer in time";
    case nQVTRAW100::kSelfTestMismatch:
        return "the self-test read back another value than it wrote";
    case nQVTRAW100::kWrongDeviceState:
        return "the driver is in the wrong state for the request";
    default:
        return "the driver reported a failure";
    }
}

void printGUID(const nQVVNT100::tGUID& guid)
{
    // The high 64 bits are printed as 32, 16 and 16 bits, the low ones as 16 and 48, giving the
    // 8-4-4-4-12 hex form.
    std::printf("%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(guid.high() >> 32),
                static_cast<unsigned>((guid.high() >> 16) & 0xFFFF), static_cast<unsigned>(guid.high() & 0xFFFF),
                static_cast<unsigned>(guid.low() >> 48),
                static_cast<unsigned long long>(guid.low() & 0xFFFFFFFFFFFFull));
}

// Collects what the driver hands back through the framework's reply.
class tReply final : public nQVPLM100::iControlReply {
public:
    // Each control action fills only its own field, so one reply can collect both answers.
    void replyFlag(uint32_t value, int32_t*) override { flag = value; }
    void replyKey(uint32_t value, int32_t*) override { key = value; }
    uint32_t flag = 0;
    uint32_t key = 0;
};

void printIdentity(nQVMERLR100::tKivDriver& driver)
{
    // Called only after the driver accepted the board, when the identity has a board row.
    const nQVMERLR100::tDeviceIdentity& identity = driver.getDeviceIdentity();
    const nQVMERLR100::tBoardDescriptor& row = *identity.getBoardDescriptor();
    std::printf("device identity: %s, board key 0x%08X, variant %u, device %d, %s\n", row.name, row.boardKey,
                row.variantDescriptor->variantCode, identity.getDeviceNumber(),
                identity.isSimulated() != 0 ? "simulated" : "hardware");
    std::printf("device GUID: ");
    printGUID(*identity.getDeviceGUID());
    std::printf("\n");

    tReply reply;
    nQVTRAW100::tStatus2 status;
    // Both actions share one status, which is not printed; a failed answer shows as a zero in the
    // reply.
    driver.control(nQVMERLR100::tMerlowDriver::kActionBoardKey, nullptr, &reply, &status);
    driver.control(nQVMERLR100::tMerlowDriver::kActionSimulatedFlag, nullptr, &reply, &status);
    std::printf("framework replies: board key 0x%08X, simulated flag %u\n", reply.key, reply.flag);
    if (identity.isSimulated() == 0) {
        std::printf("  (\"hardware\" and simulated flag 0: the simulated board plays real hardware to the driver)\n");
    }
}

// A group's 32 lines on the simulated board: group 0 the first controller's
// port lines, group 1 the function lines of both controllers (the first's in
// the low half), group 2 the second controller's port lines.
uint32_t boardLines(nSim::tSimulatedBoard& board, uint32_t group)
{
    // Groups other than 0 and 1 all map to controller 1's port lines.
    if (group == 0) return board.controller(0).lines().portLines();
    if (group == 1)
        return board.controller(0).lines().functionLines() | (uint32_t{board.controller(1).lines().functionLines()} << 16);
    return board.controller(1).lines().portLines();
}

uint32_t drivenBoardLines(nSim::tSimulatedBoard& board, uint32_t group)
{
    if (group == 0) return board.controller(0).lines().drivenPortLines();
    if (group == 1)
        return board.controller(0).lines().drivenFunctionLines() |
               (uint32_t{board.controller(1).lines().drivenFunctionLines()} << 16);
    return board.controller(1).lines().drivenPortLines();
}

void forceBoardLines(nSim::tSimulatedBoard& board, uint32_t group, uint32_t levels)
{
    if (group == 0) {
        board.controller(0).forcePortLines(levels);
    } else if (group == 1) {
        // The 32 levels are split back into two 16-line halves, the low half for the first
        // controller.
        board.controller(0).forceFunctionLines(static_cast<uint16_t>(levels));
        board.controller(1).forceFunctionLines(static_cast<uint16_t>(levels >> 16));
    } else {
        board.controller(1).forcePortLines(levels);
    }
}

// One 32-line group through the immediate-digital resource the driver filed:
// all lines outputs, a pattern written and read back, then the levels the
// simulated lines show; then all lines inputs, with another pattern forced
// on the simulated lines from outside.
void useGroup(const nQVVNT100::tGUID& guid, uint32_t group, nSim::tSimulatedBoard& board)
{
    // Resources are found by device GUID, name and index; the index here is the group number.
    auto* resource = nQVVNT100::identityCast<nQVQEN100::tImmedDigResource>(
        nStandIn::registeredResource(guid, "ImmedDigPrim", group));
    if (resource == nullptr || resource->primitive() == nullptr) {
        std::printf("  group %u: no immediate-digital resource\n", group);
        return;
    }
    nQVDLK100::iImmedDigPrim& lines = *resource->primitive();
    nQVTRAW100::tStatus2 status;
    // Each group gets its own pattern: 0xA5C30F00 for group 0, 0xB4D21E11 for group 1, 0x87E12D22
    // for group 2. A read that reaches another group's lines therefore shows a mismatch.
    const uint32_t pattern = 0xA5C30F00u ^ (group * 0x11111111u);
    // Direction 1 makes the masked lines outputs; 0 makes them inputs.
    lines.setDirection(0xFFFFFFFFu, 1, status);
    lines.write(0xFFFFFFFFu, pattern, status);
    uint32_t value = 0;
    lines.read(0xFFFFFFFFu, &value, status);
    std::printf("  group %u: all outputs, wrote 0x%08X, read 0x%08X, simulated lines 0x%08X (status %d)\n", group,
                pattern, value, boardLines(board, group), status.code);
    lines.setDirection(0xFFFFFFFFu, 0, status);
    // Indexed by group, so group must be 0, 1 or 2, as useBoard passes.
    constexpr uint32_t kForced[3] = {0x12345678u, 0x2468ACE1u, 0x9ABCDEF0u};
    forceBoardLines(board, group, kForced[group]);
    lines.read(0xFFFFFFFFu, &value, status);
    std::printf("  group %u: all inputs, forced 0x%08X on the simulated lines, read 0x%08X (status %d)\n", group,
                kForced[group], value, status.code);
}

// The watchdog's refusals get their own texts; any other code goes to refusalReason.
const char* codeMeaning(int32_t code)
{
    switch (code) {
    case 0: return "none";
    case nQVTRAW100::kWriteToWatchdogHeldLine: return "the line is held by the expired watchdog";
    case nQVTRAW100::kWriteToBarredLine: return "the line is barred since the watchdog's expiry was cleared";
    case nQVTRAW100::kWatchdogDrivenLineMadeInput: return "a line the expired watchdog drives cannot be an input";
    default: return refusalReason(code);
    }
}

// What the board's EEPROM holds for each port, read through the EEPROM the
// driver built: the logic level and the two power-up bytes.
void printEEPROM(nQVMERLP100::tKivDevice& device)
{
    nQVMERLP100::tEEPROM* eeprom = device.getEEPROM();
    // A board without an EEPROM is reported and skipped, not treated as a failure.
    if (eeprom == nullptr) {
        std::printf("EEPROM: none on this board\n");
        return;
    }
    std::printf("EEPROM: %s, %u bytes, byte order %u\n", eeprom->isInitialized() != 0 ? "loaded" : "not loaded",
                nQVMERLP100::tKivDevice::kEEPROMSize, eeprom->getByteOrder());
    nQVTRAW100::tStatus2 status;
    std::printf("  port          ");
    // Twelve ports, one column each.
    for (uint32_t port = 0; port < 12; ++port) std::printf(" %3u", port);
    const char* rows[] = {"logic level   ", "power-up kind0", "power-up kind2"};
    for (int row = 0; row < 3; ++row) {
        std::printf("\n  %s", rows[row]);
        for (uint32_t port = 0; port < 12; ++port) {
            uint8_t byte = 0;
            // Row 0 reads field 0 of each port; rows 1 and 2 read the power-up fields of kind 0
            // and 2; each read is one byte.
            if (row == 0) eeprom->readPortField(port, 0, &byte, 1, status);
            else eeprom->readPowerupField(row == 1 ? 0 : 2, port, &byte, 1, status);
            std::printf("  %02X", byte);
        }
    }
    // A single status collects all 36 reads, so only the last failure code shows.
    std::printf("\n  (status %d)\n", status.code);
}

// Directions as the driver keeps them and as the simulated lines show them.
void showDirections(nQVMERLR100::tKivDriver& driver, const nQVVNT100::tGUID& guid, nSim::tSimulatedBoard& board)
{
    nQVMERLP100::tPCIe8823DIOSubsystem* dio = driver.getDevice()->getDIOSubsystem();
    std::printf("directions (low 16 lines of each group made outputs):\n");
    for (uint32_t group = 0; group < 3; ++group) {
        auto* resource = nQVVNT100::identityCast<nQVQEN100::tImmedDigResource>(
            nStandIn::registeredResource(guid, "ImmedDigPrim", group));
        if (resource == nullptr || resource->primitive() == nullptr) continue;
        nQVTRAW100::tStatus2 status;
        // All lines are made inputs first, so the result does not depend on directions left by
        // earlier steps; only then are the low 16 made outputs.
        resource->primitive()->setDirection(0xFFFFFFFFu, 0, status);
        resource->primitive()->setDirection(0x0000FFFFu, 1, status);
        const uint32_t inputs = dio->getDelegators()[group]->getInputMask();
        // Outputs are printed as the complement of the input mask: inputs 0xFFFF0000 print as
        // outputs 0x0000FFFF.
        std::printf("  group %u: outputs 0x%08X, inputs 0x%08X, driven on the board 0x%08X (status %d)\n", group,
                    ~inputs, inputs, drivenBoardLines(board, group), status.code);
    }
}

// The digital watchdog through the pools the driver filed: armed with a
// timeout, left to run out on the board, the safe states on the lines, a
// write to a held line refused, the expiry cleared.
void useWatchdog(const nQVVNT100::tGUID& guid, nSim::tSimulatedBoard& board)
{
    using tDriver = nQVMERLR100::tKivDriver;
    nQVTRAW100::tStatus2 status;
    auto* primPool = nQVVNT100::identityCast<tDriver::tWatchdogPrimPool>(nStandIn::registeredResource(guid, "WatchdogPrim", 0));
    auto* handlerPool = nQVVNT100::identityCast<tDriver::tWatchdogHandlerPool>(
        nStandIn::registeredResource(guid, "WatchdogInterruptHandler", 0));
    auto* group0 = nQVVNT100::identityCast<nQVQEN100::tImmedDigResource>(nStandIn::registeredResource(guid, "ImmedDigPrim", 0));
    if (primPool == nullptr || handlerPool == nullptr || group0 == nullptr || group0->primitive() == nullptr ||
        primPool->reserve(nullptr, status) == 0) {
        std::printf("watchdog: not available (status %d)\n", status.code);
        return;
    }
    if (handlerPool->reserve(nullptr, status) == 0) {
        std::printf("watchdog: handler not available (status %d)\n", status.code);
        // The watchdog pool is already reserved at this point and must be given back.
        primPool->release(nullptr, status);
        return;
    }
    nQVYSK000::iWatchdogPrim& watchdog = *primPool->getResource();
    nQVYSK000::iWatchdogInterruptHandler& handler = *handlerPool->getResource();
    nQVDLK100::iImmedDigPrim& lines = *group0->primitive();
    auto& board0 = board.controller(0).lines();

    // Lines 0-7 outputs at 0x0F; on expiry lines 0-3 go to 1010 and lines 4-5 become inputs.
    lines.setDirection(0xFFFFFFFFu, 0, status);
    lines.setDirection(0x000000FFu, 1, status);
    lines.write(0x000000FFu, 0x0F, status);
    board0.forcePortLines(0x00000030);
    // Only the first of the 12 records is set; the other 11 stay zero. The watchdog and the
    // handler receive the same array.
    nQVYSK000::tWatchdogExpirationState records[12] = {};
    records[0].lineMask = 0x3F;
    records[0].modeBits = 0x30;
    records[0].firstState = 0x0F;
    records[0].secondState = 0x0A;
    watchdog.setExpirationStates(records, 12, status);
    handler.setWatchdogLines(records, 12, status);
    // The timeout counts ticks of the board's watchdog timer.
    constexpr uint32_t kTimeout = 500;
    // Twice the timeout, so the board's watchdog runs out within the elapsed ticks.
    constexpr uint32_t kElapsed = 1000;
    watchdog.setTimeout(kTimeout, status);
    // The handler is attached and its interrupt enabled before the watchdog starts; the teardown
    // below undoes these steps in reverse.
    handler.attach(status);
    handler.enableInterrupt(status);
    watchdog.start(status);
    watchdog.arm(false, status);
    std::printf("watchdog: armed with a timeout of %u watchdog-timer ticks; lines 0-7 0x%02X (status %d)\n", kTimeout,
                board0.portLines() & 0xFF, status.code);
    // elapse reports whether the board's watchdog ran out; isExpired is the driver's own view of
    // it.
    const bool ran = board.controller(0).watchdog().elapse(kElapsed);
    const bool expired = watchdog.isExpired(status);
    std::printf("watchdog: %u ticks later it %s on the board, %s; lines 0-7 0x%02X, driven 0x%02X "
                "(safe 1010 on 0-3, 4-5 inputs)\n",
                kElapsed, ran ? "ran out" : "did not run out", expired ? "expired" : "not expired",
                board0.portLines() & 0xFF, board0.drivenPortLines() & 0xFF);
    // A separate status keeps the expected refusal out of the status the later calls use.
    nQVTRAW100::tStatus2 refused;
    lines.write(0x00000010u, 0, refused);
    std::printf("watchdog: write to held line 4 refused: %d (%s)\n", refused.code, codeMeaning(refused.code));
    handler.clearExpiration(status);
    std::printf("watchdog: expiry cleared, %s (status %d)\n", watchdog.isExpired(status) ? "still expired" : "not expired",
                status.code);
    // Reverse of the set-up: stop, disable, detach, then release the handler before the watchdog
    // pool.
    watchdog.stop(status);
    handler.disableInterrupt(status);
    handler.detach(status);
    handlerPool->release(nullptr, status);
    primPool->release(nullptr, status);
}

// A finite change-detection acquisition driven as the framework drives it:
// the supervisor finds the primitive the driver filed, the session toggles
// lines 0 and 1 on the board, and each sample reaching the stream is printed.
void useChangeDetection(const nQVVNT100::tGUID& guid, nSim::tSimulatedBoard& board)
{
    nQVTRAW100::tStatus2 status;
    if (auto* group0 = nQVVNT100::identityCast<nQVQEN100::tImmedDigResource>(
            nStandIn::registeredResource(guid, "ImmedDigPrim", 0));
        group0 != nullptr && group0->primitive() != nullptr) {
        // showDirections left the low 16 lines as outputs; making all lines inputs lets the forced
        // levels below take effect.
        group0->primitive()->setDirection(0xFFFFFFFFu, 0, status);
    }
    board.controller(0).forcePortLines(0);
    // Any failure from the direction setting is dropped, so it cannot decide the isNotFatal check
    // below.
    status.clear();

    nQVMERLR100::tPCIe8823ChangeDetectionSettings settings;
    // Names the primitive the driver filed, by the device GUID, its name and index 0.
    nQVPLM100::tGeneralIdentifier identifier(guid, "ChangeDetectionPrim", 0, status);
    settings.connections.identifier.copyFrom(identifier, status);
    settings.connections.schedulerIndex = 1;
    settings.connections.streamIndex = 3;
    auto& c = settings.configuration;
    c.chip0PortEnables = 0x000000FF;   // port 0
    c.chip1FunctionEnables = 0x0100;   // port 7
    c.chip1PortEnables = 0xFF000000;   // port 11
    c.chip0PortRising = 0x3;           // lines 0 and 1, both edges
    c.chip0PortFalling = 0x3;
    c.sampleSize = 3;
    c.finite = 1;
    // Finite with a limit of 4 samples: the five toggles below produce four samples, and the fifth
    // finds the acquisition complete.
    c.sampleLimit = 4;

    nTestRig::tOwner owner;
    nTestRig::tLookup lookup;
    nQVMERLR100::tKivChangeDetectionSupervisor supervisor;
    // The supervisor is driven through its whole life in order; the teardown after the toggles
    // undoes it in reverse, and a shared status runs through every step.
    supervisor.initialize(&settings, &owner, status);
    supervisor.connect(&lookup, status);
    supervisor.reserve(status);
    supervisor.commit(status);
    supervisor.control(1, nullptr, status);
    supervisor.control(2, nullptr, status);
    std::printf("change detection: lines 0 and 1 on both edges, ports 0, 7 and 11 sampled, %" PRIu64
                " samples (status %d)\n",
                c.sampleLimit, status.code);
    // Toggling is skipped when set-up failed, but the teardown below still runs.
    if (status.isNotFatal()) {
        const struct {
            unsigned line;
            bool high;
        } toggles[] = {{0, true}, {1, true}, {0, false}, {1, false}, {0, true}};
        for (const auto& toggle : toggles) {
            // The count is taken before each toggle, so the loop prints only the samples that
            // toggle produced.
            const std::size_t before = lookup.streams.stream.samples().size();
            board.controller(0).forcePortLine(toggle.line, toggle.high);
            // Samples are numbered from 1 in the output.
            const auto samples = lookup.streams.stream.samples();
            std::printf("  line %u %s:", toggle.line, toggle.high ? "rises" : "falls");
            if (samples.size() == before) std::printf(" no sample (the acquisition is complete)");
            for (std::size_t i = before; i < samples.size(); ++i) {
                std::printf(" sample %zu =", i + 1);
                for (uint8_t byte : samples[i]) std::printf(" %02X", byte);
            }
            std::printf("\n");
        }
        std::printf("  %zu samples, stream finished %u time(s)\n", lookup.streams.stream.samples().size(),
                    lookup.streams.stream.finishes());
    }
    supervisor.control(3, nullptr, status);
    supervisor.control(4, nullptr, status);
    supervisor.uncommit(status);
    supervisor.unreserve(status);
    supervisor.disconnect(status);
    std::printf("change detection: stopped and released (status %d)\n", status.code);
}

// A tristate level and a power-up state written through the pools the
// driver filed, then read back.
void useStoredSettings(const nQVVNT100::tGUID& guid)
{
    using tDriver = nQVMERLR100::tKivDriver;
    nQVTRAW100::tStatus2 status;
    auto* tristatePool = nQVVNT100::identityCast<tDriver::tTristatePool>(
        nStandIn::registeredResource(guid, "TristateLogicLevelPrim", 0));
    // Released only on the path where the reservation succeeded.
    if (tristatePool != nullptr && tristatePool->reserve(nullptr, status) != 0) {
        nQVYSK000::iTristateLogicLevelPrimitive* levels = tristatePool->getResource();
        const nQVYSK000::tLogicLevelRecord record{1, 1};
        levels->setLevels(&record, 1, status);
        levels->commit(status);
        uint32_t count = 0;
        const uint32_t* read = levels->getLevels(&count, status);
        std::printf("tristate level of port 0: wrote %u, read %u of %u ports (status %d)\n", record.level,
                    read != nullptr && count > 0 ? read[0] : 0u, count, status.code);
        tristatePool->release(nullptr, status);
    } else {
        std::printf("tristate levels: no pool (status %d)\n", status.code);
    }
    // Cleared so that a failure in the tristate part does not show in the power-up part.
    status.clear();
    auto* powerupPool = nQVVNT100::identityCast<tDriver::tPowerupPoolWrapper>(
        nStandIn::registeredResource(guid, "ProgPowerupPrim", 0));
    if (powerupPool != nullptr && powerupPool->reserve(nullptr, status) != 0) {
        // The power-up pool is a wrapper; its resource is reached through inner().
        nQVYSK000::iProgPowerupPrim* powerup = powerupPool->inner()->getResource();
        const nQVYSK000::tPowerupPortRecord record{1, 0xF0, 0x05};
        powerup->setPowerupStates(&record, 1, status);
        uint32_t count = 0;
        const nQVYSK000::tPowerupPortRecord* read = powerup->getPowerupStates(&count, status);
        // Nothing is printed when no record comes back.
        if (read != nullptr && count > 0) {
            std::printf("power-up state of port 0: wrote inputs 0x%02X values 0x%02X, read inputs 0x%02X values 0x%02X "
                        "(status %d)\n",
                        record.inputMask, record.outputValues, read[0].inputMask, read[0].outputValues, status.code);
        }
        powerupPool->release(nullptr, status);
    } else {
        std::printf("power-up states: no pool (status %d)\n", status.code);
    }
}

// A refusal of a board whose PCI IDs are in no row of the board table is the
// answer such a board should get.
void explainRefusal(int32_t code, uint32_t subsystemId)
{
    // Other refusal codes get no further explanation.
    if (code != nQVMERLR100::kNoBoardRow) return;
    std::printf("  as it should be: the driver serves only");
    const char* separator = " the ";
    // Empty table entries are skipped. The subsystem printed is the board key's upper 16 bits, and
    // the separator changes after the first row: "the A (...) and the B (...)".
    for (auto row = nQVMERLR100::boardDescriptorsBegin(); row != nQVMERLR100::boardDescriptorsEnd(); ++row) {
        if (*row == nullptr) continue;
        std::printf("%s%s (subsystem 0x%04X)", separator, (*row)->name, (*row)->boardKey >> 16);
        separator = " and the ";
    }
    std::printf(", not subsystem 0x%04X\n", subsystemId);
}

// The board in use, step by step, each step marked in the trace.
void useBoard(nQVMERLR100::tKivDriver& driver, const nQVVNT100::tGUID& deviceGUID, nSim::tSimulatedBoard& board)
{
    for (const char* name : {"DigitalInputFilterLine", "TriggerFilterLine", "ChangeDetectionPrim", "ImmedDigPrim",
                             "TristateLogicLevelPrim", "ProgPowerupPrim", "WatchdogInterruptHandler", "WatchdogPrim",
                             "KivDIMappedIO", "TriggerMappedIO", "tEEPROM"}) {
        unsigned count = 0;
        while (nStandIn::registeredResource(deviceGUID, name, count) != nullptr) ++count;
        std::printf("  %-26s x%u\n", name, count);
    }
    if (const nQVTSK210::tRoutingDeviceNode* node = nStandIn::registeredDeviceNode(deviceGUID)) {
        const nStandIn::tDeviceNodeState state = nStandIn::deviceNodeState(node);
        std::printf("routes: board attached to the routing library, topography %s, %zu routables\n",
                    state.topographyClassName.c_str(), state.attachments.size());
    } else {
        std::printf("routes: the board is not attached to the routing library\n");
    }
    // Each traceComment marks in the trace file where the next step's register accesses begin.
    nStandIn::traceComment("EEPROM contents, read through the driver's EEPROM");
    if (driver.getDevice() != nullptr) printEEPROM(*driver.getDevice());
    std::printf("immediate digital access:\n");
    for (uint32_t group = 0; group < 3; ++group) {
        nStandIn::traceComment("immediate digital access, group " + std::to_string(group));
        useGroup(deviceGUID, group, board);
    }
    nStandIn::traceComment("directions");
    showDirections(driver, deviceGUID, board);
    nStandIn::traceComment("tristate level and power-up state");
    useStoredSettings(deviceGUID);
    nStandIn::traceComment("watchdog");
    useWatchdog(deviceGUID, board);
    nStandIn::traceComment("change detection");
    useChangeDetection(deviceGUID, board);
    nStandIn::traceComment("self-test (action 16)");
    nQVTRAW100::tStatus2 selfTest;
    // No reply is needed; the outcome is in the status alone.
    driver.control(nQVMERLR100::tMerlowDriver::kActionSelfTest, nullptr, nullptr, &selfTest);
    std::printf("self-test (action 16): %s (status %d)\n", selfTest.code == 0 ? "passed" : refusalReason(selfTest.code),
                selfTest.code);
}

// The framework's part: create the driver by name for the node, initialize
// and start it, use the board, unregister and stop it, delete it.
tExitCode runDriver(nSim::tSimulatedBoard& board, uint32_t subsystemId)
{
    // The low half is the device number, matching the device-tree node.
    const nQVVNT100::tGUID deviceGUID(0x88230000C4C40001ull, static_cast<uint64_t>(kDeviceNumber));
    nQVTRAW100::tStatus2 status;
    nStandIn::traceComment("driver creation and initialization");
    nQVPLM100::tHostedDriver hosted = nQVPLM100::createDriver(kDriverClassName, deviceGUID, kDeviceNumber, status);
    // No object means nothing to delete, so the session returns at once.
    if (hosted.object == nullptr) {
        std::printf("driver %s not created: %s (status %d)\n", kDriverClassName, refusalReason(status.code), status.code);
        return kExitFailed;
    }
    std::printf("driver created by class name: %s\n", kDriverClassName);
    tExitCode result = kExitComplete;
    const char* ending = "driver deleted; it was never started, so there was nothing to unregister or stop";
    auto* driver = nQVVNT100::identityCast<nQVMERLR100::tKivDriver>(hosted.object);
    // An object with a fatal status is a refusal of the board; the driver is still deleted below,
    // as on every path once an object exists.
    if (status.isFatal()) {
        std::printf("board refused: %s (status %d)\n", refusalReason(status.code), status.code);
        explainRefusal(status.code, subsystemId);
        result = kExitRefused;
    } else {
        printIdentity(*driver);
        nStandIn::traceComment("driver start (action 8)");
        {
#ifdef DIO_SESSION_START_FAILS
            // CI's second build of the session: the start cannot have the bus
            // device, so that CI sees what a failed start reports.
            nStandIn::tFailureSpan fail(nStandIn::tFailKind::busDevice, nStandIn::tFailureSpan::kEvery);
#endif
            // The start reuses the creation status, which was not fatal at this point.
            driver->control(nQVMERLR100::tMerlowDriver::kActionStart, nullptr, nullptr, &status);
        }
        if (status.isFatal()) {
            // The driver accepted the board: what failed is the start, not the board's type.
            std::printf("driver start (action 8) failed: %s (status %d)\n", refusalReason(status.code), status.code);
            result = kExitFailed;
            ending = "driver deleted after its failed start";
        } else {
            ending = "driver unregistered, stopped and deleted";
            std::printf("driver started (action 8); %zu resources filed with the framework\n",
                        nStandIn::registeredResourceCount());
            useBoard(*driver, deviceGUID, board);
        }
    }
    // Counted before deletion, so the output shows what deleting the driver unfiled.
    const std::size_t filed = nStandIn::registeredResourceCount();
    nStandIn::traceComment("driver deletion");
    nQVTRAW100::tStatus2 deleteStatus;
    nQVPLM100::destroyDriver(hosted, deleteStatus);
    // Checked after deletion: the board should no longer be attached to the routing library.
    const bool attached = nStandIn::registeredDeviceNode(deviceGUID) != nullptr;
    std::printf("%s (status %d); resources filed: %zu before, %zu after; routing: board %s\n", ending,
                deleteStatus.code, filed, nStandIn::registeredResourceCount(), attached ? "still attached" : "not attached");
    return result;
}

// The platform loads the module, the driver runs, the platform unloads it.
tExitCode runModule(nSim::tSimulatedBoard& board, uint32_t subsystemId)
{
    nStandIn::traceComment("module load");
    const int loaded = nQVYAV100_crskcbInitModule(nullptr, nullptr);
    // On a failed load nothing was loaded, so no unload follows.
    if (loaded != 0) {
        std::printf("module load failed (%d)\n", loaded);
        return kExitFailed;
    }
    std::printf("module loaded; %zu classes registered with the object broker\n",
                nStandIn::registeredClassNames().size());
    const tExitCode result = runDriver(board, subsystemId);
    nStandIn::traceComment("module unload");
    const int unloaded = nQVYAV100_crskcbCleanupModule();
    std::printf("module unloaded (%d); %zu classes left registered\n", unloaded,
                nStandIn::registeredClassNames().size());
    // A failed unload turns any result, a refusal included, into exit code 3.
    return unloaded == 0 ? result : kExitFailed;
}

tExitCode runSession(nSim::tSimulatedBoard& board, iDeviceTreeNode& boardNode, bool otherSubsystem)
{
    // Read from the node in use, so with --subsystem-id it is the ID given on the command line.
    const uint32_t subsystemId = boardNode.getU32Attribute(iDeviceTreeNode::kAttributePciSubsystemId, nullptr);
    std::printf("board: simulated %s (PCI device 0x%04X, subsystem 0x%04X)\n",
                otherSubsystem ? "board" : board.name(),
                boardNode.getU32Attribute(iDeviceTreeNode::kAttributePciDeviceId, nullptr), subsystemId);

    iDeviceTree* tree = iDeviceTree::getDeviceTree();
    // The node is found again through the device tree, the way the driver finds it; without it the
    // module is never loaded.
    iDeviceTreeNode* node = tree != nullptr ? tree->getNode(kDeviceNumber, nullptr) : nullptr;
    if (node == nullptr) {
        std::printf("no device-tree node for device %d\n", kDeviceNumber);
        return kExitFailed;
    }

    // Counts are compared around the module's whole life. Anything left held turns every result, a
    // refusal included, into exit code 3.
    const nStandIn::tHeldCounts before = nStandIn::heldCounts();
    const tExitCode result = runModule(board, subsystemId);
    const bool clean = nStandIn::heldCounts() == before;
    std::printf("platform: %s\n", clean ? "nothing left allocated, mapped or registered" : "something was left held");
    return clean ? result : kExitFailed;
}

} // namespace

int main(int argc, char** argv)
{
    tOptions options;
    const int parsed = parse(argc, argv, options);
    // --help is a complete run, exit code 0; every parsing failure is exit code 2.
    if (parsed == 1) return kExitComplete;
    if (parsed != 0) return kExitBadArgument;

    FILE* trace = nullptr;
    if (options.traceFile != nullptr) {
        // The trace is opened and attached before the board exists, so every register access is
        // captured. A file that cannot be opened counts as a bad argument.
        trace = std::fopen(options.traceFile, "w");
        if (trace == nullptr) {
            std::perror(options.traceFile);
            return kExitBadArgument;
        }
        nStandIn::setTraceFile(trace);
    }
    // Pages handed out in order from a fixed address make two runs produce the same trace.
    nStandIn::choosePhysicalPages(nStandIn::pagesInOrderFrom(kFirstPhysicalPage));

    tExitCode result;
    {
        // This block's scope ends before the pages are reset and the trace is closed, so the board
        // and everything plugged into it are gone first.
        nSim::tSimulatedBoard board(options.pxie ? nSim::tSimulatedBoard::tVariant::pxie8823
                                                 : nSim::tSimulatedBoard::tVariant::pcie8823);
        // The board's serial EEPROM behind configuration port 0, as it leaves the factory.
        nSim::tSPIEEPROMModel eeprom(board, 0, nTestSupport::tEEPROMImageBuilder().build());
        tFirstAccessMarker markedEEPROM(eeprom, "EEPROM load: the first access to the serial EEPROM, behind "
                                                "configuration port 0 (the lines just above open its window)");
        // The marker, not the bare EEPROM model, is plugged into port 0; its text names the first
        // access to the EEPROM.
        board.bridge().configPorts().plugDevice(0, &markedEEPROM);
        // The same board behind a node that reports another subsystem ID.
        std::unique_ptr<nStandIn::tDeviceNode> otherNode;
        if (options.otherSubsystem) {
            // Same board and PCI device ID, only the subsystem ID changed.
            otherNode = std::make_unique<nStandIn::tDeviceNode>(nSim::tSimulatedBoard::kPciDeviceId,
                                                                options.subsystemId, false, &board);
        }
        nStandIn::tDeviceNode& node = otherNode != nullptr ? *otherNode : board.deviceNode();
        nStandIn::addDeviceNode(kDeviceNumber, &node);
        result = runSession(board, node, options.otherSubsystem);
        // The node is removed before otherNode and the board it refers to are destroyed at the end
        // of the block.
        nStandIn::removeDeviceNode(kDeviceNumber);
    }

    // An empty choice undoes the page order set above.
    nStandIn::choosePhysicalPages({});
    if (trace != nullptr) {
        // Detached before closing, so nothing can write to the closed file.
        nStandIn::setTraceFile(nullptr);
        std::fclose(trace);
    }
    // The summary line follows the exit code that main returns.
    if (result == kExitComplete) std::printf("session complete\n");
    else if (result == kExitRefused) std::printf("session ended: the driver refused the board (exit code 1)\n");
    else std::printf("session failed (exit code %d)\n", static_cast<int>(result));
    return result;
}

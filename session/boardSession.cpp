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

#include "codegen/qvmerlr/moduleEntry.h"
#include "nQVPLM100/driverHost.h"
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
#include "standIn/heldCounts.h"
#include "support/tEEPROMImageBuilder.h"
#include "tBridgeModel.h"
#include "tConfigPortModel.h"
#include "tControllerModel.h"
#include "tDigitalLinesModel.h"
#include "tSPIEEPROMModel.h"
#include "tSimulatedBoard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int32_t kDeviceNumber = 1;
constexpr uint32_t kBridgeSignatureOffset = 0x0;

constexpr const char* kDriverClassName = "nQVMERLR100::tKivDriver";

struct tOptions {
    bool pxie = false;
    const char* traceFile = nullptr;
    bool otherSubsystem = false;
    uint32_t subsystemId = 0;
};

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
                 "  --trace FILE       write every register access to FILE\n"
                 "  --help             print this and exit\n",
                 program);
}

// 0: run; 1: --help was given; 2: a bad argument, named on stderr.
int parse(int argc, char** argv, tOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            usage(stdout, argv[0]);
            return 1;
        } else if (std::strcmp(argv[i], "--pxie") == 0) {
            options.pxie = true;
        } else if (std::strcmp(argv[i], "--trace") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s: --trace needs a file name\n", argv[0]);
                return 2;
            }
            options.traceFile = argv[++i];
        } else if (std::strcmp(argv[i], "--subsystem-id") == 0) {
            if (i + 1 >= argc || !parseSubsystemId(argv[i + 1], options.subsystemId)) {
                std::fprintf(stderr, "%s: --subsystem-id needs a hexadecimal ID of up to four digits, not '%s'\n",
                             argv[0], i + 1 < argc ? argv[i + 1] : "");
                return 2;
            }
            options.otherSubsystem = true;
            ++i;
        } else {
            std::fprintf(stderr, "%s: unknown argument '%s'\n", argv[0], argv[i]);
            usage(stderr, argv[0]);
            return 2;
        }
    }
    return 0;
}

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
    std::printf("%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(guid.high() >> 32),
                static_cast<unsigned>((guid.high() >> 16) & 0xFFFF), static_cast<unsigned>(guid.high() & 0xFFFF),
                static_cast<unsigned>(guid.low() >> 48),
                static_cast<unsigned long long>(guid.low() & 0xFFFFFFFFFFFFull));
}

// Collects what the driver hands back through the framework's reply.
class tReply final : public nQVPLM100::iControlReply {
public:
    void replyFlag(uint32_t value, int32_t*) override { flag = value; }
    void replyKey(uint32_t value, int32_t*) override { key = value; }
    uint32_t flag = 0;
    uint32_t key = 0;
};

void printIdentity(nQVMERLR100::tKivDriver& driver)
{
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
    driver.control(nQVMERLR100::tMerlowDriver::kActionBoardKey, nullptr, &reply, &status);
    driver.control(nQVMERLR100::tMerlowDriver::kActionSimulatedFlag, nullptr, &reply, &status);
    std::printf("framework replies: board key 0x%08X, simulated flag %u\n", reply.key, reply.flag);
}

// One 32-line group through the immediate-digital resource the driver filed:
// all lines outputs, a pattern written and read back, then the levels the
// simulated lines show.
void useGroup(const nQVVNT100::tGUID& guid, uint32_t group, nSim::tSimulatedBoard& board)
{
    auto* resource = nQVVNT100::identityCast<nQVQEN100::tImmedDigResource>(
        nStandIn::registeredResource(guid, "ImmedDigPrim", group));
    if (resource == nullptr || resource->primitive() == nullptr) {
        std::printf("  group %u: no immediate-digital resource\n", group);
        return;
    }
    nQVDLK100::iImmedDigPrim& lines = *resource->primitive();
    nQVTRAW100::tStatus2 status;
    const uint32_t pattern = 0xA5C30F00u ^ (group * 0x11111111u);
    lines.setDirection(0xFFFFFFFFu, 1, status);
    lines.write(0xFFFFFFFFu, pattern, status);
    uint32_t value = 0;
    lines.read(0xFFFFFFFFu, &value, status);
    uint32_t seen = 0;
    if (group == 0) seen = board.controller(0).lines().portLines();
    if (group == 1) seen = board.controller(0).lines().functionLines() | (uint32_t{board.controller(1).lines().functionLines()} << 16);
    if (group == 2) seen = board.controller(1).lines().portLines();
    std::printf("  group %u: all outputs, wrote 0x%08X, read 0x%08X, simulated lines 0x%08X (status %d)\n", group,
                pattern, value, seen, status.code);
    lines.setDirection(0xFFFFFFFFu, 0, status);
    if (group == 0) board.controller(0).lines().forcePortLines(0x12345678u);
    if (group == 2) board.controller(1).lines().forcePortLines(0x9ABCDEF0u);
    lines.read(0xFFFFFFFFu, &value, status);
    std::printf("  group %u: all inputs, read 0x%08X (status %d)\n", group, value, status.code);
}

// A tristate level and a power-up state written through the pools the
// driver filed, then read back.
void useStoredSettings(const nQVVNT100::tGUID& guid)
{
    using tDriver = nQVMERLR100::tKivDriver;
    nQVTRAW100::tStatus2 status;
    auto* tristatePool = nQVVNT100::identityCast<tDriver::tTristatePool>(
        nStandIn::registeredResource(guid, "TristateLogicLevelPrim", 0));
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
    status.clear();
    auto* powerupPool = nQVVNT100::identityCast<tDriver::tPowerupPoolWrapper>(
        nStandIn::registeredResource(guid, "ProgPowerupPrim", 0));
    if (powerupPool != nullptr && powerupPool->reserve(nullptr, status) != 0) {
        nQVYSK000::iProgPowerupPrim* powerup = powerupPool->inner()->getResource();
        const nQVYSK000::tPowerupPortRecord record{1, 0xF0, 0x05};
        powerup->setPowerupStates(&record, 1, status);
        uint32_t count = 0;
        const nQVYSK000::tPowerupPortRecord* read = powerup->getPowerupStates(&count, status);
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

// The framework's part: create the driver by name for the node, initialize
// and start it, use the board, unregister and stop it, delete it.
int runDriver(nSim::tSimulatedBoard& board)
{
    const nQVVNT100::tGUID deviceGUID(0x88230000C4C40001ull, static_cast<uint64_t>(kDeviceNumber));
    nQVTRAW100::tStatus2 status;
    nQVPLM100::tHostedDriver hosted = nQVPLM100::createDriver(kDriverClassName, deviceGUID, kDeviceNumber, status);
    if (hosted.object == nullptr) {
        std::printf("driver %s not created: %s (status %d)\n", kDriverClassName, refusalReason(status.code), status.code);
        return 1;
    }
    std::printf("driver created by class name: %s\n", kDriverClassName);
    int result = 0;
    auto* driver = nQVVNT100::identityCast<nQVMERLR100::tKivDriver>(hosted.object);
    if (status.isFatal()) {
        std::printf("board refused: %s (status %d)\n", refusalReason(status.code), status.code);
        result = 1;
    } else {
        printIdentity(*driver);
        driver->control(nQVMERLR100::tMerlowDriver::kActionStart, nullptr, nullptr, &status);
        if (status.isFatal()) {
            std::printf("start failed: %s (status %d)\n", refusalReason(status.code), status.code);
            result = 1;
        } else {
            std::printf("driver started (action 8); %zu resources filed with the framework\n",
                        nStandIn::registeredResourceCount());
            for (const char* name : {"DigitalInputFilterLine", "TriggerFilterLine", "ChangeDetectionPrim", "ImmedDigPrim",
                                     "TristateLogicLevelPrim", "ProgPowerupPrim", "WatchdogInterruptHandler",
                                     "WatchdogPrim", "KivDIMappedIO", "TriggerMappedIO", "tEEPROM"}) {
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
            std::printf("immediate digital access:\n");
            for (uint32_t group = 0; group < 3; ++group) useGroup(deviceGUID, group, board);
            useStoredSettings(deviceGUID);
            nQVTRAW100::tStatus2 selfTest;
            driver->control(nQVMERLR100::tMerlowDriver::kActionSelfTest, nullptr, nullptr, &selfTest);
            std::printf("self-test (action 16): %s (status %d)\n", selfTest.code == 0 ? "passed" : refusalReason(selfTest.code),
                        selfTest.code);
        }
    }
    const std::size_t filed = nStandIn::registeredResourceCount();
    nQVTRAW100::tStatus2 deleteStatus;
    nQVPLM100::destroyDriver(hosted, deleteStatus);
    std::printf("driver unregistered, stopped and deleted (status %d); resources filed: %zu before, %zu after; "
                "routing: %s\n",
                deleteStatus.code, filed, nStandIn::registeredResourceCount(),
                nStandIn::registeredDeviceNode(deviceGUID) == nullptr ? "board detached" : "board still attached");
    return result;
}

// The platform loads the module, the driver runs, the platform unloads it.
int runModule(nSim::tSimulatedBoard& board)
{
    const int loaded = nQVYAV100_crskcbInitModule(nullptr, nullptr);
    if (loaded != 0) {
        std::printf("module load failed (%d)\n", loaded);
        return 1;
    }
    std::printf("module loaded; %zu classes registered with the object broker\n",
                nStandIn::registeredClassNames().size());
    const int result = runDriver(board);
    const int unloaded = nQVYAV100_crskcbCleanupModule();
    std::printf("module unloaded (%d); %zu classes left registered\n", unloaded,
                nStandIn::registeredClassNames().size());
    return result;
}

int runSession(nSim::tSimulatedBoard& board, iDeviceTreeNode& boardNode, bool otherSubsystem)
{
    std::printf("board: simulated %s (PCI device 0x%04X, subsystem 0x%04X)\n",
                otherSubsystem ? "board" : board.name(),
                boardNode.getU32Attribute(iDeviceTreeNode::kAttributePciDeviceId, nullptr),
                boardNode.getU32Attribute(iDeviceTreeNode::kAttributePciSubsystemId, nullptr));

    iDeviceTree* tree = iDeviceTree::getDeviceTree();
    iDeviceTreeNode* node = tree != nullptr ? tree->getNode(kDeviceNumber, nullptr) : nullptr;
    if (node == nullptr) {
        std::printf("no device-tree node for device %d\n", kDeviceNumber);
        return 1;
    }

    const nStandIn::tHeldCounts before = nStandIn::heldCounts();
    const int result = runModule(board);
    const bool clean = nStandIn::heldCounts() == before;
    std::printf("platform: %s\n", clean ? "nothing left allocated, mapped or registered" : "something was left held");
    return clean ? result : 1;
}

} // namespace

int main(int argc, char** argv)
{
    tOptions options;
    const int parsed = parse(argc, argv, options);
    if (parsed == 1) return 0;
    if (parsed != 0) return 2;

    FILE* trace = nullptr;
    if (options.traceFile != nullptr) {
        trace = std::fopen(options.traceFile, "w");
        if (trace == nullptr) {
            std::perror(options.traceFile);
            return 2;
        }
        nStandIn::setTraceFile(trace);
    }

    int result;
    {
        nSim::tSimulatedBoard board(options.pxie ? nSim::tSimulatedBoard::tVariant::pxie8823
                                                 : nSim::tSimulatedBoard::tVariant::pcie8823);
        // The board's serial EEPROM behind configuration port 0, as it leaves the factory.
        nSim::tSPIEEPROMModel eeprom(board, 0, nTestSupport::tEEPROMImageBuilder().build());
        board.bridge().configPorts().plugDevice(0, &eeprom);
        // The same board behind a node that reports another subsystem ID.
        std::unique_ptr<nStandIn::tDeviceNode> otherNode;
        if (options.otherSubsystem) {
            otherNode = std::make_unique<nStandIn::tDeviceNode>(nSim::tSimulatedBoard::kPciDeviceId,
                                                                options.subsystemId, false, &board);
        }
        nStandIn::tDeviceNode& node = otherNode != nullptr ? *otherNode : board.deviceNode();
        nStandIn::addDeviceNode(kDeviceNumber, &node);
        result = runSession(board, node, options.otherSubsystem);
        nStandIn::removeDeviceNode(kDeviceNumber);
    }

    if (trace != nullptr) {
        nStandIn::setTraceFile(nullptr);
        std::fclose(trace);
    }
    std::printf("session %s\n", result == 0 ? "complete" : "failed");
    return result;
}

// The board session: the module's main job on a simulated board. The
// platform loads the module, the framework creates the board driver by its
// class name for the board's device-tree node and initializes it, and the
// module is unloaded again.
//
//   board_session [--pxie] [--subsystem-id ID] [--trace FILE]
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

bool parse(int argc, char** argv, tOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pxie") == 0) {
            options.pxie = true;
        } else if (std::strcmp(argv[i], "--trace") == 0 && i + 1 < argc) {
            options.traceFile = argv[++i];
        } else if (std::strcmp(argv[i], "--subsystem-id") == 0 && i + 1 < argc &&
                   parseSubsystemId(argv[i + 1], options.subsystemId)) {
            options.otherSubsystem = true;
            ++i;
        } else {
            std::fprintf(stderr, "usage: %s [--pxie] [--subsystem-id ID] [--trace FILE]\n", argv[0]);
            return false;
        }
    }
    return true;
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
    default:
        return "initialization failed";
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

// The framework's part: create the driver by name for the node, initialize
// it, show what it recorded, delete it.
int runDriver()
{
    const nQVVNT100::tGUID deviceGUID(0x88230000C4C40001ull, static_cast<uint64_t>(kDeviceNumber));
    nQVTRAW100::tStatus2 status;
    nQVPLM100::tHostedDriver hosted = nQVPLM100::createDriver(kDriverClassName, deviceGUID, kDeviceNumber, status);
    if (hosted.object == nullptr) {
        std::printf("driver %s not created (status %d)\n", kDriverClassName, status.code);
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
    }

    nQVTRAW100::tStatus2 deleteStatus;
    nQVPLM100::destroyDriver(hosted, deleteStatus);
    std::printf("driver deleted (status %d)\n", deleteStatus.code);
    return result;
}

// The platform loads the module, the driver runs, the platform unloads it.
int runModule()
{
    const int loaded = nQVYAV100_crskcbInitModule(nullptr, nullptr);
    if (loaded != 0) {
        std::printf("module load failed (%d)\n", loaded);
        return 1;
    }
    std::printf("module loaded; %zu classes registered with the object broker\n",
                nStandIn::registeredClassNames().size());
    const int result = runDriver();
    const int unloaded = nQVYAV100_crskcbCleanupModule();
    std::printf("module unloaded (%d); %zu classes left registered\n", unloaded,
                nStandIn::registeredClassNames().size());
    return result;
}

// Prints each instance of one block type that belongs to the controller: its
// window offset in the board's window.
template <typename tList>
void printBlocks(const char* name, const tList& list, const nQVVOR3100::tHollinVOR3Bus& bus, uint64_t controllerBase,
                 uint64_t controllerSize)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto* accessor = dynamic_cast<const nQVVOR3100::tHollinVOR3BusAccessor*>(list[i].accessor);
        if (accessor == nullptr) continue;
        const uint64_t offset = accessor->base() - bus.getWindowBase();
        if (offset < controllerBase || offset >= controllerBase + controllerSize) continue;
        std::printf("    %-16s window 0x%05llX, 0x%04llX bytes, posting read at 0x%04X%s\n", name,
                    static_cast<unsigned long long>(offset), static_cast<unsigned long long>(accessor->size()),
                    accessor->flushOffset(), [&] {
                        if constexpr (requires { list[i].helper; }) return ", with its helper";
                        return "";
                    }());
    }
}

// The board's window as the module maps it: the bus object over the board,
// with the bridge checked and every block of both controllers built.
int mapThroughBus(iDeviceTreeNode& node)
{
    nQVVOR3100::tHollinVOR3Bus::tChipDescriptors chips;
    nQVTRAW100::tStatus2 status;
    for (const nQVVOR3100::tVOR3ChipDescriptor* chip : nQVMERLR100::kKivChipDescriptors) chips.append(chip, status);
    const nQVVNT100::tGUID guid(0x88230000C4C40001ull, static_cast<uint64_t>(kDeviceNumber));
    auto* bus = new (nQVMIRLS100::kAllocDefault) nQVVOR3100::tHollinVOR3Bus(0, &node, &chips, guid, status);
    if (bus == nullptr) {
        std::printf("bus object not created\n");
        return 1;
    }
    int result = 0;
    if (status.isFatal()) {
        std::printf("bus object not built (status %d%s)\n", status.code,
                    status.code == nQVTRAW100::kHardwareTimeout ? ": the bridge signature does not match" : "");
        result = 1;
    } else {
        const uint32_t signature =
            nQVRSK100_memoryRead32(reinterpret_cast<volatile void*>(bus->getWindowBase() + kBridgeSignatureOffset));
        std::printf("bus object: bridge signature 0x%08X, bridge register space 0x%X bytes, %zu DMA channels, "
                    "%u controllers\n",
                    signature, bus->getBridgeRegisters()->windowSize, bus->dmaChannels().size(),
                    bus->getNumberOfChips());
        constexpr uint64_t kControllerSize = 0x20000;
        for (unsigned c = 0; c < bus->getNumberOfChips(); ++c) {
            const uint64_t base = nSim::tSimulatedBoard::controllerBase(c);
            std::printf("  controller %u (window 0x%05llX):\n", c, static_cast<unsigned long long>(base));
            printBlocks("analog input", bus->analogInputs(), *bus, base, kControllerSize);
            printBlocks("analog output", bus->analogOutputs(), *bus, base, kControllerSize);
            printBlocks("board services", bus->boardServices(), *bus, base, kControllerSize);
            printBlocks("bus interface", bus->busInterfaces(), *bus, base, kControllerSize);
            printBlocks("counter", bus->counters(), *bus, base, kControllerSize);
            printBlocks("digital input", bus->digitalInputs(), *bus, base, kControllerSize);
            printBlocks("digital output", bus->digitalOutputs(), *bus, base, kControllerSize);
            printBlocks("endpoint", bus->endpoints(), *bus, base, kControllerSize);
            printBlocks("generic timer", bus->genericTimers(), *bus, base, kControllerSize);
            printBlocks("stream circuit", bus->streamCircuits(), *bus, base, kControllerSize);
            printBlocks("triggers", bus->triggers(), *bus, base, kControllerSize);
            nQVTRAW100::tStatus2 local;
            nQVVOR3100::tStatusPushMemoryManager* manager = bus->getStatusPushMemoryManager(static_cast<uint8_t>(c), local);
            if (manager != nullptr) {
                std::printf("    status push: %u groups of %u entries, table of %u bytes\n", manager->getGroupCount(),
                            manager->getEntriesPerGroup(), manager->getSize());
            }
        }
    }
    delete bus;
    std::printf("bus object deleted; window unmapped\n");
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

    const int result = mapThroughBus(*node);
    if (result != 0) return result;
    return runModule();
}

} // namespace

int main(int argc, char** argv)
{
    tOptions options;
    if (!parse(argc, argv, options)) return 2;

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

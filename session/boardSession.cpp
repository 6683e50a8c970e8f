// The board session: the module's main job on a simulated board.
//
//   board_session [--pxie] [--trace FILE]

#include "nQVRSK/registerWindow.h"
#include "platformLayer/deviceTree.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "tSimulatedBoard.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kDeviceNumber = 1;
constexpr uint32_t kBridgeSignatureOffset = 0x0;
constexpr uint32_t kBridgeWindowSizeOffset = 0x1090;
constexpr uint32_t kBridgeDmaLayoutOffset = 0xC;
constexpr uint32_t kExpectedSignature = 0xC0107AD0;

struct tOptions {
    bool pxie = false;
    const char* traceFile = nullptr;
};

bool parse(int argc, char** argv, tOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pxie") == 0) {
            options.pxie = true;
        } else if (std::strcmp(argv[i], "--trace") == 0 && i + 1 < argc) {
            options.traceFile = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--pxie] [--trace FILE]\n", argv[0]);
            return false;
        }
    }
    return true;
}

int runSession(nSim::tSimulatedBoard& board)
{
    std::printf("board: simulated %s (PCI device 0x%04X, subsystem 0x%04X)\n", board.name(),
                nSim::tSimulatedBoard::kPciDeviceId, board.pciSubsystemId());

    iDeviceTree* tree = iDeviceTree::getDeviceTree();
    iDeviceTreeNode* node = tree != nullptr ? tree->getNode(kDeviceNumber, nullptr) : nullptr;
    if (node == nullptr) {
        std::printf("no device-tree node for device %d\n", kDeviceNumber);
        return 1;
    }

    int32_t code = 0;
    iBusDevice* bus = node->acquireBusDevice(&code);
    if (bus == nullptr) {
        std::printf("no bus device (status %d)\n", code);
        return 1;
    }
    tRegisterWindowMapping* mapping = bus->mapRegisterWindow(0x40000003, 1, 0, board.windowSize(), &code);
    if (mapping == nullptr) {
        std::printf("register window not mapped (status %d)\n", code);
        node->releaseBusDevice(&bus, 0);
        return 1;
    }

    nQVTRAW100::tStatus2 status;
    auto* bridge = new nQVVOR3100::tHollinVOR3BusAccessor(reinterpret_cast<uint64_t>(mapping->kernelAddress),
                                                          0x20000, kBridgeSignatureOffset, status);
    int result = 0;
    if (status.isFatal()) {
        std::printf("bridge accessor not created (status %d)\n", status.code);
        result = 1;
    } else {
        const uint32_t signature = bridge->read32(kBridgeSignatureOffset, &status);
        const uint32_t windowLog2 = bridge->read32(kBridgeWindowSizeOffset, &status) & 0x1F;
        const uint32_t dmaLayout = bridge->read32(kBridgeDmaLayoutOffset, &status);
        std::printf("bridge signature: 0x%08X (%s)\n", signature,
                    signature == kExpectedSignature ? "matches" : "does not match");
        std::printf("bridge register space: 0x%X bytes; DMA channels: %u\n", 1U << windowLog2,
                    1U << ((dmaLayout >> 20) & 0xF));
        if (signature != kExpectedSignature) result = 1;
    }
    delete bridge;

    bus->unmapRegisterWindow(&mapping, &code);
    node->releaseBusDevice(&bus, 0);
    return result;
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
        nStandIn::addDeviceNode(kDeviceNumber, &board.deviceNode());
        result = runSession(board);
        nStandIn::removeDeviceNode(kDeviceNumber);
    }

    if (trace != nullptr) {
        nStandIn::setTraceFile(nullptr);
        std::fclose(trace);
    }
    std::printf("session %s\n", result == 0 ? "complete" : "failed");
    return result;
}

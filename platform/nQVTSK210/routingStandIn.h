#pragma once
// What tests see of the routing library stand-in, and how they make its calls
// fail. Every call of the library records itself by its name
// ("nQVTSK210::addDeviceNode", "tRoutingDeviceNode::setVersion", ...) while
// recording is on (standIn/callLog.h).

#include "nQVTSK210/iRoutableResource.h"
#include "nQVTSK210/iTopography.h"
#include "nQVVNT100/tGUID.h"

#include <cstdint>
#include <string>
#include <vector>

class iPlatformDevice;

namespace nQVTSK210 {
class tRoutingDeviceNode;
}

namespace nStandIn {

// The next call of that name reports code instead of doing its work.
void failRoutingCall(const char* name, int32_t code);
void clearRoutingFailures();
// Asked by the library at each call; takes the armed failure, 0 when none.
int32_t takeRoutingFailure(const char* name);

struct tAttachment {
    uint32_t index;
    nQVTSK210::iRoutableResource* routable;
    const void* records;
    uint32_t recordCount;
    uint32_t reserved;
    uint32_t kind;
};

struct tDeviceNodeState {
    uint32_t version = 0;
    std::string topographyClassName;
    iPlatformDevice* platformDevice = nullptr;
    uint32_t nodeKind = 0;
    int32_t triggerBusFlag = 0;
    std::vector<tAttachment> attachments;
};

// What the node carries now.
tDeviceNodeState deviceNodeState(const nQVTSK210::tRoutingDeviceNode* node);
// Nodes alive (constructed and not destroyed) and nodes the library holds.
long liveDeviceNodes();
const nQVTSK210::tRoutingDeviceNode* registeredDeviceNode(const nQVVNT100::tGUID& device);

// Decoded tables alive, and how many inflations ran since the last reset.
long liveTopographyTables();
unsigned topographyInflations();
void resetTopographyInflations();
// The terminal names of a decoded terminal table (empty for anything else).
std::vector<std::string> terminalNamesOf(nQVTSK210::tTopographyTable table);
// True when count attachment records from address lie inside one live
// decoded attachment table.
bool isInsideAttachmentTable(const void* address, uint32_t count);

} // namespace nStandIn

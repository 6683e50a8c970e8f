#pragma once
// How the routing library knows a board: the topography class that interprets
// the board, its platform device, whether it sits on the trigger bus, and the
// tables that tie the board's routables to records of a decoded topography
// table. The node is one word; what it carries lives in the library.

#include "nQVTSK210/iRoutableResource.h"
#include "nQVVNT100/tGUID.h"
#include "platformLayer/tSSVersion.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

class iPlatformDevice;

namespace nQVTSK210 {

// The number of tables a node carries.
inline constexpr uint32_t kDeviceNodeTables = 4;
// A setter or attachment given what the library cannot take.
inline constexpr int32_t kBadNodeArgument = -50003;

class tRoutingDeviceNode {
public:
    // A node whose construction failed carries nothing and refuses every setter.
    explicit tRoutingDeviceNode(nQVTRAW100::tStatus2& status);
    ~tRoutingDeviceNode();
    tRoutingDeviceNode(const tRoutingDeviceNode&) = delete;
    tRoutingDeviceNode& operator=(const tRoutingDeviceNode&) = delete;

    void setVersion(const tSSVersion& version, nQVTRAW100::tStatus2& status);
    void setTopographyClassName(const char* className, nQVTRAW100::tStatus2& status);
    void setPlatformDevice(iPlatformDevice* device, nQVTRAW100::tStatus2& status);
    void setNodeKind(uint32_t kind, nQVTRAW100::tStatus2& status);
    void setTriggerBusFlag(int32_t flag, nQVTRAW100::tStatus2& status);

    // Ties a routable to recordCount records of a decoded attachment table;
    // reserved is 0. The records must lie inside a live decoded table.
    void attachTable(uint32_t index, iRoutableResource* routable, const void* records, uint32_t recordCount,
                     uint32_t reserved, uint32_t kind, nQVTRAW100::tStatus2& status);

    struct tContent;
    const tContent* content() const { return content_; }

private:
    tContent* content_ = nullptr;
};
static_assert(sizeof(tRoutingDeviceNode) == 8);

// The library holds the node from here until removeDeviceNode hands it back.
// A device the library already holds is refused with -50150.
void addDeviceNode(const nQVVNT100::tGUID& device, tRoutingDeviceNode* node, nQVTRAW100::tStatus2& status);
// The device's node, now the caller's again; null when the library holds none.
tRoutingDeviceNode* removeDeviceNode(const nQVVNT100::tGUID& device, nQVTRAW100::tStatus2& status);

// Registrar operations the module passes through unchanged.
int32_t registrarOperationA(uint32_t argument, nQVTRAW100::tStatus2& status);
int32_t registrarOperationB(uint32_t argument, nQVTRAW100::tStatus2& status);

} // namespace nQVTSK210

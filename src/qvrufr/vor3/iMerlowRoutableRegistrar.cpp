/*
 * Implements the registrar's attach and detach steps against the routing library. Attaching checks
 * the two routable lists and builds a routing device node. It fills in the node's version,
 * topography class, platform device, node kind and trigger-bus flag, acquires the shared
 * attachment table and attaches the four tables described by kAttachments. The node is then added
 * to the routing library under the device GUID. A failure after the node is built deletes it and,
 * if the acquire succeeded, releases the table; unregisterDevice undoes a successful attach the
 * same way.
 */
#include "qvrufr/vor3/iMerlowRoutableRegistrar.h"

#include "qvnubr/tClassRegistration.h"
#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvrufr/vor3/tTopography.h"
#include "qvrufr/vor3/topographyData.h"
#include "qvrufr/vor3/topographyTableRecords.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

#include <cstring>

namespace nQVMERLR100 {

namespace {

constexpr const char* kSource = "qvrufr/vor3/iMerlowRoutableRegistrar";
constexpr struct {
    nQVTRAW100::tReportSite wrongListLength{kSource, 93};
    nQVTRAW100::tReportSite noNode{kSource, 99};
} kSites;

// The routing library's kind of a board node.
constexpr uint32_t kBoardNodeKind = 14;
// Each routable list must hold one entry per controller, indexed by tAttachment::controller.
constexpr std::size_t kControllers = 2;

// Which records of the attachment table each of the node's four tables takes.
struct tAttachment {
    // Selects the triggers list when true, the board-services list otherwise.
    bool triggers;
    uint32_t controller;
    // Index of the table's first record; it is scaled by kAttachmentRecordSize to a byte offset.
    uint32_t firstRecord;
    uint32_t recordCount;
    uint32_t kind;
};
// Entry i describes node table i: each controller's board services take one record (0 and 1), and
// its triggers take eight (2 to 9 and 10 to 17).
constexpr tAttachment kAttachments[nQVTSK210::kDeviceNodeTables] = {
    {false, 0, 0, 1, 0},
    {false, 1, 1, 1, 0},
    {true, 0, 2, 8, 1},
    {true, 1, 10, 8, 1},
};

nQVNUBR100::tClassRegistration gRegistrarClass;

// Returns 1 when any name in the null-terminated list equals kTriggerBusName, and 0 otherwise,
// including for a null list.
int32_t triggerBusFlag(const char* const* names)
{
    for (std::size_t i = 0; names != nullptr && names[i] != nullptr; ++i) {
        if (std::strcmp(names[i], kTriggerBusName) == 0) return 1;
    }
    return 0;
}

} // namespace

void iMerlowRoutableRegistrar::initializeUnit()
{
    gRegistrarClass.registerClass(kClassName, &nQVNUBR100::createAbstract, &nQVNUBR100::deleteAbstract, &___classID);
}

nQVTSK210::tRoutingDeviceNode* iMerlowRoutableRegistrar::registerDevice(const nQVVNT100::tGUID& device,
                                                                       iPlatformDevice* platformDevice,
                                                                       const tRoutableList& boardServicesRoutables,
                                                                       const tRoutableList& triggersRoutables,
                                                                       const char* const* triggerBusNames,
                                                                       nQVTRAW100::tStatus2& status)
{
    return attachDevice(device, platformDevice, boardServicesRoutables, triggersRoutables,
                        triggerBusFlag(triggerBusNames), status);
}

nQVTSK210::tRoutingDeviceNode* iMerlowRoutableRegistrar::registerDeviceTriggerBusUnknown(
    const nQVVNT100::tGUID& device, iPlatformDevice* platformDevice, const tRoutableList& boardServicesRoutables,
    const tRoutableList& triggersRoutables, nQVTRAW100::tStatus2& status)
{
    return attachDevice(device, platformDevice, boardServicesRoutables, triggersRoutables, -1, status);
}

nQVTSK210::tRoutingDeviceNode* iMerlowRoutableRegistrar::attachDevice(const nQVVNT100::tGUID& device,
                                                                     iPlatformDevice* platformDevice,
                                                                     const tRoutableList& boardServicesRoutables,
                                                                     const tRoutableList& triggersRoutables,
                                                                     int32_t onTriggerBus,
                                                                     nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return nullptr;
    // Each node table takes one controller's routable by index.
    if (boardServicesRoutables.size() != kControllers || triggersRoutables.size() != kControllers) {
        reportAt(status, nQVTRAW100::kNotApplicable, kSites.wrongListLength);
        return nullptr;
    }

    // A null result and a constructor that reports a fatal status are handled separately below.
    auto* node = new (nQVMIRLS100::kAllocDefault) nQVTSK210::tRoutingDeviceNode(status);
    if (node == nullptr) {
        reportAt(status, nQVTRAW100::kOutOfMemory, kSites.noNode);
        return nullptr;
    }
    // The constructor can fail through status while still returning an object, which is freed
    // here.
    if (status.isFatal()) {
        delete node;
        return nullptr;
    }

    node->setVersion(tSSVersion(kTopographyVersion), status);
    node->setTopographyClassName(nJORVMerl::tTopography::kClassName, status);
    node->setPlatformDevice(platformDevice, status);
    node->setNodeKind(kBoardNodeKind, status);
    node->setTriggerBusFlag(onTriggerBus, status);

    // The table is acquired once per attached node; the matching release is in unregisterDevice or
    // in the failure path below.
    tTopographyTable2Record& table = topographyTable2();
    table.acquire(status);
    // The acquire code is kept because status changes later; only a successful acquire is undone
    // on failure.
    const int32_t acquireCode = status.code;

    const auto* records = static_cast<const uint8_t*>(table.getTable());
    for (const tAttachment& attachment : kAttachments) {
        const tRoutableList& routables = attachment.triggers ? triggersRoutables : boardServicesRoutables;
        // Without a table the attachments are skipped on the error status:
        // no record address is formed from a table that is not there.
        const uint8_t* first =
            records != nullptr ? records + std::size_t{attachment.firstRecord} * nQVTSK230::kAttachmentRecordSize
                               : nullptr;
        // The table index is the entry's position in kAttachments, 0 to 3; e.g. entry 3 attaches
        // controller 1's triggers routable with its first record at byte offset 10 ×
        // kAttachmentRecordSize.
        node->attachTable(static_cast<uint32_t>(&attachment - kAttachments), routables[attachment.controller], first,
                          attachment.recordCount, 0, attachment.kind, status);
    }

    if (status.isNotFatal()) {
        // On success the routing library owns the node and it is returned; a failed addition falls
        // through to deletion.
        nQVTSK210::addDeviceNode(device, node, status);
        if (status.isNotFatal()) return node;
    }
    delete node;
    // Release gets its own status so the caller still sees the original error.
    if (acquireCode >= 0) {
        nQVTRAW100::tStatus2 scratch;
        table.release(scratch);
    }
    return nullptr;
}

void iMerlowRoutableRegistrar::unregisterDevice(const nQVVNT100::tGUID& device, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // A device without a node returns here without touching the table, so only attached devices
    // release a reference.
    nQVTSK210::tRoutingDeviceNode* node = nQVTSK210::removeDeviceNode(device, status);
    if (node == nullptr) return;
    delete node;
    nQVTRAW100::tStatus2 scratch;
    topographyTable2().release(scratch);
    // The release result is assigned into the caller's status.
    status.assign(scratch);
}

int32_t iMerlowRoutableRegistrar::registrarOperationB(uint32_t argument, nQVTRAW100::tStatus2& status)
{
    // Forwarded unchanged to the routing library, as is registrarOperationA below.
    return nQVTSK210::registrarOperationB(argument, status);
}

int32_t iMerlowRoutableRegistrar::registrarOperationA(uint32_t argument, nQVTRAW100::tStatus2& status)
{
    return nQVTSK210::registrarOperationA(argument, status);
}

} // namespace nQVMERLR100

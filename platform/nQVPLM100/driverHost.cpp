/*
 * Creates a driver by class name through the object broker, checks that the instance is an iDriver
 * and initializes it, and later deletes it through its class. createDriver hands back both views
 * of one object, and destroyDriver needs the broker's view to delete it.
 */
#include "nQVPLM100/driverHost.h"

#include "nQVVNT100/classRegistry.h"
#include "standIn/callLog.h"

namespace nQVPLM100 {

namespace {

void deleteThroughClass(nQVVNT100::tObject* object, nQVTRAW100::tStatus2& status)
{
    // A scratch code lets the deletion run even when status already holds an error; its result is
    // merged into status afterward.
    int32_t scratch = 0;
    nQVVNT100::tClass* objectClass = object->getClass(scratch);
    if (objectClass != nullptr) objectClass->deleteInstance(object, scratch);
    nQVTRAW100::mergeIntegerStatus(&status.code, scratch);
}

} // namespace

tHostedDriver createDriver(const char* className, const nQVVNT100::tGUID& objectGUID, int32_t deviceNumber,
                           nQVTRAW100::tStatus2& status)
{
    nStandIn::record("nQVPLM100::createDriver", {static_cast<uint64_t>(deviceNumber)});
    // The call is recorded before this check, so a skipped creation still shows in the log.
    if (status.isFatal()) return {};
    nQVVNT100::tClass driverClass(className, status.code);
    nQVVNT100::tObject* object = driverClass.newInstance(status.code);
    // Null both when the broker made no instance and when the instance is no iDriver.
    auto* driver = nQVVNT100::identityCast<iDriver>(object);
    if (driver == nullptr) {
        nQVTRAW100::storeCodeDirectly(status, -89000);
        // The unusable instance is deleted again, so the caller only ever gets an empty record on
        // this path.
        if (object != nullptr) deleteThroughClass(object, status);
        return {};
    }
    // A failing initialize still returns the filled record, and the caller must destroy it.
    driver->initialize(objectGUID, deviceNumber, status);
    return {object, driver};
}

void destroyDriver(tHostedDriver& hosted, nQVTRAW100::tStatus2& status)
{
    // An empty record is neither recorded nor deleted, so a second destroy after the first does
    // nothing.
    if (hosted.object == nullptr) return;
    nStandIn::record("nQVPLM100::destroyDriver");
    deleteThroughClass(hosted.object, status);
    hosted = {};
}

} // namespace nQVPLM100

#pragma once
// The framework's side of a driver's life: when it finds a device it creates
// the driver by class name through the object broker and initializes it; when
// the device goes away it deletes the driver through its class.

#include "nQVPLM100/iDriver.h"
#include "nQVVNT100/tObject.h"

namespace nQVPLM100 {

struct tHostedDriver {
    nQVVNT100::tObject* object = nullptr;   // the broker's view, for deletion
    iDriver* driver = nullptr;
};

// Creates the driver and initializes it. No instance, or one that is no
// driver: empty, with the broker's code or -89000 (the instance is deleted
// again). A driver whose initialize failed is handed back with the status;
// the caller destroys it.
tHostedDriver createDriver(const char* className, const nQVVNT100::tGUID& objectGUID, int32_t deviceNumber,
                           nQVTRAW100::tStatus2& status);
// Deletes the driver through its class; the hosted record is emptied.
void destroyDriver(tHostedDriver& hosted, nQVTRAW100::tStatus2& status);

} // namespace nQVPLM100

#pragma once
// The routing library's way into one controller's board-services block: a
// route step names one field of one register by its field handle and gives
// the value, which is written at once. The watchdog's trigger select also
// reaches the watchdog primitive, which enables the watchdog with it.

#include "nQVTSK210/iRoutableResource.h"
#include "nQVYSK000/iWatchdogPrim.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/tBrdServices.h"

#include <cstddef>
#include <cstdint>

namespace nQVMERLR100 {

class tBrdServicesRoutable final : public nQVTSK210::iRoutableResource {
public:
    // Field 1 of the watchdog configuration (the trigger select, 0 to 7) and
    // field 4 of the same register.
    static constexpr uint32_t kWatchdogTriggerSelect = 0x0800002E;
    static constexpr uint32_t kWatchdogTriggerField4 = 0x2000002E;
    static constexpr uint32_t kNoWatchdogTrigger = 0xFFFFFFFF;

    // Neither is owned; the watchdog primitive may be null.
    tBrdServicesRoutable(nQVVOR3100::tBrdServices* map, nQVYSK000::iWatchdogPrim* watchdog)
        : map_(map), watchdog_(watchdog)
    {
    }
    ~tBrdServicesRoutable() override = default;

    void connect(uint32_t terminal, uint32_t attribute, nQVTRAW100::tStatus2& status) override;
    void connectAll(const nQVTSK210::tRouteStep* steps, std::size_t count, nQVTRAW100::tStatus2& status) override;
    // The block's posting read after the writes of a route.
    void commit(nQVTRAW100::tStatus2& status) override;

private:
    nQVVOR3100::tBrdServices* map_;
    nQVYSK000::iWatchdogPrim* watchdog_;
};

} // namespace nQVMERLR100

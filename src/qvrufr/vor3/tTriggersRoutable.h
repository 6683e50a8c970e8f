#pragma once
// The routing library's way into one controller's trigger block: a route
// step names one field of one register by its field handle and gives the
// value, which is written at once (only when the register is dirty or the
// value changes). While the watchdog is expired, routes to the function lines
// it holds are refused; while the filter lock is set, so is the filter-setting
// route.

#include "nQVTSK210/iRoutableResource.h"
#include "nQVVNT100/tGUID.h"
#include "qvrufr/vor3/tTriggersRoutableBase.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/tTriggers.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace nQVMERLR100 {

// Field 1 (the output select) of the 16 function-line output-select
// registers, in function-line order.
inline constexpr uint32_t kKOLOutputSelectFieldHandles[16] = {
    0x08000029, 0x0800002A, 0x0800002B, 0x0800002C, 0x0800002D, 0x0800002E, 0x0800002F, 0x08000030,
    0x08000031, 0x08000032, 0x08000033, 0x08000034, 0x08000035, 0x08000036, 0x08000037, 0x08000038,
};

class tTriggersRoutable final : public nQVTSK210::iRoutableResource, public tTriggersRoutableBase {
public:
    // Field 5 of the first trigger-filter settings register.
    static constexpr uint32_t kFilterSettingTerminal = 0x28000061;

    // The map is not owned.
    tTriggersRoutable(nQVVOR3100::tTriggers* map, const nQVVNT100::tGUID& device, nQVTRAW100::tStatus2& status);
    ~tTriggersRoutable() override = default;

    void connect(uint32_t terminal, uint32_t attribute, nQVTRAW100::tStatus2& status) override;
    void connectAll(const nQVTSK210::tRouteStep* steps, std::size_t count, nQVTRAW100::tStatus2& status) override;
    // The block's posting read after the writes of a route.
    void commit(nQVTRAW100::tStatus2& status) override;

    // The function-line output selects (0xBA to 0xC9) and the function-line
    // direction register (0xA4).
    bool handlesTerminal(uint32_t address) const override;

    void setFilterLock(uint32_t value, nQVTRAW100::tStatus2& status);
    uint32_t filterLock() const { return filterLock_.load(std::memory_order_acquire); }

private:
    nQVVOR3100::tTriggers* map_;
    std::atomic<uint32_t> filterLock_{0};
};

} // namespace nQVMERLR100

#pragma once
// The board's digital watchdog over its controllers: the timeout and the pet
// go to the first controller, the key sequences to every controller, and the
// expiration states are spread over the 12 ports in line order.

#include "qvrufp/vor3/dio/iWatchdogProgrammingStrategy.h"
#include "qvvor3/tBrdServices.h"
#include "qvvor3/tDO.h"
#include "qvvor3/tTriggers.h"

#include <vector>

namespace nQVMERLP100 {

class tPCIe8823WatchdogProgrammingStrategy final : public iWatchdogProgrammingStrategy {
public:
    static constexpr uint32_t kPortCount = 12;

    // The vectors belong to the DIO subsystem, which outlives the strategy.
    tPCIe8823WatchdogProgrammingStrategy(const std::vector<nQVVOR3100::tBrdServices*>* boardServices,
                                         const std::vector<nQVVOR3100::tDO*>* digitalOutputs,
                                         const std::vector<nQVVOR3100::tTriggers*>* triggers,
                                         nQVTRAW100::tStatus2& status);

    void notifyWatchdogLines(const nQVYSK000::tWatchdogExpirationState* records, uint32_t count,
                             const tWatchdogObserverList* observers, const std::vector<uint32_t>* lineCounts,
                             const tWatchdogObserverList* auxiliary, const tWatchdogObserverList* extra,
                             nQVTRAW100::tStatus2& status) override;
    void arm(bool alternate, nQVTRAW100::tStatus2& status) override;
    void setTimeout(uint32_t value, nQVTRAW100::tStatus2& status) override;
    void setExpirationStates(const nQVYSK000::tWatchdogExpirationState* records, uint32_t count,
                             nQVTRAW100::tStatus2& status) override;
    void pet(nQVTRAW100::tStatus2& status) override;
    void clearExpiration(nQVTRAW100::tStatus2& status) override;
    void enable(uint32_t value, nQVTRAW100::tStatus2& status) override;
    void disable(nQVTRAW100::tStatus2& status) override;
    uint32_t getPortCount() override { return portCount_; }

private:
    bool hasBoard(nQVTRAW100::tStatus2& status) const;

    const std::vector<nQVVOR3100::tBrdServices*>* boardServices_;
    const std::vector<nQVVOR3100::tDO*>* digitalOutputs_;
    const std::vector<nQVVOR3100::tTriggers*>* triggers_;
    uint32_t portCount_ = kPortCount;
};

} // namespace nQVMERLP100

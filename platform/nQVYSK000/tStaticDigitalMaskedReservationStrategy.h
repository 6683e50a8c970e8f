#pragma once
// The digital resource library's reservation of the lines of one static
// digital group: a group of ports, reserved by one requester at a time.

#include "nQVPLM100/iReservationStrategy.h"
#include "nQVVNT100/tGUID.h"

#include <atomic>
#include <cstdint>

namespace nQVYSK000 {

class tStaticDigitalMaskedReservationStrategy final : public nQVPLM100::iReservationStrategy {
public:
    tStaticDigitalMaskedReservationStrategy(const nQVVNT100::tGUID& deviceGUID, uint32_t firstPort,
                                            uint32_t linesPerPort, uint32_t portCount, uint32_t mode,
                                            uint32_t flags);

    // Takes every line of the group; -50103 when any is held.
    bool reserve(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override;
    // Gives every line back; releasing what is not held does nothing.
    void release(const nQVPLM100::iIdentifier* requester, nQVTRAW100::tStatus2& status) override;

    bool holdsAnyLine() const { return heldLines_.load() != 0; }
    uint32_t firstPort() const { return firstPort_; }
    uint32_t lineCount() const { return linesPerPort_ * portCount_; }

private:
    nQVVNT100::tGUID deviceGUID_;
    uint32_t firstPort_;
    uint32_t linesPerPort_;
    uint32_t portCount_;
    std::atomic<uint64_t> heldLines_{0};
};

} // namespace nQVYSK000

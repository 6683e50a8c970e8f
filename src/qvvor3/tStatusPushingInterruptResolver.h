#pragma once
// The resolver of one controller chip: it reads the chip's eleven pushed
// interrupt status words (its 24-byte slot of the pushed-status area) and
// calls the dispatcher set for each nonzero word. Building it turns the chip's
// message interrupts on; destroying it turns them off.

#include "qvtraw/tStatus2.h"
#include "qvvor3/iInterruptResolver.h"
#include "qvvor3/tVorEndpointRegMap.h"

#include <cstdint>

namespace nQVVOR3100 {

class tStatusPushingInterruptResolver final : public iInterruptResolver {
public:
    // Words of a chip's pushed record; word i is the bus-interface status
    // register at 0x72 + 2i (6: digital input, 10: general).
    static constexpr int kStatusWords = 11;

    tStatusPushingInterruptResolver(tVorEndpointRegMap* endpoint, nQVTRAW100::tStatus2& status);
    ~tStatusPushingInterruptResolver();
    tStatusPushingInterruptResolver(const tStatusPushingInterruptResolver&) = delete;
    tStatusPushingInterruptResolver& operator=(const tStatusPushingInterruptResolver&) = delete;

    // A word index outside 0 to 10 is refused with -50003 and stores nothing.
    // Null empties the slot.
    void setDispatcher(iInterruptResolver* dispatcher, int wordIndex, nQVTRAW100::tStatus2& status);

    // words: the chip's slot. Returns the last nonzero dispatcher result, 0
    // when nothing was served.
    int32_t resolve(const uint16_t* words, nQVTRAW100::tStatus2& status) override;

private:
    iInterruptResolver* dispatchers_[kStatusWords] = {};
    tVorEndpointRegMap* endpoint_;
};

} // namespace nQVVOR3100

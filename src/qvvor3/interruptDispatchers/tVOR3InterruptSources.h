#pragma once
// The sources of one dispatcher: a controller per source in construction
// order, then a slot per source in the same order, and the walk over a status
// word in the dispatcher's examination order.

#include "qvtraw/tStatus2.h"
#include "qvvor3/iPrimaryInterruptHandler.h"
#include "qvvor3/iSecondaryInterruptHandler.h"
#include "qvvor3/interruptDispatchers/tVOR3InterruptData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace nQVVOR3100 {

template <class tController, std::size_t N>
class tVOR3InterruptSources {
public:
    using tData = tVOR3InterruptData<iPrimaryInterruptHandler, iSecondaryInterruptHandler, tController>;
    using tMap = typename tController::tBlockMap;
    using tBits = std::array<uint8_t, N>;

    tVOR3InterruptSources(const tBits& constructionOrder, tMap* map)
        : tVOR3InterruptSources(constructionOrder, map, std::make_index_sequence<N>{})
    {
    }

    // The slot of a source bit; null when it is no source of this dispatcher.
    tData* find(uint32_t sourceBit)
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (controllers_[i].sourceBit == sourceBit) return &data_[i];
        }
        return nullptr;
    }

    // Every source of examinationOrder whose bit is set in word; other bits
    // are ignored.
    void dispatch(uint32_t word, const tBits& examinationOrder, nQVTRAW100::tStatus2& status)
    {
        for (uint8_t bit : examinationOrder) {
            if ((word & (1U << bit)) != 0) find(bit)->dispatch(status);
        }
    }

private:
    template <std::size_t... I>
    tVOR3InterruptSources(const tBits& bits, tMap* map, std::index_sequence<I...>)
        : controllers_{tController(bits[I], map)...}, data_{tData(&controllers_[I])...}
    {
    }

    tController controllers_[N];
    tData data_[N];
};

} // namespace nQVVOR3100

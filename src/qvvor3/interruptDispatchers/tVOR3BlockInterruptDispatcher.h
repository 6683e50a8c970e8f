#pragma once
// A dispatcher that serves one block's status word alone: for every set
// source, in the examination order, it calls the source's primary and then its
// secondary handler and acknowledges the source, all under the spin lock of
// the block's accessor. The block's dispatcher names its two orders.

#include "qvtraw/tStatus2.h"
#include "qvvor3/iInterruptResolver.h"
#include "qvvor3/interruptDispatchers/tVOR3InterruptSources.h"
#include "qvvor3/interruptDispatchers/unlockBlockAccessor.h"

#include <cstddef>
#include <cstdint>

namespace nQVVOR3100 {

template <class tController, std::size_t N>
class tVOR3BlockInterruptDispatcher : public iInterruptResolver {
public:
    using tSources = tVOR3InterruptSources<tController, N>;
    using tData = typename tSources::tData;
    using tBits = typename tSources::tBits;
    using tMap = typename tController::tBlockMap;

    // Writes nothing and never fails.
    tVOR3BlockInterruptDispatcher(tMap* map, const tBits& constructionOrder, const tBits& examinationOrder)
        : sources_(constructionOrder, map), map_(map), examinationOrder_(examinationOrder)
    {
    }
    // Touches no hardware, disables no source, detaches no handler.
    virtual ~tVOR3BlockInterruptDispatcher() = default;

    // 1 when the dispatch ran; 0 when the status held an error or the lock was refused.
    int32_t resolve(const uint16_t* statusWord, nQVTRAW100::tStatus2& status) override
    {
        return dispatchUnderBlockLock(map_, status,
                                      [&] { sources_.dispatch(*statusWord, examinationOrder_, status); });
    }

    // The slot of a source; null when the block has no such source.
    tData* source(uint32_t sourceBit) { return sources_.find(sourceBit); }

private:
    tSources sources_;
    tMap* map_;
    const tBits examinationOrder_;
};

} // namespace nQVVOR3100

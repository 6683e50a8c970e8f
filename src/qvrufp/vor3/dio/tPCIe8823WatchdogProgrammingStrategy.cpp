/*
 * Turns each watchdog call into register work on a board with at least two controllers, each
 * reached through a board-services map, a digital-output block and a trigger block held in vectors
 * it does not own. Every entry point except notifyWatchdogLines first passes hasBoard, which
 * rechecks the pointers and the vector sizes on each call. Hardware writes go through the register
 * helper, one controller at a time. notifyWatchdogLines touches no hardware: it folds the same
 * expiration records into per-group held and driven line masks for the observers.
 */
#include "qvrufp/vor3/dio/tPCIe8823WatchdogProgrammingStrategy.h"

#include "qvrufp/vor3/dio/tVOR3WatchdogRegisterHelper.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

#include <cstddef>

namespace nQVMERLP100 {

namespace helper = tVOR3WatchdogRegisterHelper;
using nQVYSK000::tWatchdogExpirationState;

namespace {
constexpr const char* kSource = "qvrufp/vor3/dio/tPCIe8823WatchdogProgrammingStrategy";
// Each site pairs this file's source name with a fixed number, and is passed to reportAt together
// with the status code.
constexpr struct {
    nQVTRAW100::tReportSite missingVector{kSource, 58};
    nQVTRAW100::tReportSite fewerThanTwoControllers{kSource, 74};
    nQVTRAW100::tReportSite wrongRecordCount{kSource, 166};
    nQVTRAW100::tReportSite wrongNotifyCount{kSource, 190};
} kSites;

// The extra observers are one per controller; more would shift past the word.
constexpr uint32_t kMaxExtraObservers = 2;
} // namespace

tPCIe8823WatchdogProgrammingStrategy::tPCIe8823WatchdogProgrammingStrategy(
    const std::vector<nQVVOR3100::tBrdServices*>* boardServices, const std::vector<nQVVOR3100::tDO*>* digitalOutputs,
    const std::vector<nQVVOR3100::tTriggers*>* triggers, nQVTRAW100::tStatus2& status)
    : boardServices_(boardServices), digitalOutputs_(digitalOutputs), triggers_(triggers)
{
    if (status.isFatal()) return;
    if (boardServices == nullptr || digitalOutputs == nullptr || triggers == nullptr) {
        // A null vector is reported but still stored, so the object is built and every later call
        // is refused by hasBoard.
        nQVTRAW100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.missingVector);
    }
}

// Every operation reaches two controllers' blocks; a smaller board would index
// past the vectors.
bool tPCIe8823WatchdogProgrammingStrategy::hasBoard(nQVTRAW100::tStatus2& status) const
{
    if (status.isFatal()) return false;
    if (boardServices_ == nullptr || digitalOutputs_ == nullptr || triggers_ == nullptr ||
        boardServices_->size() < 2 || digitalOutputs_->size() < 2 || triggers_->size() < 2) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.fewerThanTwoControllers);
        return false;
    }
    return true;
}

void tPCIe8823WatchdogProgrammingStrategy::setTimeout(uint32_t value, nQVTRAW100::tStatus2& status)
{
    // Only controller 0's timeout register is written here; the other controllers' timeout
    // registers are left as they are.
    if (!hasBoard(status)) return;
    helper::setWatchdogTimeout(*(*boardServices_)[0], value, status);
}

void tPCIe8823WatchdogProgrammingStrategy::arm(bool alternate, nQVTRAW100::tStatus2& status)
{
    if (!hasBoard(status)) return;
    // Arm keys go to each map in the vector, in vector order, not just the first two; once one
    // write leaves the status fatal, the helper skips the remaining maps.
    for (nQVVOR3100::tBrdServices* map : *boardServices_) helper::writeWatchdogArmKey(*map, alternate, status);
}

void tPCIe8823WatchdogProgrammingStrategy::pet(nQVTRAW100::tStatus2& status)
{
    if (!hasBoard(status)) return;
    // Only controller 0 is petted; the helper reads its status register and writes a key only in
    // states 1 and 2.
    helper::petWatchdog(*(*boardServices_)[0], status);
}

void tPCIe8823WatchdogProgrammingStrategy::clearExpiration(nQVTRAW100::tStatus2& status)
{
    if (!hasBoard(status)) return;
    for (nQVVOR3100::tBrdServices* map : *boardServices_) helper::writeWatchdogClearKeys(*map, status);
}

// The bit a controller does not take is cleared, so that each change of state
// reaches the hardware (the flushes stay unforced: no change, no write).
void tPCIe8823WatchdogProgrammingStrategy::enable(uint32_t value, nQVTRAW100::tStatus2& status)
{
    if (!hasBoard(status)) return;
    // Trace: value 8 gives controller 0 bit 9 set and bit 8 cleared, and every other controller
    // bit 8 set and bit 9 cleared; value 7 gives every controller bit 8. Each bit change is a
    // separate read-modify-write of the configuration register.
    for (std::size_t i = 0; i < boardServices_->size(); ++i) {
        nQVVOR3100::tBrdServices& map = *(*boardServices_)[i];
        if (value > 7 && i == 0) {
            helper::setWatchdogConfigBit9(map, status);
            helper::clearWatchdogConfigBit8(map, status);
        } else {
            helper::setWatchdogConfigBit8(map, status);
            helper::clearWatchdogConfigBit9(map, status);
        }
    }
}

void tPCIe8823WatchdogProgrammingStrategy::disable(nQVTRAW100::tStatus2& status)
{
    if (!hasBoard(status)) return;
    // Every controller ends with bit 9 set and bit 8 cleared, the same pattern enable gives
    // controller 0 for a value above 7.
    for (nQVVOR3100::tBrdServices* map : *boardServices_) {
        helper::setWatchdogConfigBit9(*map, status);
        helper::clearWatchdogConfigBit8(*map, status);
    }
}

void tPCIe8823WatchdogProgrammingStrategy::setExpirationStates(const tWatchdogExpirationState* records,
                                                               uint32_t count, nQVTRAW100::tStatus2& status)
{
    if (!hasBoard(status)) return;
    // count must equal the port count, 12, which is exactly the 4+2+2+4 records taken by the four
    // blocks below.
    if (count != portCount_ || records == nullptr) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.wrongRecordCount);
        return;
    }
    // Records are split in a fixed order: 0-3 to output block 0, 4-5 to trigger block 0, 6-7 to
    // trigger block 1, 8-11 to output block 1; each helper rejects more ports than its block's
    // handle table covers.
    helper::setPortLineWatchdogModes(*(*digitalOutputs_)[0], records + 0, 4, status);
    helper::setKOLWatchdogModes(*(*triggers_)[0], records + 4, 2, status);
    helper::setKOLWatchdogModes(*(*triggers_)[1], records + 6, 2, status);
    helper::setPortLineWatchdogModes(*(*digitalOutputs_)[1], records + 8, 4, status);
}

// Held: lines whose state the watchdog sets (an input or a safe state);
// driven: those it drives. A group takes (its line count / 8) records.
void tPCIe8823WatchdogProgrammingStrategy::notifyWatchdogLines(const tWatchdogExpirationState* records,
                                                               uint32_t count, const tWatchdogObserverList* observers,
                                                               const std::vector<uint32_t>* lineCounts,
                                                               const tWatchdogObserverList* /*auxiliary*/,
                                                               const tWatchdogObserverList* extra,
                                                               nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    // The records are consumed by the groups' line counts: any other count
    // than the board's ports would read past them.
    uint32_t needed = 0;
    if (observers != nullptr && lineCounts != nullptr) {
        // Example: line counts {32, 32, 32} need 4+4+4 = 12 records; only as many groups as both
        // vectors hold are summed.
        for (std::size_t g = 0; g < observers->size() && g < lineCounts->size(); ++g) needed += (*lineCounts)[g] / 8;
    }
    if (records == nullptr || observers == nullptr || lineCounts == nullptr || count != portCount_ ||
        needed != count || observers->size() != 3 || lineCounts->size() < 3) {
        nQVTRAW100::reportAt(status, nQVTRAW100::kNotApplicable, kSites.wrongNotifyCount);
        return;
    }
    uint32_t held[3] = {};
    uint32_t driven[3] = {};
    const tWatchdogExpirationState* r = records;
    for (std::size_t g = 0; g < 3; ++g) {
        const uint32_t ports = (*lineCounts)[g] / 8;
        for (uint32_t k = 0; k < ports; ++k, ++r) {
            // Trace for one port with lineMask 0x0F, modeBits 0x03, firstState 0x04: held gets
            // 0x07 and driven 0x04, each shifted into byte k of the group's word.
            held[g] |= static_cast<uint32_t>((r->modeBits | r->firstState) & r->lineMask) << (8 * k);
            driven[g] |= static_cast<uint32_t>(r->firstState & r->lineMask) << (8 * k);
        }
    }
    auto tell = [&](iVOR3WatchdogObserver* observer, uint32_t h, uint32_t d) {
        if (observer != nullptr) observer->setWatchdogLines(h, d, status);
    };
    tell((*observers)[0], held[0], driven[0]);
    tell((*observers)[1], held[1], driven[1]);
    // Extra observers split group 1's words into 16-bit halves: the first gets bits 0-15 (ports 0
    // and 1), the second bits 16-31 (ports 2 and 3).
    if (extra != nullptr) {
        for (uint32_t j = 0; j < extra->size() && j < kMaxExtraObservers; ++j) {
            tell((*extra)[j], (held[1] >> (16 * j)) & 0xFFFF, (driven[1] >> (16 * j)) & 0xFFFF);
        }
    }
    tell((*observers)[2], held[2], driven[2]);
}

} // namespace nQVMERLP100

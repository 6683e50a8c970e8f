/*
 * Keeps a logic level for each of up to twelve ports in the board EEPROM and drives the levels
 * into static-control bytes of two analog-input blocks. setLevels validates the records and writes
 * them to the EEPROM, while applyLevels validates them and writes the register bytes; configure
 * runs both in that order. getLevels refreshes the levels_ cache from the EEPROM and returns it,
 * and commit writes a fixed converter configuration to both blocks. Both constructors clamp the
 * port count to kMaxPorts, and a missing block makes applyLevels and commit report noBlock.
 */
#include "qvrufp/vor3/dio/tPCIe8823TristateLogicLevelPrimitive.h"

#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVMERLP100 {

using nQVTRAW100::reportAt;
using nQVTRAW100::tStatus2;
using nQVVOR3100::tAI;
using nQVYSK000::tLogicLevelRecord;

namespace {
constexpr const char* kSource = "qvrufp/vor3/dio/tPCIe8823TristateLogicLevelPrimitive";
constexpr struct {
    // The missingBlock site names the bus's source rather than this file.
    nQVTRAW100::tReportSite missingBlock{"qvvor3/tHollinVOR3Bus", 107};
    nQVTRAW100::tReportSite tooManyRecords{kSource, 131};
    nQVTRAW100::tReportSite levelTooWide{kSource, 137};
    nQVTRAW100::tReportSite noBlock{kSource, 226};
} kSites;

// Ports 0-5 map to the first block and 6-11 to the second, offset by kFirstLevelElement. For
// example, port 7 lands in the second block at element 7 % 6 + 2 = 3.
constexpr uint32_t kPortsPerController = 6;
constexpr uint32_t kFirstLevelElement = 2;
constexpr uint16_t kConverterConfiguration = 0x22;

void mergedClose(tEEPROM& eeprom, tStatus2& status)
{
    // The close runs on a fresh status so it happens even when status already holds an error; its
    // result is then folded into status.
    tStatus2 scratch;
    eeprom.close(scratch);
    status.assign(scratch);
}
} // namespace

// The port count is clamped, so a request for 20 keeps 12.
tPCIe8823TristateLogicLevelPrimitive::tPCIe8823TristateLogicLevelPrimitive(
    tEEPROM* eeprom, const nQVMERLR100::tBoardDescriptor* row, tAI* const* aiBlocks, uint32_t aiBlockCount,
    uint32_t portCount, tStatus2& status)
    : portCount_(portCount < kMaxPorts ? portCount : kMaxPorts), eeprom_(eeprom), row_(row)
{
    if (status.isFatal()) return;
    if (aiBlocks != nullptr && aiBlockCount > 0) firstAI_ = aiBlocks[0];
    if (aiBlocks != nullptr && aiBlockCount > 1) secondAI_ = aiBlocks[1];
    // Fewer than two blocks reports kNotApplicable, although a single block is still kept as
    // firstAI_.
    if (aiBlocks == nullptr || aiBlockCount < 2) reportAt(status, nQVTRAW100::kNotApplicable, kSites.missingBlock);
}

tPCIe8823TristateLogicLevelPrimitive::tPCIe8823TristateLogicLevelPrimitive(
    tEEPROM* eeprom, const nQVMERLR100::tBoardDescriptor* row, nQVVOR3100::tHollinVOR3Bus* bus, uint32_t portCount,
    tStatus2& status)
    : portCount_(portCount < kMaxPorts ? portCount : kMaxPorts), eeprom_(eeprom), row_(row)
{
    if (status.isFatal()) return;
    if (bus == nullptr) {
        reportAt(status, nQVTRAW100::kNotApplicable, kSites.missingBlock);
        return;
    }
    // The bus refuses a chip it has no block for, at its own report site.
    firstAI_ = bus->getAI(0, status);
    // The second request runs even if the first one failed.
    secondAI_ = bus->getAI(1, status);
}

bool tPCIe8823TristateLogicLevelPrimitive::acceptable(const tLogicLevelRecord* records, uint32_t count,
                                                      tStatus2& status) const
{
    // A count of zero with null records is accepted and touches nothing.
    if (count > portCount_ || (count > 0 && records == nullptr)) {
        reportAt(status, nQVTRAW100::kBadArgument, kSites.tooManyRecords);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Only valid records are checked: a level of 255 passes, and 256 is refused before any
        // EEPROM or register write.
        if (records[i].valid != 0 && records[i].level > 0xFF) {
            reportAt(status, nQVTRAW100::kValueTooWide, kSites.levelTooWide);
            return false;
        }
    }
    return true;
}

const uint32_t* tPCIe8823TristateLogicLevelPrimitive::getLevels(uint32_t* count, tStatus2& status)
{
    if (status.isFatal()) return nullptr;
    eeprom_->openForReading(status);
    // When opening fails, count becomes zero, null is returned and no close is attempted.
    if (status.isFatal()) {
        if (count != nullptr) *count = 0;
        return nullptr;
    }
    // count is set before the reads. A failing read stops the loop, leaving later cache entries at
    // their previous values, and levels_ is still returned.
    if (count != nullptr) *count = portCount_;
    for (uint32_t port = 0; port < portCount_ && status.isNotFatal(); ++port) {
        uint8_t level = 0;
        eeprom_->readPortField(port, 0, &level, 1, status);
        if (status.isNotFatal()) levels_[port] = level;
    }
    mergedClose(*eeprom_, status);
    return levels_;
}

void tPCIe8823TristateLogicLevelPrimitive::setLevels(const tLogicLevelRecord* records, uint32_t count,
                                                     tStatus2& status)
{
    if (status.isFatal() || !acceptable(records, count, status)) return;
    eeprom_->openForWriting(status);
    for (uint32_t port = 0; port < count && status.isNotFatal(); ++port) {
        // Invalid records leave both the cache and the EEPROM byte of that port unchanged.
        if (records[port].valid == 0) continue;
        // The cache takes the new level before the device write, so it holds that level even if
        // the write fails.
        levels_[port] = records[port].level;
        uint8_t level = static_cast<uint8_t>(records[port].level);
        eeprom_->writePortFieldToDevice(port, 0, &level, 1, status);
    }
    // The commit and the close run on statuses of their own so that an
    // error of the loop is never replaced, and the close always runs.
    tStatus2 committed;
    // The commit runs only when the whole loop succeeded.
    if (status.isNotFatal()) eeprom_->commit(committed);
    status.assign(committed);
    mergedClose(*eeprom_, status);
}

void tPCIe8823TristateLogicLevelPrimitive::applyLevels(const tLogicLevelRecord* records, uint32_t count,
                                                       tStatus2& status)
{
    if (status.isFatal() || !acceptable(records, count, status)) return;
    // A count of zero passes without blocks and only flushes whichever blocks exist.
    if (count > 0 && (firstAI_ == nullptr || secondAI_ == nullptr)) {
        reportAt(status, nQVTRAW100::kNotApplicable, kSites.noBlock);
        return;
    }
    for (uint32_t port = 0; port < count && status.isNotFatal(); ++port) {
        if (records[port].valid == 0) continue;
        tAI& block = port < kPortsPerController ? *firstAI_ : *secondAI_;
        auto& element =
            block.element<tAI::kAI_Static_Control_0>(port % kPortsPerController + kFirstLevelElement);
        const uint8_t level = static_cast<uint8_t>(records[port].level);
        // The flush is forced only when the byte differs from the soft copy.
        const bool changed = element.getRegister() != level;
        element.setRegister(level, &status);
        element.flush(&status, changed);
    }
    if (firstAI_ != nullptr) firstAI_->getBusAccessor()->flush(&status);
    if (secondAI_ != nullptr) secondAI_->getBusAccessor()->flush(&status);
}

void tPCIe8823TristateLogicLevelPrimitive::configure(const tLogicLevelRecord* records, uint32_t count,
                                                     tStatus2& status)
{
    // If setLevels leaves status fatal, applyLevels returns at once, so the registers never get
    // levels that failed to store.
    setLevels(records, count, status);
    applyLevels(records, count, status);
}

void tPCIe8823TristateLogicLevelPrimitive::commit(tStatus2& status)
{
    if (status.isFatal()) return;
    if (firstAI_ == nullptr || secondAI_ == nullptr) {
        reportAt(status, nQVTRAW100::kNotApplicable, kSites.noBlock);
        return;
    }
    // Both blocks get the same configuration with a forced flush; a failure on the first skips the
    // second.
    for (tAI* block : {firstAI_, secondAI_}) {
        if (status.isFatal()) return;
        auto& configuration = block->reg<tAI::tAI_ADC_Configuration_Register>();
        configuration.setRegister(kConverterConfiguration, &status);
        configuration.flush(&status, true);
    }
}

} // namespace nQVMERLP100

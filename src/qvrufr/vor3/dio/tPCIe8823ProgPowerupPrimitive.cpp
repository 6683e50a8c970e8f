/*
 * Reads and writes each port's power-up state in the board EEPROM. getPowerupStates opens the
 * EEPROM for reading and turns each port's output-lines byte and output-values byte into a record
 * kept in records_. setPowerupStates stores the valid records it is given, then commits. Both
 * close the EEPROM at the end. Both size each port by getLinesInPort, which walks the board row's
 * port groups, and every method returns at once when status is already fatal.
 */
#include "qvrufr/vor3/dio/tPCIe8823ProgPowerupPrimitive.h"

#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"

namespace nQVMERLR100 {

using nQVTRAW100::reportAt;
using nQVTRAW100::tStatus2;
using nQVYSK000::tPowerupPortRecord;

namespace {
constexpr const char* kSource = "qvrufr/vor3/dio/tPCIe8823ProgPowerupPrimitive";
constexpr struct {
    nQVTRAW100::tReportSite beyondLastGroup{kSource, 197};
    nQVTRAW100::tReportSite tooManyRecords{kSource, 131};
    nQVTRAW100::tReportSite tooManyLines{kSource, 205};
} kSites;

// One byte of the EEPROM holds the lines of one port.
constexpr uint32_t kLinesPerByte = 8;
constexpr uint32_t kMaxLines = 8;

// A mask of the low `lines` bits, e.g. 8 lines gives 0xFF; 32 or more gives all ones, because a
// 32-bit shift by 32 is undefined.
uint32_t lineMask(uint32_t lines) { return lines >= 32 ? 0xFFFFFFFFU : (uint32_t{1} << lines) - 1; }

// Close is called with a fresh status, and its result is then assigned into the caller's status.
void mergedClose(nQVMERLP100::tEEPROM& eeprom, tStatus2& status)
{
    tStatus2 scratch;
    eeprom.close(scratch);
    status.assign(scratch);
}
} // namespace

tPCIe8823ProgPowerupPrimitive::tPCIe8823ProgPowerupPrimitive(nQVMERLP100::tEEPROM* eeprom,
                                                             const tBoardDescriptor* row, uint32_t portCount)
    : portCount_(portCount < kMaxPorts ? portCount : kMaxPorts), eeprom_(eeprom), row_(row)
{
}

uint32_t tPCIe8823ProgPowerupPrimitive::getLinesInPort(uint32_t port, tStatus2& status)
{
    if (status.isFatal()) return 0;
    const tPortGroupDescriptor* const* groups =
        row_ != nullptr && row_->digitalCapabilities != nullptr ? row_->digitalCapabilities->portGroups : nullptr;
    // Ports are numbered across groups: with groups of 4 and 8 ports, port 6 is index 2 of the
    // second group.
    uint32_t remaining = port;
    for (; groups != nullptr && *groups != nullptr; ++groups) {
        const tPortGroupDescriptor& group = **groups;
        if (remaining < group.portCount) {
            // A group without a per-port line table ends the search with the same out-of-range
            // report as a port past the last group.
            if (group.linesPerPort == nullptr) break;
            return group.linesPerPort[remaining];
        }
        remaining -= group.portCount;
    }
    reportAt(status, nQVTRAW100::kOutOfRange, kSites.beyondLastGroup);
    return 0;
}

const tPowerupPortRecord* tPCIe8823ProgPowerupPrimitive::getPowerupStates(uint32_t* count, tStatus2& status)
{
    if (status.isFatal()) return nullptr;
    eeprom_->openForReading(status);
    if (status.isFatal()) {
        if (count != nullptr) *count = 0;
        return nullptr;
    }
    // count is set to the full port count before reading; records after a failing port keep
    // whatever they held before.
    if (count != nullptr) *count = portCount_;
    for (uint32_t port = 0; port < portCount_ && status.isNotFatal(); ++port) {
        const uint32_t lines = getLinesInPort(port, status);
        // More than eight lines cannot fit the one-byte field, so this is reported as a bad
        // argument and the loop stops after this port.
        if (status.isNotFatal() && lines > kMaxLines) reportAt(status, nQVTRAW100::kBadArgument, kSites.tooManyLines);
        uint8_t outputs = 0;
        uint8_t values = 0;
        eeprom_->readPowerupField(kOutputLinesKind, port, &outputs, 1, status);
        eeprom_->readPowerupField(kOutputValuesKind, port, &values, 1, status);
        if (status.isFatal()) break;
        const uint32_t mask = lineMask(lines);
        // Lines that are not outputs form the input mask: with 8 lines and an outputs byte of
        // 0x0F, inputMask is 0xF0, and outputValues is the values byte limited to the port's
        // lines.
        records_[port] = {1, mask & ~uint32_t{outputs}, mask & uint32_t{values}};
    }
    // Reached on every path after a successful open, including errors inside the loop.
    mergedClose(*eeprom_, status);
    return records_;
}

void tPCIe8823ProgPowerupPrimitive::setPowerupStates(const tPowerupPortRecord* records, uint32_t count,
                                                     tStatus2& status)
{
    if (status.isFatal()) return;
    // More records than ports, or a nonzero count with no array, is refused before the EEPROM is
    // opened.
    if (count > portCount_ || (count > 0 && records == nullptr)) {
        reportAt(status, nQVTRAW100::kBadArgument, kSites.tooManyRecords);
        return;
    }
    eeprom_->openForWriting(status);
    for (uint32_t port = 0; port < count && status.isNotFatal(); ++port) {
        // A record marked invalid leaves that port's EEPROM bytes unchanged.
        if (records[port].valid == 0) continue;
        const uint32_t lines = getLinesInPort(port, status);
        if (status.isNotFatal() && lines > kMaxLines) reportAt(status, nQVTRAW100::kBadArgument, kSites.tooManyLines);
        if (status.isFatal()) break;
        const uint32_t mask = lineMask(lines);
        // The stored outputs byte is the inverse of the record's input mask, limited to the port's
        // lines.
        uint8_t outputs = static_cast<uint8_t>(mask & ~records[port].inputMask);
        uint8_t values = static_cast<uint8_t>(mask & records[port].outputValues);
        const uint32_t bytes = lines / kLinesPerByte;
        eeprom_->writePowerupField(kOutputLinesKind, port, &outputs, bytes, status);
        eeprom_->writePowerupField(kOutputValuesKind, port, &values, bytes, status);
    }
    tStatus2 committed;
    // Writes are committed only if every step succeeded; the commit's status is then assigned into
    // status, and the EEPROM is closed either way.
    if (status.isNotFatal()) eeprom_->commit(committed);
    status.assign(committed);
    mergedClose(*eeprom_, status);
}

} // namespace nQVMERLR100

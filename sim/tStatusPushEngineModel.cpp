/*
 * Implements the engine's registers and copying on top of two callbacks, one reading controller
 * registers and one writing host memory words. Writes to the control, table-address and
 * access-table registers only store state. A group command sets the busy bit and, for a start,
 * copies the group at once. push() and a start both go through copyGroup, which writes a header, a
 * zero word, one word per counted entry and a trailer. The geometry set by setGeometry bounds
 * which groups copy and where each group's block lies.
 */
#include "tStatusPushEngineModel.h"

#include <utility>

namespace nSim {

namespace {
constexpr uint32_t kOn = 0x1;    // enable, or start a group
constexpr uint32_t kOff = 0x2;   // disable, or stop a group
// The low 18 bits of an entry hold the controller offset to read.
constexpr uint32_t kAddressMask = 0x3FFFF;
// The size code is the top two bits of an entry, so it runs from 0 to 3.
constexpr unsigned kSizeShift = 30;
constexpr uint32_t kSize32 = 3;
constexpr uint32_t kSize16 = 2;
constexpr uint32_t kSizeEnd = 0;
} // namespace

tStatusPushEngineModel::tStatusPushEngineModel(tControllerRead readController, tHostWrite writeHost)
    : readController_(std::move(readController)), writeHost_(std::move(writeHost))
{
}

bool tStatusPushEngineModel::handles(uint32_t offset)
{
    // These ranges are 0x2000 to 0x200C, the group controls 0x2080 to 0x20BF, the counts 0x2100 to
    // 0x213F and the access table 0x2400 to 0x25FF.
    return (offset >= kCapabilities && offset <= kTableUpperAddress) ||
           (offset >= kFirstGroupControl && offset < kFirstGroupControl + 4 * kGroups) ||
           (offset >= kFirstGroupCount && offset < kFirstGroupCount + 4 * kGroups) ||
           (offset >= kFirstAccessEntry && offset < kFirstAccessEntry + 4 * kAccessEntries);
}

void tStatusPushEngineModel::setGeometry(uint32_t groups, uint32_t entriesPerGroup)
{
    // Each field is cut to 8 bits so it fits its byte of the capabilities register.
    groupCount_ = groups & 0xFF;
    entriesPerGroup_ = entriesPerGroup & 0xFF;
}

void tStatusPushEngineModel::tearNextCopy(unsigned group)
{
    if (group < kGroups) groups_[group].tearNext = true;
}

void tStatusPushEngineModel::holdBusy(unsigned group, bool hold)
{
    if (group < kGroups) groups_[group].holdBusy = hold;
}

uint32_t tStatusPushEngineModel::readRegister(uint32_t offset, unsigned widthBits)
{
    // Groups sit in bits 8 to 15 and entries in bits 0 to 7: the default 11 groups of 8 reads
    // 0x0B08.
    if (offset == kCapabilities) return (groupCount_ << 8) | entriesPerGroup_;
    if (offset == kControl) return on_ ? 1 : 0;
    if (offset == kTableAddress) return tableLow_;
    if (offset == kTableUpperAddress) return tableUpper_;
    if (offset >= kFirstGroupControl && offset < kFirstGroupControl + 4 * kGroups) {
        // Offset 0x2088 selects group 2.
        tGroup& group = groups_[(offset - kFirstGroupControl) / 4];
        const bool busy = group.busy || group.holdBusy;
        // Clearing on read makes a command's busy bit visible to exactly one read, unless holdBusy
        // keeps it set.
        group.busy = false;   // the command has run by the time it was seen
        return busy ? 1 : 0;
    }
    if (offset >= kFirstGroupCount && offset < kFirstGroupCount + 4 * kGroups)
        return countedEntries((offset - kFirstGroupCount) / 4);
    // Also covers any unaligned offset between the named registers.
    return 0;   // the access table cannot be read back
}

void tStatusPushEngineModel::writeRegister(uint32_t offset, unsigned widthBits, uint32_t value)
{
    if (offset == kControl) {
        // On, then off: a write with both bits leaves the engine off.
        if ((value & kOn) != 0) on_ = true;
        if ((value & kOff) != 0) on_ = false;
    } else if (offset == kTableAddress) {
        tableLow_ = value;
    } else if (offset == kTableUpperAddress) {
        tableUpper_ = value;
    } else if (offset >= kFirstGroupControl && offset < kFirstGroupControl + 4 * kGroups) {
        commandGroup((offset - kFirstGroupControl) / 4, value);
    } else if (offset >= kFirstAccessEntry && offset < kFirstAccessEntry + 4 * kAccessEntries) {
        // Offset 0x2404 sets entry 1; the access width is ignored.
        accessTable_[(offset - kFirstAccessEntry) / 4] = value;
    }
}

void tStatusPushEngineModel::commandGroup(unsigned index, uint32_t value)
{
    tGroup& group = groups_[index];
    // A value with neither bit is not a command: no busy bit, no copy.
    if ((value & (kOn | kOff)) == 0) return;
    group.busy = true;
    // Start, then stop: a write with both bits leaves the group stopped.
    if ((value & kOn) != 0) {
        group.started = true;
        // The header restarts at 0 so that the first copy after a start carries header 1.
        group.header = 0;
    }
    if ((value & kOff) != 0) group.started = false;
    // A start while the engine is off, or for a group at or beyond groupCount_, still marks the
    // group started; copyGroup then copies nothing until a later push finds the engine on.
    if (group.started) copyGroup(index);
}

uint32_t tStatusPushEngineModel::countedEntries(unsigned group) const
{
    uint32_t count = 0;
    for (uint32_t slot = 0; slot < entriesPerGroup_; ++slot) {
        // A group's entries are contiguous, so with 8 per group, group 2 uses entries 16 to 23;
        // counting stops at the first end code or at the table's 128th entry.
        const uint64_t index = uint64_t{group} * entriesPerGroup_ + slot;
        if (index >= kAccessEntries || (accessTable_[index] >> kSizeShift) == kSizeEnd) break;
        ++count;
    }
    return count;
}

void tStatusPushEngineModel::push()
{
    for (unsigned g = 0; g < kGroups; ++g) {
        if (groups_[g].started) copyGroup(g);
    }
}

void tStatusPushEngineModel::copyGroup(unsigned index)
{
    if (!on_ || index >= groupCount_) return;
    tGroup& group = groups_[index];
    group.header = (group.header + 1) & 0xFF;
    ++group.copies;
    const uint32_t count = countedEntries(index);
    // Each group's block is 2 x entries-per-group words: with 8 entries that is 64 bytes, so group
    // 2 starts at table address + 128.
    const uint64_t base = tableAddress() + uint64_t{index} * 2 * entriesPerGroup_ * 4;
    writeHost_(base, group.header);
    writeHost_(base + 4, 0);
    for (uint32_t slot = 0; slot < count; ++slot) {
        const uint32_t entry = accessTable_[index * entriesPerGroup_ + slot];
        const uint32_t address = entry & kAddressMask;
        const uint32_t size = entry >> kSizeShift;
        // Size code 1 is neither 16 nor 32 bits wide and copies as 0.
        const uint32_t value = size == kSize16 ? (readController_(address, 16) & 0xFFFF)
                               : size == kSize32 ? readController_(address, 32)
                                                 : 0;
        writeHost_(base + 4 * (2 + slot), value);
    }
    // A torn copy is one the host caught half-way: its trailer still holds
    // the previous copy's number.
    const uint32_t trailer = group.tearNext ? ((group.header + 0xFF) & 0xFF) : group.header;
    // A tear applies to one copy only.
    group.tearNext = false;
    writeHost_(base + 4 * (2 + count), trailer);
}

} // namespace nSim

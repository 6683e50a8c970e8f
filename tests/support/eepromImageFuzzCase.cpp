/*
 * Feeds an arbitrary byte string through the EEPROM stack and aborts with a message when one of
 * its checked rules breaks. runEEPROMImageFuzzCase makes a 0x800-byte image padded with 0xFF,
 * takes the first input byte past the image as a salt, and runs runOnRow three times on row 1 of
 * the board table: unchanged, with a non-null region switch, and with the variant code set to 4.
 * runOnRow loads a memory-backed EEPROM, walks its nodes, builds the content map and the EEPROM
 * object, checks lookups, does reads and one salted write with commit, then runs the CRC and range
 * checks.
 */
#include "support/eepromImageFuzzCase.h"

#include "qvrufp/eeprom/tEEPROM.h"
#include "qvrufp/vor3/eeprom/tHollinRootNode.h"
#include "qvrufp/vor3/eeprom/tKivEEPROMContentMap.h"
#include "qvrufr/vor3/boardDescriptorTable.h"
#include "support/tMemoryEEPROM.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace nTestSupport {

using nQVTRAW100::tStatus2;

namespace {
// Input bytes past this size are not copied into the image; the first of them becomes the salt.
constexpr uint32_t kImageSize = 0x800;

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "EEPROM image rule broken: %s\n", what);
    // Aborting ends the process, so the fuzz target and the bounded test run both stop on the
    // first broken rule.
    std::abort();
}

void expect(bool holds, const char* what)
{
    if (!holds) broken(what);
}

// The region switch is a pointer the code only tests for null.
const nQVMERLR100::tRegionTableDescriptor* regionSwitch()
{
    static int marker;
    // The address of a function-local static: never dereferenced here, never null, and the same on
    // every call.
    return reinterpret_cast<const nQVMERLR100::tRegionTableDescriptor*>(&marker);
}

void runOnRow(const std::vector<uint8_t>& content, const nQVMERLR100::tBoardDescriptor& row, uint8_t salt)
{
    tStatus2 status;
    tMemoryEEPROM eeprom(&row, nullptr, content, status);
    eeprom.load(status);
    // Load must leave the EEPROM closed whether it succeeded or not, because each later step opens
    // it for itself.
    expect(eeprom.getAccessMode() == nQVMERLP100::tBaseVOR3EEPROM::kModeClosed, "load left the EEPROM open");
    // The load writes only region CRCs that were never written.
    if (row.regionTableDescriptor == nullptr) expect(eeprom.chipWrites.empty(), "load wrote to the chip");

    // The walk on its own, with a fresh status.
    {
        tStatus2 walk;
        eeprom.openForReading(walk);
        nQVMERLP100::tHollinRootNode root(&eeprom, &row, walk);
        const uint32_t node = root.findNode(1, walk);
        // The not-found value 0xFFFFFFFF and a fatal status must go together: a fatal walk that
        // reports an offset, or a found node with a fatal status, both abort.
        expect(walk.isFatal() == (node == 0xFFFFFFFF), "walk result and status disagree");
        // A node needs four bytes inside the image: node 0x7FC ends at 0x800 and passes, while
        // 0x7FD aborts.
        expect(node == 0xFFFFFFFF || node + 4 <= kImageSize, "walk found a node past the image");
        if (walk.isNotFatal()) {
            nQVMERLP100::tVOR3EEPROMDeviceSpecificNode specific(node, &eeprom, &row, walk);
            // Keys 0 and 0xFFFF sit at the extremes beside the listed ones. The results are
            // ignored; only the entry-area bound below is checked.
            for (uint16_t key : {2, 16, 17, 18, 32, 33, 34, 64, 66, 68, 0, 0xFFFF}) specific.getValue(key, walk);
            // Widened to 64 bits so the start plus the length cannot wrap around in 32-bit
            // arithmetic.
            expect(uint64_t{specific.getEntryAreaStart()} + specific.getEntryAreaLength() <= kImageSize,
                   "entry area past the image");
        }
        tStatus2 scratch;
        // The close goes into a status that is thrown away, so its outcome does not affect the
        // checks that follow.
        eeprom.close(scratch);
    }

    // The content map and the EEPROM object over it.
    nQVMERLP100::tKivEEPROMContentMap map(&eeprom, nullptr, &row);
    nQVMERLP100::tEEPROM access(&map, &eeprom);
    tStatus2 init;
    access.initialize(init);
    expect(eeprom.getAccessMode() == nQVMERLP100::tBaseVOR3EEPROM::kModeClosed, "map load left the EEPROM open");
    // After a failed initialize, the map must refuse lookups; port 0, field 0 is the one sampled.
    if (init.isFatal()) {
        uint32_t offset = 0;
        uint32_t size = 0;
        tStatus2 lookup;
        map.locatePortField(0, 0, &offset, &size, lookup);
        expect(lookup.isFatal(), "a map whose load failed located a field");
        return;
    }
    // Each of the 12 ports must give a one-byte field at or above its block. Power-up fields use
    // key 16 for ports 0-3, 17 for 4-5, 33 for 6-7 and 32 for 8-11. Level fields use 18 for ports
    // 0-5 and 34 for ports 6-11.
    for (uint32_t port = 0; port < 12; ++port) {
        for (int kind : {0, 2}) {
            tStatus2 lookup;
            uint32_t offset = 0;
            uint32_t size = 0;
            map.locatePowerupField(kind, port, &offset, &size, lookup);
            expect(lookup.isNotFatal() && size == 1, "power-up lookup failed");
            const uint16_t key = port < 4 ? 16 : port < 6 ? 17 : port < 8 ? 33 : 32;
            expect(offset >= map.getBlock(key), "power-up offset wrapped");
        }
        tStatus2 lookup;
        uint32_t offset = 0;
        uint32_t size = 0;
        map.locatePortField(port, 0, &offset, &size, lookup);
        expect(lookup.isNotFatal() && size == 1, "level lookup failed");
        expect(offset >= map.getBlock(port < 6 ? 18 : 34), "level offset wrapped");
    }

    // Typed reads and a power-up write with commit: a byte lands only at its
    // located offset, and a refused access changes nothing.
    tStatus2 session;
    access.openForWriting(session);
    for (uint32_t port = 0; port < 12; ++port) {
        tStatus2 one;
        uint8_t value = 0;
        // These reads' statuses are ignored; they only need to finish without breaking a rule.
        access.readPortFieldFromDevice(port, 0, &value, 1, one);
        access.readPowerupField(0, port, &value, 1, one);
    }
    // For example, salt 0x1F picks port 31 % 12 = 7 and writes 0x1F ^ 0xA5 = 0xBA.
    const uint32_t port = salt % 12;
    uint32_t expectedOffset = 0;
    uint32_t expectedSize = 0;
    tStatus2 lookup;
    map.locatePowerupField(2, port, &expectedOffset, &expectedSize, lookup);
    // The chip is copied before the write so that a refused write can be compared with it byte for
    // byte.
    const std::vector<uint8_t> before = eeprom.chip;
    const std::size_t writesBefore = eeprom.chipWrites.size();
    uint8_t value = static_cast<uint8_t>(salt ^ 0xA5);
    tStatus2 write;
    access.writePowerupField(2, port, &value, 1, write);
    access.commit(write);
    if (write.isFatal()) {
        expect(eeprom.chip == before, "a refused write changed the chip");
    } else if (row.regionTableDescriptor == nullptr) {
        for (std::size_t i = writesBefore; i < eeprom.chipWrites.size(); ++i) {
            expect(eeprom.chipWrites[i] == expectedOffset, "a write landed away from its field");
        }
        expect(eeprom.chip[expectedOffset] == value, "a committed byte did not reach the chip");
    }
    tStatus2 closing;
    access.close(closing);

    // The region logic over every kind of range.
    for (int type = 0; type < 3; ++type) {
        tStatus2 crc;
        eeprom.computeCRC(type, crc);
        eeprom.crcPosition(type, crc);
        eeprom.checkCRC(type, crc);
    }
    // The offsets and counts sit at the image edges and near 2^32, so that offset plus count
    // overflows, for example 0xFFFFFFF0 with 0xFFFFFFFF.
    for (uint32_t offset : {0U, 0x1FFU, 0x200U, 0x7FFU, 0xFFFFFFF0U}) {
        for (uint32_t count : {1U, 2U, 0x800U, 0xFFFFFFFFU}) {
            tStatus2 range;
            eeprom.checkRegionCRCsInRange(offset, count, range);
        }
    }
}
} // namespace

int runEEPROMImageFuzzCase(const uint8_t* data, std::size_t size)
{
    // A null pointer with a nonzero size is ignored, while a null pointer with size 0 gives an
    // image of all 0xFF.
    if (data == nullptr && size != 0) return 0;
    std::vector<uint8_t> content(kImageSize, 0xFF);
    for (std::size_t i = 0; i < size && i < kImageSize; ++i) content[i] = data[i];
    // The salt exists only when the input is longer than the image: a 0x801-byte input uses
    // data[0x800], and anything shorter uses 0.
    const uint8_t salt = size > kImageSize ? data[kImageSize] : 0;

    const nQVMERLR100::tBoardDescriptor& board = *nQVMERLR100::kBoardDescriptorTable[1];
    runOnRow(content, board, salt);
    // Rows are changed only as copies, so the shared table itself stays as it is.
    nQVMERLR100::tBoardDescriptor withRegions = board;
    withRegions.regionTableDescriptor = regionSwitch();
    runOnRow(content, withRegions, salt);
    // The variant copy lives in this frame and so outlives the run whose row points to it.
    nQVMERLR100::tVariantDescriptor fixedVariant = *board.variantDescriptor;
    fixedVariant.variantCode = 4;
    nQVMERLR100::tBoardDescriptor fixedNode = board;
    fixedNode.variantDescriptor = &fixedVariant;
    runOnRow(content, fixedNode, salt);
    return 0;
}

} // namespace nTestSupport

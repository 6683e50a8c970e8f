// The power-up states of the ports over a generated EEPROM image.

#include "qvrufr/vor3/dio/tPCIe8823ProgPowerupPrimitive.h"

#include "qvrufp/vor3/eeprom/tKivEEPROMContentMap.h"
#include "qvrufr/vor3/boardDescriptorTable.h"
#include "support/statusReport.h"
#include "support/tEEPROMImageBuilder.h"
#include "support/tMemoryEEPROM.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using nQVMERLR100::tPCIe8823ProgPowerupPrimitive;
using nQVTRAW100::tStatus2;
using nQVYSK000::tPowerupPortRecord;
using nTestSupport::tEEPROMImageBuilder;

// Source path that refusals from the primitive are reported under; EXPECT_REPORTED compares it
// together with the code and the reporting line.
const char* const kSource = "qvrufr/vor3/dio/tPCIe8823ProgPowerupPrimitive";
// The second row of the board descriptor table; the image, the content map and the primitive all
// receive it, so they all describe the same board.
const nQVMERLR100::tBoardDescriptor* const kRow = nQVMERLR100::kBoardDescriptorTable[1];
// Where the generated image keeps each port's bytes.
const uint32_t kValueOffsets[12] = {0x100, 0x101, 0x102, 0x103, 0x108, 0x109,
                                    0x10C, 0x10D, 0x110, 0x111, 0x112, 0x113};
// Port i's output byte is paired with kValueOffsets[i]. The two tables interleave in groups, so
// neither is a plain run from 0x100.
const uint32_t kOutputOffsets[12] = {0x104, 0x105, 0x106, 0x107, 0x10A, 0x10B,
                                     0x10E, 0x10F, 0x114, 0x115, 0x116, 0x117};

// Members are built in declaration order, and each takes the address of one built before it.
// status is built first so the image constructor can report into it. The image is built from the
// builder's bytes, the map over the image, the EEPROM over both, and the primitive over the EEPROM
// with 12 ports.
struct tBoardEEPROM {
    explicit tBoardEEPROM(const tEEPROMImageBuilder& builder = tEEPROMImageBuilder())
        : image(kRow, nullptr, builder.build(), status), map(&image, nullptr, kRow), eeprom(&map, &image),
          primitive(&eeprom, kRow, 12)
    {
        // The image must hold its bytes before the EEPROM initializes from it. Either failure
        // lands in status, which each test checks before relying on the board.
        image.load(status);
        eeprom.initialize(status);
    }
    tStatus2 status;
    nTestSupport::tMemoryEEPROM image;
    nQVMERLP100::tKivEEPROMContentMap map;
    nQVMERLP100::tEEPROM eeprom;
    tPCIe8823ProgPowerupPrimitive primitive;
};

TEST(ProgPowerup, AFreshEEPROMReportsEveryLineAsInputWithValueZero)
{
    tEEPROMImageBuilder fresh;
    // Zeroing both kinds on all 12 ports gives the fresh-image case. The expectations below show
    // what zero bytes turn into.
    for (uint32_t port = 0; port < 12; ++port) fresh.powerupKind0[port] = fresh.powerupKind2[port] = 0;
    tBoardEEPROM board(fresh);
    ASSERT_EQ(board.status.code, 0);
    uint32_t count = 0;
    const tPowerupPortRecord* records = board.primitive.getPowerupStates(&count, board.status);
    ASSERT_EQ(count, 12u);
    for (uint32_t port = 0; port < 12; ++port) {
        EXPECT_EQ(records[port].valid, 1u);
        // The stored byte is reported complemented in the low 8 bits, so a zero byte reads as an
        // input mask of 0xFF.
        EXPECT_EQ(records[port].inputMask, 0xFFu);
        EXPECT_EQ(records[port].outputValues, 0u);
    }
    EXPECT_EQ(board.status.code, 0);
    // After a read, the image is expected to be left in access mode 2.
    EXPECT_EQ(board.image.getAccessMode(), 2u);
}

TEST(ProgPowerup, StatesRoundTripThroughTheChip)
{
    tEEPROMImageBuilder builder;
    // Port 3's kind-0 byte 0x0F is read back complemented as input mask 0xF0. Its kind-2 byte 0x3C
    // comes back unchanged as the output values, as the next two checks show.
    builder.powerupKind0[3] = 0x0F;
    builder.powerupKind2[3] = 0x3C;
    tBoardEEPROM board(builder);
    uint32_t count = 0;
    const tPowerupPortRecord* stored = board.primitive.getPowerupStates(&count, board.status);
    EXPECT_EQ(stored[3].inputMask, 0xF0u);
    EXPECT_EQ(stored[3].outputValues, 0x3Cu);

    tPowerupPortRecord records[12] = {};
    for (uint32_t port = 0; port < 12; ++port) {
        // Every record except port 3 is marked valid. The input mask has the pattern port*0x11 in
        // its low byte, and the values are 0xFF-port, with upper bits set that must not reach the
        // chip. For port 2, mask low byte 0x22 gives chip output byte 0xDD and value byte 0xFD.
        records[port] = {port != 3, 0x0F0F0000u | (port * 0x11), 0xFFFFFF00u | (0xFF - port)};
    }
    board.primitive.setPowerupStates(records, 12, board.status);
    ASSERT_EQ(board.status.code, 0);
    EXPECT_EQ(board.image.getAccessMode(), 2u);
    for (uint32_t port = 0; port < 12; ++port) {
        if (port == 3) continue;
        EXPECT_EQ(board.image.chip[kOutputOffsets[port]], static_cast<uint8_t>(~(port * 0x11))) << port;
        EXPECT_EQ(board.image.chip[kValueOffsets[port]], 0xFF - port) << port;
    }
    // Port 3's record was not valid, so its output byte still holds the 0x0F from the builder.
    EXPECT_EQ(board.image.chip[kOutputOffsets[3]], 0x0F);

    // Forget the image, reload it from the chip, read back.
    uint8_t zeros[0x18] = {};
    // Zeroing all 0x18 bytes at 0x100 in the image, then reloading, proves the next read comes
    // from the chip's contents and not from what the image still held.
    board.image.writeValue(0x100, sizeof zeros, zeros, board.status, 1);
    board.image.openForReading(board.status);
    board.image.reload(board.status);
    board.image.close(board.status);
    stored = board.primitive.getPowerupStates(&count, board.status);
    for (uint32_t port = 0; port < 12; ++port) {
        // Complementing the stored ~(port*0x11) on read gives back port*0x11, so the input masks
        // round-trip. Port 3 keeps the values from the builder.
        const uint32_t input = port == 3 ? 0xF0 : (port * 0x11) & 0xFF;
        const uint32_t values = port == 3 ? 0x3C : 0xFF - port;
        EXPECT_EQ(stored[port].inputMask, input) << port;
        EXPECT_EQ(stored[port].outputValues, values) << port;
    }
    EXPECT_EQ(board.status.code, 0);
}

TEST(ProgPowerup, LinesPerPortAndRefusals)
{
    tBoardEEPROM board;
    // Both the first and the last of the 12 ports report 8 lines.
    EXPECT_EQ(board.primitive.getLinesInPort(0, board.status), 8u);
    EXPECT_EQ(board.primitive.getLinesInPort(11, board.status), 8u);
    EXPECT_EQ(board.status.code, 0);
    tStatus2 beyond;
    EXPECT_EQ(board.primitive.getLinesInPort(12, beyond), 0u);
    EXPECT_REPORTED(beyond, -50007, kSource, 197u);

    // Count 0 only commits; more records than ports touch nothing.
    const auto writesBefore = board.image.chipWrites.size();
    // A count of 0 with a null array is accepted and reports no error.
    board.primitive.setPowerupStates(nullptr, 0, board.status);
    EXPECT_EQ(board.status.code, 0);
    tPowerupPortRecord records[13] = {};
    for (auto& record : records) record = {1, 0, 0xFF};
    tStatus2 tooMany;
    // Thirteen records exceed the 12 ports. The call is refused with -50003 before any chip write,
    // as the unchanged write count shows.
    board.primitive.setPowerupStates(records, 13, tooMany);
    EXPECT_EQ(tooMany.code, -50003);
    EXPECT_EQ(board.image.chipWrites.size(), writesBefore);
    EXPECT_EQ(board.image.getAccessMode(), 2u);

    // A failed open gives no records.
    board.image.failOpenForReading = -50152;
    uint32_t count = 99;
    tStatus2 failed;
    EXPECT_EQ(board.primitive.getPowerupStates(&count, failed), nullptr);
    EXPECT_EQ(count, 0u);
}

} // namespace

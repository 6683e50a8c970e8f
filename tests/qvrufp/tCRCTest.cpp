#include "qvrufp/tCRC.h"

#include "support/tEEPROMImageBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nQVMERLP100::crc16;
using nQVMERLP100::kCRC16Table;

// Vectors worked out bit by bit from the algorithm (register 0xFFFF,
// polynomial 0x8005, MSB first, a zero step after every byte), not by the
// module's table.
struct tVector {
    std::string bytes;
    uint16_t crc;
};
const tVector kVectors[] = {
    {"", 0xFFFF},
    {"abc", 0x9AAA},
    {std::string(1, '\0'), 0x800D},
    {"123456789", 0x52AC},
    {std::string("\x03\x00\x00\x00", 4), 0x32DA},
};

TEST(EEPROMCRC16, MatchesVectorsWorkedOutBitByBit)
{
    for (const tVector& v : kVectors) {
        const auto* data = reinterpret_cast<const uint8_t*>(v.bytes.data());
        EXPECT_EQ(crc16(data, v.bytes.size()), v.crc) << "bytes \"" << v.bytes << "\"";
        // The image generator's own bitwise CRC agrees, so images it builds
        // carry the CRC the layout gives.
        EXPECT_EQ(nTestSupport::tEEPROMImageBuilder::crc(data, v.bytes.size()), v.crc);
    }
}

TEST(EEPROMCRC16, TableIsTheMsbFirstTableOf8005)
{
    EXPECT_EQ(kCRC16Table[0], 0x0000);
    EXPECT_EQ(kCRC16Table[1], 0x8005);
    EXPECT_EQ(kCRC16Table[2], 0x800F);
    EXPECT_EQ(kCRC16Table[3], 0x000A);
    EXPECT_EQ(kCRC16Table[4], 0x801B);
}

} // namespace

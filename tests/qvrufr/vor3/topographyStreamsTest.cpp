// The board's two compressed topography tables as they are checked in: zlib
// streams of exactly their lengths that inflate to exactly their sizes and
// carry what the routing library looks for.

#include "qvrufr/vor3/topographyStreams.h"

#include "support/boardTerminalNames.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Inflates the whole stream; fails the test unless it ends exactly at its last byte.
std::vector<uint8_t> inflateAll(const uint8_t* stream, std::size_t length, std::size_t room)
{
    std::vector<uint8_t> out(room + 1);
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    z.next_in = const_cast<Bytef*>(stream);
    z.avail_in = static_cast<uInt>(length);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(z.total_in, length);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

bool holdsWord(const std::vector<uint8_t>& bytes, uint32_t word)
{
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
        if (std::memcmp(bytes.data() + i, &word, 4) == 0) return true;
    }
    return false;
}

// The name with its terminator. (That it is a whole name, not the end of a
// longer one, the topography tests see through the decoded table.)
bool holdsName(const std::vector<uint8_t>& bytes, const std::string& name)
{
    const std::string text(bytes.begin(), bytes.end());
    return text.find(std::string(name.c_str(), name.size() + 1)) != std::string::npos;
}

TEST(TopographyStreams, AreZlibStreamsOfTheirExactLengthsAndSizes)
{
    struct tCase {
        const uint8_t* stream;
        std::size_t length;
        std::size_t size;
    };
    for (tCase c : {tCase{nQVMERLR100::kTopographyStream1, 764, 2923}, tCase{nQVMERLR100::kTopographyStream2, 447, 2174}}) {
        SCOPED_TRACE(c.length);
        static_assert(sizeof(nQVMERLR100::kTopographyStream1) == 764);
        static_assert(sizeof(nQVMERLR100::kTopographyStream2) == 447);
        // RFC 1950 header: deflate with a 32K window, check bits right, no dictionary.
        EXPECT_EQ(c.stream[0], 0x78);
        EXPECT_EQ(((c.stream[0] << 8) | c.stream[1]) % 31, 0);
        EXPECT_EQ(c.stream[1] & 0x20, 0);
        const std::vector<uint8_t> table = inflateAll(c.stream, c.length, c.size);
        EXPECT_EQ(table.size(), c.size);
        // The version tag the builders are handed.
        EXPECT_TRUE(holdsWord(table, 0x01004012));
    }
}

TEST(TopographyStreams, TheTerminalTableHoldsTheBoardsTerminalNames)
{
    const std::vector<uint8_t> table = inflateAll(nQVMERLR100::kTopographyStream1, 764, 2923);
    // The stream also carries the trigger bus's name.
    std::vector<std::string> names = nTestSupport::boardTerminalNames();
    names.push_back("TRIGBUS");
    for (const std::string& name : names) EXPECT_TRUE(holdsName(table, name)) << name;
    for (uint32_t word : {0x756B776Eu, 0x11u, 0x74726967u, 0x74727369u}) EXPECT_TRUE(holdsWord(table, word)) << word;
}

TEST(TopographyStreams, TheAttachmentTableCarriesItsValueBlock)
{
    const std::vector<uint8_t> table = inflateAll(nQVMERLR100::kTopographyStream2, 447, 2174);
    const uint32_t block[35] = {0x2800002E, 0, 0x0800002E, 0, 0x1800002E, 0, 1, 2, 3, 4, 5, 6,
                                7, 1, 1, 0x2000002E, 0x0800001C, 0xE, 0x1000001B, 1, 0x0800001D, 0x1800001B,
                                0, 0x0800001E, 0x2000001B, 0x0800001F, 0x2800001B, 0x08000020, 0x3000001B,
                                0x08000021, 0x3800001B, 0x08000022, 0x4000001B, 0x08000023, 0x4800001B};
    // The block appears once, whole and in order.
    const auto at = std::search(table.begin(), table.end(), reinterpret_cast<const uint8_t*>(block),
                                reinterpret_cast<const uint8_t*>(block) + sizeof block);
    EXPECT_NE(at, table.end());
}

} // namespace

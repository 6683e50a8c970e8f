/*
 * Builds a byte image of kSize bytes with a fixed write order: the list head, the listed nodes,
 * the device-specific node with its entries and body CRC, then the logic-level and power-up blocks
 * at offsets read from that node's entries, and the CRC regions when withRegions is set. Every
 * store goes through putU16, putU32 or a single-byte put that drops bytes past the image end. This
 * lets a test push an offset out of range without a crash. Later stores overwrite earlier ones
 * where they overlap.
 */
#include "support/tEEPROMImageBuilder.h"

namespace nTestSupport {

tEEPROMImageBuilder::tEEPROMImageBuilder()
{
    // The link equals the default nodeOffset, so a test that moves nodeOffset must also change
    // this link to keep it pointing at the node.
    nodes.push_back({0x40, 5, static_cast<uint16_t>(0x80)});   // absolute link to the device-specific node
    // build() reads keys 16, 17, 32 and 33 as power-up block offsets and 18 and 34 as logic-level
    // block offsets. Key 2 is only carried as an entry. The order of this list is the order the
    // entries are written into the node.
    entries = {{2, 0x1234}, {16, 0x100}, {17, 0x108}, {33, 0x10C}, {32, 0x110}, {18, 0x120}, {34, 0x128}};
    // Each port gets a distinct byte in each table, so a test can tell which byte landed at which
    // offset.
    for (int port = 0; port < 12; ++port) {
        levels[port] = static_cast<uint8_t>(0x10 + port);
        powerupKind0[port] = static_cast<uint8_t>(0x40 + port);
        powerupKind2[port] = static_cast<uint8_t>(0x80 + port);
    }
    regions[1] = {0x200, {1, 2, 3, 4}, true};
    regions[0] = {0x240, {0x61, 0x62, 0x63}, true};
    regions[2] = {0x280, {9, 8, 7, 6, 5}, true};
}

// Linear search that returns the first match. When a key is absent, build() adds port numbers to
// 0xFFFF, which lands past kSize, so that block is silently left out.
uint32_t tEEPROMImageBuilder::valueOf(uint32_t key) const
{
    for (const auto& entry : entries) {
        if (entry.first == key) return entry.second;
    }
    return 0xFFFF;
}

// Replaces the first entry with this key in place, keeping its position in the node. Otherwise
// appends, which lengthens the natural node length by one entry.
void tEEPROMImageBuilder::setValue(uint32_t key, uint32_t value)
{
    for (auto& entry : entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    entries.emplace_back(key, value);
}

// Every input byte feeds two bytes into the register, so length n feeds 2n bytes. A length of 0
// returns 0xFFFF untouched.
uint16_t tEEPROMImageBuilder::crc(const uint8_t* data, std::size_t length)
{
    uint32_t reg = 0xFFFF;
    auto feed = [&](uint8_t byte) {
        reg ^= uint32_t{byte} << 8;
        for (int bit = 0; bit < 8; ++bit) reg = (reg & 0x8000) ? ((reg << 1) ^ 0x8005) & 0xFFFF : (reg << 1) & 0xFFFF;
    };
    for (std::size_t i = 0; i < length; ++i) {
        feed(data[i]);
        feed(0);
    }
    return static_cast<uint16_t>(reg);
}

// Least significant byte first. Each byte is bounds-checked alone, so a value starting at kSize -
// 1 keeps only its low byte.
void tEEPROMImageBuilder::putU16(std::vector<uint8_t>& image, uint32_t offset, uint32_t value)
{
    for (uint32_t i = 0; i < 2; ++i) {
        if (offset + i < image.size()) image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void tEEPROMImageBuilder::putU32(std::vector<uint8_t>& image, uint32_t offset, uint32_t value)
{
    for (uint32_t i = 0; i < 4; ++i) {
        if (offset + i < image.size()) image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

std::vector<uint8_t> tEEPROMImageBuilder::build() const
{
    std::vector<uint8_t> image(kSize, 0);
    // The offset of the selector is itself stored at 12. The default 24 puts the selector just
    // after head1, which occupies 20 to 23.
    putU32(image, 12, selectorOffset);
    putU32(image, selectorOffset, selector);
    putU32(image, 16, head0);
    putU32(image, 20, head1);
    for (const tNode& node : nodes) {
        putU16(image, node.offset, node.link);
        putU16(image, node.offset + 2, node.id);
    }

    // Device-specific node: link, id, length, format, entries, CRC of the body.
    const uint32_t width = format == 4 ? 4 : 2;
    // The length counts the length field, the format field and the entries. With the default 7
    // entries and format 3 (width 2), it is 8 + 28 = 36. The entries then sit at 0x8C to 0xA7 and
    // the CRC at 0x80 + 4 + 36 = 0xA8.
    const uint32_t naturalLength = 8 + static_cast<uint32_t>(entries.size()) * 2 * width;
    // With overrideLength, both the CRC span and the CRC position follow the stated length instead
    // of the entries. A test can therefore make the stored CRC sit inside or past the entries.
    const uint32_t nodeLength = overrideLength ? length : naturalLength;
    putU16(image, nodeOffset, nodeLink);
    putU16(image, nodeOffset + 2, nodeId);
    putU32(image, nodeOffset + 4, nodeLength);
    putU32(image, nodeOffset + 8, format);
    uint32_t at = nodeOffset + 12;
    for (const auto& entry : entries) {
        if (width == 4) {
            putU32(image, at, entry.first);
            putU32(image, at + 4, entry.second);
        } else {
            putU16(image, at, entry.first);
            putU16(image, at + 2, entry.second);
        }
        at += 2 * width;
    }
    const uint64_t bodyEnd = uint64_t{nodeOffset} + 4 + nodeLength;
    // The CRC covers nodeOffset + 8 up to bodyEnd and is stored only when that span is
    // non-negative and both CRC bytes fit. A nonzero crcXor stores a deliberately wrong CRC.
    if (nodeLength >= 4 && bodyEnd + 2 <= kSize) {
        const uint16_t bodyCRC = crc(image.data() + nodeOffset + 8, nodeLength - 4);
        putU16(image, static_cast<uint32_t>(bodyEnd), bodyCRC ^ crcXor);
    }

    // Blocks, written from the layout: one byte per port, bit i = line i.
    auto put = [&](uint32_t offset, uint8_t value) {
        // Out-of-range block bytes are dropped, matching putU16 and putU32.
        if (offset < kSize) image[offset] = value;
    };
    // Ports 0 to 5 go to the key-18 block and ports 6 to 11 to the key-34 block. With the
    // defaults, that is 0x120 to 0x125 and 0x128 to 0x12D.
    for (uint32_t port = 0; port < 12; ++port) {
        if (port < 6) put(valueOf(18) + port, levels[port]);
        else put(valueOf(34) + port - 6, levels[port]);
    }
    // Each power-up block holds kind-2 bytes followed by kind-0 bytes. Keys 16 and 32 hold four
    // ports each (0 to 3 and 8 to 11); keys 17 and 33 hold two ports each (4 and 5, 6 and 7).
    // Default key 16 puts kind 2 at 0x100 to 0x103 and kind 0 at 0x104 to 0x107.
    for (uint32_t port = 0; port < 4; ++port) {
        put(valueOf(16) + port, powerupKind2[port]);
        put(valueOf(16) + 4 + port, powerupKind0[port]);
        put(valueOf(32) + port, powerupKind2[8 + port]);
        put(valueOf(32) + 4 + port, powerupKind0[8 + port]);
    }
    for (uint32_t port = 0; port < 2; ++port) {
        put(valueOf(17) + port, powerupKind2[4 + port]);
        put(valueOf(17) + 2 + port, powerupKind0[4 + port]);
        put(valueOf(33) + port, powerupKind2[6 + port]);
        put(valueOf(33) + 2 + port, powerupKind0[6 + port]);
    }

    // Each region is a 16-bit size, then the data, then its CRC. Region 1 at 0x200 with 4 bytes
    // has its data at 0x202 to 0x205 and its CRC at 0x206. An invalid region flips bit 8 of the
    // CRC. Setting withRegions alone adds no node keys; enableRegions() does that.
    if (withRegions) {
        for (const tRegion& region : regions) {
            const uint32_t size = static_cast<uint32_t>(region.data.size());
            putU16(image, region.header, size);
            for (uint32_t i = 0; i < size; ++i) put(region.header + 2 + i, region.data[i]);
            const uint16_t regionCRC = crc(region.data.data(), region.data.size());
            putU16(image, region.header + 2 + size, region.validCRC ? regionCRC : regionCRC ^ 0x0100);
        }
    }
    return image;
}

} // namespace nTestSupport

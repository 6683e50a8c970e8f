#pragma once
// Builds a 0x800-byte board EEPROM image from readable values: the list head,
// a node list that holds the device-specific node, the power-up and logic-level
// blocks, and optionally the three CRC regions. Every number is written least
// significant byte first, and every CRC is computed here bit by bit, apart
// from the module's table. Tests make corrupt images by changing a value
// before build() or a byte after it.

#include <cstdint>
#include <utility>
#include <vector>

namespace nTestSupport {

class tEEPROMImageBuilder {
public:
    static constexpr uint32_t kSize = 0x800;

    struct tNode {
        uint32_t offset;
        uint16_t id;
        uint16_t link;   // link value with the type in bits 0-1
    };
    struct tRegion {
        uint32_t header;
        std::vector<uint8_t> data;
        bool validCRC = true;
    };

    tEEPROMImageBuilder();

    // List head.
    uint32_t selectorOffset = 24;
    uint32_t selector = 0;
    uint32_t head0 = 0x40;
    uint32_t head1 = 0;
    // Nodes before the device-specific one (id 5 at 0x40 by default).
    std::vector<tNode> nodes;
    // The device-specific node.
    uint32_t nodeOffset = 0x80;
    uint16_t nodeLink = 0;
    uint16_t nodeId = 1;
    uint32_t format = 3;
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    bool overrideLength = false;
    uint32_t length = 0;
    uint16_t crcXor = 0;
    // Per port 0-11: logic level, power-up bytes of kind 0 and of kind 2.
    uint8_t levels[12] = {};
    uint8_t powerupKind0[12] = {};
    uint8_t powerupKind2[12] = {};
    // Regions 1, 0 and 2 (in that address order), written when enabled.
    bool withRegions = false;
    tRegion regions[3];   // indexed by region type 0, 1, 2

    // The value of a key among the entries (0xFFFF when absent).
    uint32_t valueOf(uint32_t key) const;
    void setValue(uint32_t key, uint32_t value);

    // Regions on, with the node keys 64, 66 and 68 naming their headers.
    void enableRegions()
    {
        withRegions = true;
        setValue(64, regions[1].header);
        setValue(66, regions[0].header);
        setValue(68, regions[2].header);
    }

    std::vector<uint8_t> build() const;

    // The CRC-16 of the layout, bit by bit: register 0xFFFF, polynomial
    // 0x8005, MSB first, each data byte followed by a zero byte.
    static uint16_t crc(const uint8_t* data, std::size_t length);

    static void putU16(std::vector<uint8_t>& image, uint32_t offset, uint32_t value);
    static void putU32(std::vector<uint8_t>& image, uint32_t offset, uint32_t value);
};

} // namespace nTestSupport

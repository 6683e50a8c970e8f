#pragma once
// The CRC-16 of the board EEPROM's structures: register 0xFFFF at the start,
// polynomial 0x8005, most significant bit first, no final XOR. Every data byte
// is followed by a zero step, so the result is the plain CRC of
// b0, 0x00, b1, 0x00, ...; it is stored least significant byte first.

#include <array>
#include <cstddef>
#include <cstdint>

namespace nQVMERLP100 {

inline constexpr uint16_t kCRC16Initial = 0xFFFF;

constexpr std::array<uint16_t, 256> makeCRC16Table()
{
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i << 8;
        for (int bit = 0; bit < 8; ++bit) value = (value & 0x8000) ? ((value << 1) ^ 0x8005) : (value << 1);
        table[i] = static_cast<uint16_t>(value);
    }
    return table;
}

inline constexpr std::array<uint16_t, 256> kCRC16Table = makeCRC16Table();

// One table step with the input byte.
constexpr uint16_t crc16Step(uint16_t crc, uint8_t input)
{
    return static_cast<uint16_t>((crc << 8) ^ kCRC16Table[((crc >> 8) ^ input) & 0xFF]);
}

// One data byte: the byte, then a zero.
constexpr uint16_t crc16Byte(uint16_t crc, uint8_t data) { return crc16Step(crc16Step(crc, data), 0); }

// Over length bytes from data, starting from the initial register.
uint16_t crc16(const uint8_t* data, std::size_t length);

} // namespace nQVMERLP100

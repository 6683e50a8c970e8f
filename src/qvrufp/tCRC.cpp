/*
 * Computes a 16-bit CRC by folding each byte into kCRC16Initial through crc16Byte.
 */
#include "qvrufp/tCRC.h"

namespace nQVMERLP100 {

uint16_t crc16(const uint8_t* data, std::size_t length)
{
    uint16_t crc = kCRC16Initial;
    for (std::size_t i = 0; i < length; ++i) crc = crc16Byte(crc, data[i]);
    return crc;
}

} // namespace nQVMERLP100

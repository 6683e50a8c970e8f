#pragma once
// The settings that the input timing engine's helper applies when it
// configures, loads and arms the engine. A plain record owned by its user; the
// helper reads it and keeps no pointer to it. Load values are counts: the
// helper writes each one less one.

#include <cstdint>

namespace nQVVOR3100 {

class tInTimerConfiguration {
public:
    tInTimerConfiguration() = default;
    ~tInTimerConfiguration() = default;

    uint32_t si2LoadA = 0;
    uint32_t si2LoadB = 0;
    // Above 1 (with divEnable 1) loads DIV Load A with divisor - 1.
    uint16_t divisor = 1;
    uint32_t spare1 = 0;
    uint32_t spare2 = 0;
    uint32_t divEnable = 0;
    uint32_t mode2Bit7 = 1;
    uint32_t siEnable = 0;
    uint32_t si2Enable = 0;
    uint32_t scLoadA = 0;
    // 0 sets Mode 1 bit 16, anything else clears it.
    uint32_t mode1Bit16Off = 0;
    uint32_t siLoadA = 0;
    uint32_t siLoadB = 0;
    uint32_t mode1Bits22_26 = 0;
    uint32_t mode1Bit20 = 0;
    uint32_t si2Mode2Bit27 = 0;
    // Loaded only when modeSelect is 1.
    uint32_t scLoadB = 0;
    uint32_t mode2Bits20_21 = 0;
    uint32_t mode2Bit18 = 0;
    uint32_t mode2Bit17 = 1;
    uint32_t mode2Bit19 = 0;
    uint32_t mode1Bit14 = 0;
    // 1, 2 or anything else: picks Mode 1 bits 1, 2, 13, 17 and 4-6 and whether
    // SC Load B is loaded.
    uint32_t modeSelect = 2;
};

} // namespace nQVVOR3100

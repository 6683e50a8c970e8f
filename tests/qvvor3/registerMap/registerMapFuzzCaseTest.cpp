// The fuzz target's entry over a fixed set of inputs for every map: handles
// aimed at the map's ids (and just past them) with field numbers and values
// at the edges, the same records with bytes flipped, and plain noise. A
// broken rule aborts the run.

#include "support/registerMapFuzzCase.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using nTestSupport::registerMapFuzzMapCount;
using nTestSupport::registerMapFuzzRegisterCount;
using nTestSupport::runRegisterMapFuzzCase;

// Appends value low byte first, so 0x12345678 goes in as the bytes 78 56 34 12.
void put32(std::vector<uint8_t>& input, uint32_t value)
{
    for (int i = 0; i < 4; ++i) input.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t handleOf(uint32_t id, uint32_t field)
{
    // Packs a handle from the id's low 25 bits, field bits 0-4 in bits 27-31, field bit 5 in bit
    // 26 and field bit 6 in bit 25. For example, handleOf(1, 33) is 0x0C000001. An id wider than
    // 25 bits loses its top bits.
    return (id & 0x1FFFFFF) | ((field & 31) << 27) | (((field >> 5) & 1) << 26) | (((field >> 6) & 1) << 25);
}

std::vector<uint8_t> aimedInput(uint32_t map, std::mt19937& random, int records)
{
    static const uint32_t kFields[] = {0, 1, 2, 3, 4, 5, 7, 8, 15, 16, 31, 32, 33, 63, 64, 126, 127};
    static const uint32_t kValues[] = {0, 1, 2, 3, 0x7F, 0xFF, 0x100, 0xFFFF, 0x10000, 0x7FFFFFFF, 0xFFFFFFFF};
    const uint32_t registers = registerMapFuzzRegisterCount(map);
    // The first byte names the map. Each record after it is ten bytes: a random byte, the handle,
    // the value and another random byte.
    std::vector<uint8_t> input{static_cast<uint8_t>(map)};
    for (int r = 0; r < records; ++r) {
        input.push_back(static_cast<uint8_t>(random()));
        // Ids run from 0 to registers + 1, so the last two land just past the map. One record in
        // sixteen takes a full random id instead.
        uint32_t id = random() % (registers + 2);
        if (random() % 16 == 0) id = random();
        // One field in four is any of 0-127; the rest come from the edge list above.
        const uint32_t field = random() % 4 == 0 ? random() % 128 : kFields[random() % std::size(kFields)];
        put32(input, handleOf(id, field));
        put32(input, random() % 3 == 0 ? static_cast<uint32_t>(random()) : kValues[random() % std::size(kValues)]);
        input.push_back(static_cast<uint8_t>(random()));
    }
    return input;
}

TEST(RegisterMapFuzzCase, AimedHandlesOnEveryMap)
{
    // A fixed seed makes each run feed the same inputs.
    std::mt19937 random(26);
    for (uint32_t map = 0; map < registerMapFuzzMapCount(); ++map) {
        for (int round = 0; round < 12; ++round) {
            // Each input is 1 + 40 * 10 = 401 bytes.
            const std::vector<uint8_t> input = aimedInput(map, random, 40);
            runRegisterMapFuzzCase(input.data(), input.size());
        }
    }
}

TEST(RegisterMapFuzzCase, MutatedAndNoiseInputs)
{
    std::mt19937 random(27);
    for (uint32_t map = 0; map < registerMapFuzzMapCount(); ++map) {
        for (int round = 0; round < 6; ++round) {
            std::vector<uint8_t> input = aimedInput(map, random, 30);
            const int flips = 1 + static_cast<int>(random() % 12);
            // Each flip toggles one bit at index 1 or later, so the map byte never changes.
            for (int f = 0; f < flips; ++f) input[1 + random() % (input.size() - 1)] ^= static_cast<uint8_t>(1u << (random() % 8));
            runRegisterMapFuzzCase(input.data(), input.size());
        }
        std::vector<uint8_t> noise{static_cast<uint8_t>(map)};
        for (int i = 0; i < 301; ++i) noise.push_back(static_cast<uint8_t>(random()));
        runRegisterMapFuzzCase(noise.data(), noise.size());
    }
    // An empty input and a three-byte one are both shorter than a single aimed record.
    runRegisterMapFuzzCase(nullptr, 0);
    const uint8_t shortest[] = {3, 1, 2};
    runRegisterMapFuzzCase(shortest, sizeof shortest);
}

} // namespace

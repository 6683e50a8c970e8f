// The fuzz target's entry over a fixed set of images: generated ones with
// random but CRC-correct nodes (so the lookups behind the checks are reached),
// byte-mutated good images, and plain noise. A broken rule aborts the run.

#include "support/eepromImageFuzzCase.h"
#include "support/tEEPROMImageBuilder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using nTestSupport::runEEPROMImageFuzzCase;
using nTestSupport::tEEPROMImageBuilder;

// Returns an edge value about one time in three, otherwise any offset below 0x800.
uint32_t pickOffset(std::mt19937& random)
{
    // Offsets at and just past a 0x800-byte image, and near 0xFFFFFFFF, where adding a small size
    // wraps.
    static const uint32_t kEdges[] = {0, 4, 0x7F8, 0x7FA, 0x7FE, 0x7FF, 0x800, 0xFFFF, 0xFFFFFFFA, 0xFFFFFFFF};
    if (random() % 3 == 0) return kEdges[random() % std::size(kEdges)];
    return random() % 0x800;
}

// Works on a copy, so the input given to the fuzz entry is the image plus one salt byte, while the
// caller's image stays unchanged.
void run(const std::vector<uint8_t>& image, uint8_t salt)
{
    std::vector<uint8_t> input = image;
    input.push_back(salt);
    runEEPROMImageFuzzCase(input.data(), input.size());
}

TEST(EEPROMImageFuzzCase, GeneratedImagesWithValidCRCs)
{
    // A fixed seed, so each run replays the same 150 images and a failure can be reproduced.
    std::mt19937 random(20);
    for (int round = 0; round < 150; ++round) {
        tEEPROMImageBuilder builder;
        builder.format = random() % 2 == 0 ? 3 : 4;
        for (uint32_t key : {16u, 17u, 18u, 32u, 33u, 34u, 2u}) {
            // Each listed key is set, with a chance of one in four, to a picked offset.
            if (random() % 4 == 0) builder.setValue(key, pickOffset(random));
        }
        if (random() % 2 == 0) {
            builder.enableRegions();
            for (uint32_t key : {64u, 66u, 68u}) {
                if (random() % 3 == 0) builder.setValue(key, pickOffset(random));
            }
        }
        // A random 16-bit link replaces the first node's link.
        if (random() % 4 == 0) builder.nodes[0].link = static_cast<uint16_t>(random());
        if (random() % 6 == 0) builder.head0 = pickOffset(random);
        run(builder.build(), static_cast<uint8_t>(random()));
    }
}

TEST(EEPROMImageFuzzCase, MutatedGoodImages)
{
    std::mt19937 random(21);
    tEEPROMImageBuilder builder;
    builder.enableRegions();
    const std::vector<uint8_t> good = builder.build();
    for (int round = 0; round < 150; ++round) {
        std::vector<uint8_t> image = good;
        const int flips = 1 + static_cast<int>(random() % 8);
        // Overwrites 1 to 8 bytes, each chosen among the first 0x300 of the image.
        for (int i = 0; i < flips; ++i) image[random() % 0x300] = static_cast<uint8_t>(random());
        run(image, static_cast<uint8_t>(random()));
    }
}

TEST(EEPROMImageFuzzCase, NoiseShortAndEmptyInputs)
{
    std::mt19937 random(22);
    for (int round = 0; round < 10; ++round) {
        // 0x801 bytes of noise, one more than the offsets below 0x800.
        std::vector<uint8_t> image(0x801);
        for (auto& byte : image) byte = static_cast<uint8_t>(random());
        runEEPROMImageFuzzCase(image.data(), image.size());
    }
    const uint8_t few[3] = {1, 2, 3};
    runEEPROMImageFuzzCase(few, sizeof few);
    // A null pointer with size zero must also be handled without a broken rule.
    runEEPROMImageFuzzCase(nullptr, 0);
}

} // namespace

// Writes the seed corpus of the EEPROM-image fuzz target: a factory image
// (with and without CRC regions) that passes every CRC check, so the fuzzer
// starts past them, and a few images broken in one place each. Every seed is
// the image followed by the salt byte the fuzz entry reads after it.
//
// Usage: writeEEPROMSeeds DIRECTORY

#include "support/tEEPROMImageBuilder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using nTestSupport::tEEPROMImageBuilder;

bool writeSeed(const std::string& directory, const char* name, std::vector<uint8_t> image, uint8_t salt)
{
    image.push_back(salt);
    const std::string path = directory + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string directory = argv[1];

    const tEEPROMImageBuilder factory;
    tEEPROMImageBuilder withRegions;
    withRegions.enableRegions();

    tEEPROMImageBuilder nodeCRCWrong;
    nodeCRCWrong.crcXor = 0x0001;
    tEEPROMImageBuilder regionCRCWrong;
    regionCRCWrong.enableRegions();
    regionCRCWrong.regions[1].validCRC = false;
    tEEPROMImageBuilder lengthPastImage;
    lengthPastImage.overrideLength = true;
    lengthPastImage.length = 0x7FFF;
    tEEPROMImageBuilder linkLoops;
    linkLoops.nodes[0].link = static_cast<uint16_t>(linkLoops.nodes[0].offset);   // points at itself
    tEEPROMImageBuilder blockPastImage;
    blockPastImage.setValue(18, 0x7FF);

    bool ok = writeSeed(directory, "factory", factory.build(), 0)
              && writeSeed(directory, "factory-with-regions", withRegions.build(), 7)
              && writeSeed(directory, "node-crc-wrong", nodeCRCWrong.build(), 0)
              && writeSeed(directory, "region-crc-wrong", regionCRCWrong.build(), 3)
              && writeSeed(directory, "node-length-past-image", lengthPastImage.build(), 0)
              && writeSeed(directory, "node-link-loops", linkLoops.build(), 0)
              && writeSeed(directory, "level-block-past-image", blockPastImage.build(), 5);
    std::vector<uint8_t> truncated = factory.build();
    truncated.resize(0x90);
    ok = ok && writeSeed(directory, "truncated", truncated, 0);
    return ok ? 0 : 1;
}

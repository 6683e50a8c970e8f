// The fuzz target's entry over a fixed set of forms for each settings class:
// forms the classes wrote themselves from random contents, the same forms
// cut short, lengthened and with bytes flipped (above all the identifier's
// name length), and plain noise. A broken rule aborts the run.

#include "support/settingsExternalFormFuzzCase.h"

#include "nQVVNT100/tMemoryExternalizer.h"
#include "qvrufr/eeprom/tEEPROMSettings.h"
#include "qvrufr/vor3/dio/tPCIe8823ChangeDetectionSettings.h"
#include "qvrufr/vor3/tVOR3CDIOImmedDigSettings.h"
#include "qvrufr/vor3/tVOR3PCIe8823KOLImmedDigSettings.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace nTestSupport;

// Writes the settings through their own writeTo into memory and returns the bytes, so each form is
// one the class itself produces.
template <class tSettings>
std::vector<uint8_t> formOf(const tSettings& settings)
{
    nQVVNT100::tMemoryExternalizer output;
    int32_t status = 0;
    settings.writeTo(output, &status);
    EXPECT_EQ(status, 0);
    return output.bytes();
}

template <class tImmedDig>
std::vector<uint8_t> randomImmedDigForm(std::mt19937& random)
{
    tImmedDig settings;
    // Every field, the line mask and the revision get a random 32-bit value.
    for (uint32_t i = 0; i < tImmedDig::kFieldCount; ++i) settings.setField(i, static_cast<uint32_t>(random()));
    settings.setLineMask(static_cast<uint32_t>(random()));
    settings.setRevision(static_cast<uint32_t>(random()));
    return formOf(settings);
}

std::vector<uint8_t> randomEEPROMSettingsForm(std::mt19937& random)
{
    nQVMERLR100::tEEPROMSettings settings;
    nQVTRAW100::tStatus2 status;
    // The name is 0 to 39 copies of one lowercase letter, so the name length written in the form
    // changes from round to round.
    settings.getIdentifier().setName(std::string(random() % 40, static_cast<char>('a' + random() % 26)).c_str(), status);
    settings.getIdentifier().setIndex(static_cast<uint32_t>(random()));
    settings.setValue(static_cast<int32_t>(random()));
    settings.setRevision(static_cast<uint32_t>(random()));
    return formOf(settings);
}

std::vector<uint8_t> randomChangeDetectionForm(std::mt19937& random)
{
    nQVMERLR100::tPCIe8823ChangeDetectionSettings settings;
    nQVMERLR100::tChangeDetectionConfiguration& c = settings.configuration;
    // completionMode, sampleSize and finite are drawn in 0..4, 0..15 and 0..1, while the other
    // fields take any value of their width. sampleLimit joins two 32-bit draws into 64 bits.
    c.completionMode = random() % 5;
    c.waitMode = static_cast<int32_t>(random());
    c.chip0PortEnables = static_cast<uint32_t>(random());
    c.chip1PortEnables = static_cast<uint32_t>(random());
    c.chip0FunctionEnables = static_cast<uint16_t>(random());
    c.chip0PortRising = static_cast<uint32_t>(random());
    c.chip1PortFalling = static_cast<uint32_t>(random());
    c.chip1FunctionRising = static_cast<uint16_t>(random());
    c.sampleSize = random() % 16;
    c.finite = random() % 2;
    c.sampleLimit = (uint64_t{random()} << 32) | random();
    nQVTRAW100::tStatus2 status;
    settings.connections.identifier.setName(std::string(random() % 20, 'x').c_str(), status);
    settings.connections.schedulerIndex = static_cast<uint32_t>(random());
    settings.connections.streamIndex = static_cast<uint32_t>(random());
    settings.setRevision(static_cast<uint32_t>(random()));
    return formOf(settings);
}

std::vector<uint8_t> randomForm(uint8_t kind, std::mt19937& random)
{
    switch (kind) {
    case kPortLineImmedDig: return randomImmedDigForm<nQVMERLR100::tVOR3CDIOImmedDigSettings>(random);
    case kFunctionLineImmedDig: return randomImmedDigForm<nQVMERLR100::tVOR3PCIe8823KOLImmedDigSettings>(random);
    case kEEPROMSettings: return randomEEPROMSettingsForm(random);
    // Any kind not named above, kChangeDetectionSettings among them, gets a change-detection form.
    default: return randomChangeDetectionForm(random);
    }
}

void run(uint8_t kind, const std::vector<uint8_t>& form)
{
    // The first input byte picks the settings class and the rest is the form.
    std::vector<uint8_t> input{kind};
    input.insert(input.end(), form.begin(), form.end());
    runSettingsExternalFormFuzzCase(input.data(), input.size());
}

TEST(SettingsExternalFormFuzzCase, OwnFormsWholeCutAndLengthened)
{
    // A fixed seed draws the same forms on every run, so a failure repeats.
    std::mt19937 random(28);
    for (uint8_t kind = 0; kind < kSettingsFuzzClasses; ++kind) {
        for (int round = 0; round < 20; ++round) {
            const std::vector<uint8_t> form = randomForm(kind, random);
            run(kind, form);
            // Cuts at 0, 1, 4, half and one short of the whole form. For a 32-byte form the
            // prefixes are 0, 1, 4, 16 and 31 bytes.
            for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{4}, form.size() / 2, form.size() - 1}) {
                run(kind, std::vector<uint8_t>(form.begin(), form.begin() + static_cast<std::ptrdiff_t>(cut)));
            }
            std::vector<uint8_t> longer = form;
            // Nine random bytes after a whole form test trailing data.
            for (int i = 0; i < 9; ++i) longer.push_back(static_cast<uint8_t>(random()));
            run(kind, longer);
        }
    }
}

TEST(SettingsExternalFormFuzzCase, FlippedBytesAndNoise)
{
    std::mt19937 random(29);
    for (uint8_t kind = 0; kind < kSettingsFuzzClasses; ++kind) {
        for (int round = 0; round < 60; ++round) {
            std::vector<uint8_t> form = randomForm(kind, random);
            const int flips = 1 + static_cast<int>(random() % 6);
            // One to six single-bit flips at random positions. A position hit twice with the same
            // bit undoes its flip.
            for (int f = 0; f < flips; ++f) form[random() % form.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
            // An identifier's name length sits after its four GUID words: at
            // 16 in the EEPROM settings, after the 68-byte configuration in
            // the change-detection settings.
            const std::size_t lengthAt = kind == kEEPROMSettings ? 16 : kind == kChangeDetectionSettings ? 84 : 0;
            if (lengthAt != 0 && round % 4 == 0) {
                static const uint32_t kLengths[] = {0, 4096, 4097, 0x7FFFFFFF, 0xFFFFFFFF};
                const uint32_t length = kLengths[random() % std::size(kLengths)];
                // Every fourth round writes a boundary length lowest byte first, so 4097 becomes
                // 01 10 00 00.
                for (int i = 0; i < 4; ++i) form[lengthAt + i] = static_cast<uint8_t>(length >> (8 * i));
            }
            run(kind, form);
        }
        for (int round = 0; round < 10; ++round) {
            // Noise of 0 to 79 random bytes behind the kind byte, an empty body included.
            std::vector<uint8_t> noise(random() % 80);
            for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
            run(kind, noise);
        }
    }
    // A null pointer with zero size must be handled as well.
    runSettingsExternalFormFuzzCase(nullptr, 0);
}

} // namespace

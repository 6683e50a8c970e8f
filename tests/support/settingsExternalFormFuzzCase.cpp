/*
 * Reads arbitrary bytes into one of four settings classes and checks the rules its externalized
 * form must keep. Byte 0 picks the class and runClass gets the rest. A read given a status already
 * holding -1 must leave the status and the object as defaults. A read with a clean status,
 * accepted or refused, must leave a state that writes out, reads back equal and writes the same
 * bytes again. Any broken rule prints the class name and aborts.
 */
#include "support/settingsExternalFormFuzzCase.h"

#include "nQVVNT100/tMemoryExternalizer.h"
#include "qvrufr/eeprom/tEEPROMSettings.h"
#include "qvrufr/vor3/dio/tPCIe8823ChangeDetectionSettings.h"
#include "qvrufr/vor3/tVOR3CDIOImmedDigSettings.h"
#include "qvrufr/vor3/tVOR3PCIe8823KOLImmedDigSettings.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace nTestSupport {

namespace {

template <class tSettings>
[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "%s external form rule broken: %s\n", tSettings::kClassName, what);
    std::abort();
}

template <class tSettings>
bool same(const tSettings& a, const tSettings& b)
{
    return a == b;
}
// Compared part by part (its connections leave their unused index out, which
// the comparison of the forms covers).
bool same(const nQVMERLR100::tPCIe8823ChangeDetectionSettings& a, const nQVMERLR100::tPCIe8823ChangeDetectionSettings& b)
{
    return a.configuration == b.configuration && a.connections == b.connections && a.getRevision() == b.getRevision();
}

template <class tSettings>
std::vector<uint8_t> formOf(const tSettings& settings)
{
    nQVVNT100::tMemoryExternalizer output;
    int32_t status = 0;
    settings.writeTo(output, &status);
    // Every later comparison rests on these bytes, so a failed write stops the run here.
    if (status < 0) broken<tSettings>("an object could not write itself");
    return output.bytes();
}

template <class tSettings>
void readInto(tSettings& settings, const std::vector<uint8_t>& form, int32_t& status)
{
    nQVVNT100::tMemoryExternalizer input;
    // Loading the bytes reports into its own status, so the caller's status changes only through
    // readFrom.
    int32_t filling = 0;
    input.writeBytes(form.data(), form.size(), &filling);
    settings.readFrom(input, &status);
}

template <class tSettings>
void runClass(const uint8_t* data, std::size_t size)
{
    const std::vector<uint8_t> form(data, data + size);

    // A status holding an error: nothing read, nothing changed.
    {
        tSettings untouched;
        int32_t status = -1;
        readInto(untouched, form, status);
        if (status != -1) broken<tSettings>("a read changed a status that held an error");
        // Both the object and its written form are compared with a fresh default, so a change the
        // comparison misses still shows in the bytes.
        if (!same(untouched, tSettings()) || formOf(untouched) != formOf(tSettings())) broken<tSettings>("a read given a status holding an error changed the object");
    }

    tSettings settings;
    int32_t status = 0;
    // The result is not checked, because a refused read must leave a state that still round-trips.
    readInto(settings, form, status);

    // Whatever the object holds now, accepted or after a refused read, is a
    // state it can write out and read back.
    const std::vector<uint8_t> written = formOf(settings);
    tSettings copy;
    int32_t again = 0;
    readInto(copy, written, again);
    if (again < 0) broken<tSettings>("an object's own form was refused");
    if (!same(copy, settings)) broken<tSettings>("an object's own form read back to a different object");
    if (formOf(copy) != written) broken<tSettings>("the form changed on a second round");
}

} // namespace

int runSettingsExternalFormFuzzCase(const uint8_t* data, std::size_t size)
{
    // Empty input returns before data[0] is read, and size - 1 below cannot wrap.
    if (data == nullptr || size == 0) return 0;
    // For example, byte 0 of 6 gives 6 % 4 = 2, which is kEEPROMSettings; 3 falls to the default.
    switch (data[0] % kSettingsFuzzClasses) {
    case kPortLineImmedDig: runClass<nQVMERLR100::tVOR3CDIOImmedDigSettings>(data + 1, size - 1); break;
    case kFunctionLineImmedDig: runClass<nQVMERLR100::tVOR3PCIe8823KOLImmedDigSettings>(data + 1, size - 1); break;
    case kEEPROMSettings: runClass<nQVMERLR100::tEEPROMSettings>(data + 1, size - 1); break;
    default: runClass<nQVMERLR100::tPCIe8823ChangeDetectionSettings>(data + 1, size - 1); break;
    }
    return 0;
}

} // namespace nTestSupport

/*
 * Spreads the packed enable words into one byte per port, and writes or reads the whole record
 * field by field through the externalizer interfaces. readFrom consumes fields in exactly the
 * order writeTo produces them, so the two must change together.
 */
#include "qvrufr/vor3/dio/tChangeDetectionConfiguration.h"

namespace nQVMERLR100 {

void tChangeDetectionConfiguration::portEnables(uint8_t (&enables)[kPorts]) const
{
    // Bytes are taken least significant first: chip0PortEnables 0x0000FF01 gives enables[0] =
    // 0x01, enables[1] = 0xFF, and enables[2] and enables[3] = 0. Chip 1's function bytes land at
    // 6 and 7, ahead of its port bytes at 8 to 11.
    for (unsigned i = 0; i < 4; ++i) enables[i] = static_cast<uint8_t>(chip0PortEnables >> (8 * i));
    for (unsigned i = 0; i < 2; ++i) enables[4 + i] = static_cast<uint8_t>(chip0FunctionEnables >> (8 * i));
    for (unsigned i = 0; i < 2; ++i) enables[6 + i] = static_cast<uint8_t>(chip1FunctionEnables >> (8 * i));
    for (unsigned i = 0; i < 4; ++i) enables[8 + i] = static_cast<uint8_t>(chip1PortEnables >> (8 * i));
}

uint32_t tChangeDetectionConfiguration::enabledPortCount() const
{
    uint8_t enables[kPorts];
    portEnables(enables);
    uint32_t count = 0;
    // Counts nonzero bytes, not set bits: 0x0000FF01 counts two ports although it enables nine
    // lines.
    for (uint8_t enable : enables) count += enable != 0 ? 1 : 0;
    return count;
}

void tChangeDetectionConfiguration::writeTo(nQVVNT100::iOutputExternalizer& output, int32_t* status) const
{
    // Each write's width follows its field's type, so changing a field's type changes the stream
    // format.
    output.writeU32(completionMode, status);
    output.writeI32(waitMode, status);
    output.writeU32(reserved, status);
    output.writeU32(chip0PortEnables, status);
    output.writeU16(chip0FunctionEnables, status);
    output.writeU16(chip1FunctionEnables, status);
    output.writeU32(chip1PortEnables, status);
    output.writeU32(chip0PortRising, status);
    output.writeU32(chip0PortFalling, status);
    output.writeU16(chip0FunctionRising, status);
    output.writeU16(chip0FunctionFalling, status);
    output.writeU32(chip1PortRising, status);
    output.writeU32(chip1PortFalling, status);
    output.writeU16(chip1FunctionRising, status);
    output.writeU16(chip1FunctionFalling, status);
    output.writeU32(sampleSize, status);
    output.writeU32(finite, status);
    output.writeU64(sampleLimit, status);
    output.writeU32(doneNotificationDisabled, status);
}

void tChangeDetectionConfiguration::readFrom(nQVVNT100::iInputExternalizer& input, int32_t* status)
{
    // Read into a copy: a record cut short changes nothing.
    tChangeDetectionConfiguration read;
    read.completionMode = input.readU32(status);
    read.waitMode = input.readI32(status);
    read.reserved = input.readU32(status);
    read.chip0PortEnables = input.readU32(status);
    read.chip0FunctionEnables = input.readU16(status);
    read.chip1FunctionEnables = input.readU16(status);
    read.chip1PortEnables = input.readU32(status);
    read.chip0PortRising = input.readU32(status);
    read.chip0PortFalling = input.readU32(status);
    read.chip0FunctionRising = input.readU16(status);
    read.chip0FunctionFalling = input.readU16(status);
    read.chip1PortRising = input.readU32(status);
    read.chip1PortFalling = input.readU32(status);
    read.chip1FunctionRising = input.readU16(status);
    read.chip1FunctionFalling = input.readU16(status);
    read.sampleSize = input.readU32(status);
    read.finite = input.readU32(status);
    read.sampleLimit = input.readU64(status);
    read.doneNotificationDisabled = input.readU32(status);
    // Every read gets the same status, so one failure leaves *status negative and the copy is
    // dropped. With a null status the copy is always taken.
    if (status == nullptr || *status >= 0) *this = read;
}

} // namespace nQVMERLR100

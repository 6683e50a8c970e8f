/*
 * Gives the connection record value semantics: copies go through copyFrom, which copies the
 * identifier with its own copyFrom call. readFrom and writeTo use the same field order, identifier
 * first, then the three indexes.
 */
#pragma once
// Whom a change-detection supervisor connects to: its identifier and three
// connection indexes (the scheduler-action supervisor, one the board driver
// does not use, the stream supervisor); 0xFFFFFFFF connects nothing.

#include "nQVPLM100/tGeneralIdentifier.h"
#include "nQVVNT100/iInputExternalizer.h"
#include "nQVVNT100/iOutputExternalizer.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLR100 {

class tChangeDetectionConnections {
public:
    static constexpr uint32_t kNoConnection = 0xFFFFFFFF;

    tChangeDetectionConnections() = default;
    tChangeDetectionConnections(const tChangeDetectionConnections& other) { copyFrom(other); }
    tChangeDetectionConnections& operator=(const tChangeDetectionConnections& other)
    {
        if (&other != this) copyFrom(other);
        return *this;
    }

    // Identifier, first and third index.
    bool operator==(const tChangeDetectionConnections& other) const
    {
        // Because the unused index is left out, two records that differ only there compare equal.
        return identifier == other.identifier && schedulerIndex == other.schedulerIndex &&
               streamIndex == other.streamIndex;
    }

    void writeTo(nQVVNT100::iOutputExternalizer& output, int32_t* status) const
    {
        identifier.writeTo(output, status);
        output.writeU32(schedulerIndex, status);
        output.writeU32(unusedIndex, status);
        output.writeU32(streamIndex, status);
    }
    void readFrom(nQVVNT100::iInputExternalizer& input, int32_t* status)
    {
        identifier.readFrom(input, status);
        const uint32_t first = input.readU32(status);
        const uint32_t second = input.readU32(status);
        const uint32_t third = input.readU32(status);
        // On a failed read the three indexes keep their old values; the identifier has already
        // been read in place by then.
        if (status != nullptr && *status < 0) return;
        schedulerIndex = first;
        unusedIndex = second;
        streamIndex = third;
    }

    nQVPLM100::tGeneralIdentifier identifier;
    // The defaults connect nothing, so a default-built record makes connect skip both lookups.
    uint32_t schedulerIndex = kNoConnection;
    uint32_t unusedIndex = kNoConnection;
    uint32_t streamIndex = kNoConnection;

private:
    void copyFrom(const tChangeDetectionConnections& other)
    {
        // The identifier copy's status stays local and is dropped, so a failed copy is not
        // reported here; the supervisor's setSettings compares identifiers afterwards to catch it.
        nQVTRAW100::tStatus2 copy;
        identifier.copyFrom(other.identifier, copy);
        schedulerIndex = other.schedulerIndex;
        unusedIndex = other.unusedIndex;
        streamIndex = other.streamIndex;
    }
};

} // namespace nQVMERLR100

/*
 * Keeps a device GUID, an owned heap copy of a name and an index, and converts them to and from an
 * externalized form. Every name change goes through setName, which allocates the new copy before
 * it frees the old one, so a failed allocation leaves the identifier unchanged. readFrom reads
 * into locals and assigns the fields only when the whole read and the name copy succeed.
 */
#include "nQVPLM100/tGeneralIdentifier.h"

#include "platformLayer/memoryAllocator.h"

#include <cstring>

namespace nQVPLM100 {

tGeneralIdentifier::tGeneralIdentifier(const nQVVNT100::tGUID& deviceGUID, const char* name, uint32_t index,
                                       nQVTRAW100::tStatus2& status)
    : deviceGUID_(deviceGUID), index_(index)
{
    // On a fatal status no name is allocated, and getName then answers with an empty string.
    setName(name, status);
}

tGeneralIdentifier::~tGeneralIdentifier() { _memDelete(name_); }

void tGeneralIdentifier::setName(const char* name, nQVTRAW100::tStatus2& status)
{
    if (status.isFatal()) return;
    const std::size_t length = name != nullptr ? std::strlen(name) : 0;
    int32_t allocation = 0;
    // One byte more for the terminator, so a null or empty name still gets a one-byte copy.
    auto* copy = static_cast<char*>(_memNewUsingCRT(length + 1, 0, &allocation));
    if (copy == nullptr) {
        status.setCode(-50352, "qvplm", "tStringIdentifier", 129);
        return;
    }
    if (length != 0) std::memcpy(copy, name, length);
    copy[length] = '\0';
    _memDelete(name_);
    name_ = copy;
}

void tGeneralIdentifier::copyFrom(const tGeneralIdentifier& other, nQVTRAW100::tStatus2& status)
{
    // Copying onto itself returns at once and leaves the status and fields as they were.
    if (status.isFatal() || &other == this) return;
    setName(other.getName(), status);
    if (status.isFatal()) return;
    deviceGUID_ = other.deviceGUID_;
    index_ = other.index_;
}

bool tGeneralIdentifier::operator==(const tGeneralIdentifier& other) const
{
    return deviceGUID_ == other.deviceGUID_ && index_ == other.index_ && std::strcmp(getName(), other.getName()) == 0;
}

void tGeneralIdentifier::writeTo(nQVVNT100::iOutputExternalizer& output, int32_t* status) const
{
    if (status != nullptr && *status < 0) return;
    // Each 64-bit half is written high word first: a high half of 0x0011223344556677 gives
    // 0x00112233, then 0x44556677.
    output.writeU32(static_cast<uint32_t>(deviceGUID_.high() >> 32), status);
    output.writeU32(static_cast<uint32_t>(deviceGUID_.high()), status);
    output.writeU32(static_cast<uint32_t>(deviceGUID_.low() >> 32), status);
    output.writeU32(static_cast<uint32_t>(deviceGUID_.low()), status);
    const uint32_t length = static_cast<uint32_t>(std::strlen(getName()));
    output.writeU32(length, status);
    output.writeBytes(getName(), length, status);
    output.writeU32(index_, status);
}

void tGeneralIdentifier::readFrom(nQVVNT100::iInputExternalizer& input, int32_t* status)
{
    if (status != nullptr && *status < 0) return;
    int32_t local = 0;
    uint64_t words[4] = {};
    for (uint64_t& word : words) word = input.readU32(&local);
    const uint32_t length = input.readU32(&local);
    // A length the input cannot hold is refused before anything is allocated.
    constexpr uint32_t kLongestName = 4096;
    if (local >= 0 && length > kLongestName) local = -50007;
    // Zeroed and one byte longer than the longest name, so any name of up to 4096 bytes read into
    // it stays terminated.
    char name[kLongestName + 1] = {};
    if (local >= 0) input.readBytes(name, length, &local);
    const uint32_t index = input.readU32(&local);
    if (local >= 0) {
        nQVTRAW100::tStatus2 copy;
        setName(name, copy);
        local = copy.code;
    }
    if (local < 0) {
        if (status != nullptr && *status >= 0) *status = local;
        return;
    }
    deviceGUID_ = nQVVNT100::tGUID((words[0] << 32) | words[1], (words[2] << 32) | words[3]);
    index_ = index;
}

} // namespace nQVPLM100

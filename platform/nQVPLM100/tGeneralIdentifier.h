#pragma once
// An identifier of one resource of a device: the device's GUID, a name and an
// index. Name and index may be changed between registrations.

#include "nQVPLM100/iIdentifier.h"
#include "nQVVNT100/iInputExternalizer.h"
#include "nQVVNT100/iOutputExternalizer.h"
#include "qvtraw/tStatus2.h"

namespace nQVPLM100 {

class tGeneralIdentifier final : public iIdentifier {
public:
    tGeneralIdentifier(const nQVVNT100::tGUID& deviceGUID, const char* name, uint32_t index,
                       nQVTRAW100::tStatus2& status);
    // No device, an empty name, index 0: what a settings object starts with.
    tGeneralIdentifier() = default;
    ~tGeneralIdentifier() override;
    tGeneralIdentifier(const tGeneralIdentifier&) = delete;
    tGeneralIdentifier& operator=(const tGeneralIdentifier&) = delete;

    // Copies the name; -50352 when the copy cannot be allocated (the old name stays).
    void setName(const char* name, nQVTRAW100::tStatus2& status);
    void setIndex(uint32_t index) { index_ = index; }
    // Takes the other's device, name and index; on a failed name copy only
    // the status changes.
    void copyFrom(const tGeneralIdentifier& other, nQVTRAW100::tStatus2& status);
    bool operator==(const tGeneralIdentifier& other) const;

    // Externalized form: the GUID as four 32-bit words, the name's length and
    // bytes, the index. Nothing on an error status.
    void writeTo(nQVVNT100::iOutputExternalizer& output, int32_t* status) const;
    void readFrom(nQVVNT100::iInputExternalizer& input, int32_t* status);

    const nQVVNT100::tGUID& getDeviceGUID() const override { return deviceGUID_; }
    const char* getName() const override { return name_ != nullptr ? name_ : ""; }
    uint32_t getIndex() const override { return index_; }

private:
    nQVVNT100::tGUID deviceGUID_;
    char* name_ = nullptr;
    uint32_t index_ = 0;
};

} // namespace nQVPLM100

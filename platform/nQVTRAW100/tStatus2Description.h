#pragma once
// Base of the status descriptions that travel with a recorded code: typed
// values (reportables) under numeric keys. addReportable keeps a copy of the
// reportable it is given, and the status library copies the description it
// is given; the caller keeps and destroys its own.

#include "nQVTRAW100/iStatus2Description.h"
#include "nQVVNT100/iCloneableExternalizable.h"
#include "nQVVNT100/tObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nQVTRAW100 {

class iVariantReportable;
class tStatus2;

class tStatus2Description : public virtual iStatus2Description,
                            public virtual nQVVNT100::iCloneableExternalizable,
                            public virtual nQVVNT100::iCloneable,
                            public virtual nQVVNT100::iExternalizable,
                            public virtual nQVVNT100::tObject {
public:
    tStatus2Description() = default;
    // Holds its own copies of the other's reportables.
    tStatus2Description(const tStatus2Description& other);
    tStatus2Description& operator=(const tStatus2Description&) = delete;
    ~tStatus2Description() override;

    // Attaches a copy of the reportable under the key, also when the status
    // already holds an error (a description whose building failed still
    // shows what it has). A copy that fails adds its code to the status.
    void addReportable(int32_t key, const iVariantReportable& reportable, tStatus2& status);

    std::size_t getReportableCount() const { return entries_.size(); }
    int32_t getReportableKey(std::size_t index) const { return entries_.at(index).key; }
    iVariantReportable* getReportable(std::size_t index) const { return entries_.at(index).reportable; }
    // The first reportable under the key, or null.
    iVariantReportable* findReportable(int32_t key) const;

    // A copy owned by the caller (the library keeps it with a status), or
    // null when the copy could not be made.
    virtual tStatus2Description* copyDescription() const;

    nQVVNT100::tObject* ___VNTGetTObject() override { return this; }

private:
    struct tEntry {
        int32_t key;
        iVariantReportable* reportable;   // owned copy
    };
    std::vector<tEntry> entries_;
};

// Told by a description that it cleared its own status.
void statusCleared(const tStatus2Description& description, const tStatus2& status);

} // namespace nQVTRAW100

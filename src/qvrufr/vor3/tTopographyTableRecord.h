#pragma once
// One of the board's shared topography tables: module data that keeps the
// decoded table from its first user's acquire to its last user's release.
// Acquire and release run under the record's lock, so the table is built
// once and freed once whatever threads its users run on.
//
// The creation status is the outcome of opening the lock at load; every later
// acquire and release reports it. The first table keeps it as a plain code,
// the second as a status object.

#include "qvnubr/exitList.h"
#include "nQVTSK210/iTopography.h"
#include "platformLayer/iSync.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tReportSite.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>
#include <type_traits>

namespace nQVMERLR100 {

template <typename tCreationStatus>
class tTopographyTableRecord {
    static_assert(std::is_same_v<tCreationStatus, int32_t> || std::is_same_v<tCreationStatus, nQVTRAW100::tStatus2>);

public:
    // Builds the decoded table; the helper owns it until the matching free.
    using tBuild = nQVTSK210::tTopographyTable (*)(void** helper, nQVTRAW100::tStatus2& status);
    using tFree = void (*)(nQVTSK210::tTopographyTable* table, void** helper, nQVTRAW100::tStatus2& status);

    tTopographyTableRecord(tBuild build, tFree free) : build_(build), free_(free) {}
    tTopographyTableRecord(const tTopographyTableRecord&) = delete;
    tTopographyTableRecord& operator=(const tTopographyTableRecord&) = delete;

    // Load: opens the lock and queues close on the module's exit list. When
    // close cannot be queued the lock is closed at once and the record
    // refuses every use: a lock left open after unload would be lost.
    void open()
    {
        clearCreationStatus();
        count_ = 0;
        table_ = nullptr;
        helper_ = nullptr;
        const iSync::tParam plainLock{1, 0, 0, 0, 0};
        lock_ = syncOpen(plainLock, creationCode());
        if (lock_ == nullptr && *creationCode() >= 0) *creationCode() = nQVTRAW100::kPlatformFailure;
        if (nQVNUBR100::registerExitHandler(&tTopographyTableRecord::closeRecord, this, &nQVNUBR100::gModuleExitList) != 0) {
            closeRecord(this);
            *creationCode() = nQVTRAW100::kPlatformFailure;
        }
        // A record without its lock would refuse every use: the module must not load so.
        if (*creationCode() < 0) nQVNUBR100::noteLoadFailure(*creationCode());
    }

    // Unload: closes the lock and frees a table that users still hold.
    void close()
    {
        if (lock_ != nullptr) {
            syncClose(lock_, nullptr);
            lock_ = nullptr;
        }
        if (count_ != 0) {
            nQVTRAW100::tStatus2 scratch;
            free_(&table_, &helper_, scratch);
            count_ = 0;
        }
    }

    // The first acquire builds the table. A build that fails leaves the count
    // as it was and hands no table out.
    void acquire(nQVTRAW100::tStatus2& status)
    {
        if (!enter(status)) return;
        if (count_ == 0) {
            nQVTSK210::tTopographyTable table = build_(&helper_, status);
            if (table == nullptr || status.isFatal()) {
                if (table != nullptr) {
                    nQVTRAW100::tStatus2 scratch;
                    free_(&table, &helper_, scratch);
                }
                helper_ = nullptr;
                reportAt(status, nQVTRAW100::kPlatformFailure, kSites.noTable);
                lock_->release(0);
                return;
            }
            table_ = table;
        }
        ++count_;
        lock_->release(0);
    }

    // The last release frees the table. A release that no acquire matches is
    // refused and changes nothing.
    void release(nQVTRAW100::tStatus2& status)
    {
        if (!enter(status)) return;
        if (count_ == 0) {
            reportAt(status, nQVTRAW100::kNotApplicable, kSites.releaseWithoutAcquire);
        } else if (--count_ == 0) {
            free_(&table_, &helper_, status);
            table_ = nullptr;
            helper_ = nullptr;
        }
        lock_->release(0);
    }

    // The decoded table; valid between an acquire and its release.
    nQVTSK210::tTopographyTable getTable() const { return table_; }
    int64_t referenceCount()
    {
        if (lock_ == nullptr || lock_->acquire(iSync::kWaitForever) == 0) return count_;
        const int64_t count = count_;
        lock_->release(0);
        return count;
    }

private:
    static constexpr const char* kSource = "qvrufr/vor3/tTopographyTableRecord";
    struct tSites {
        nQVTRAW100::tReportSite creation{kSource, 64};
        nQVTRAW100::tReportSite noLock{kSource, 70};
        nQVTRAW100::tReportSite noTable{kSource, 86};
        nQVTRAW100::tReportSite releaseWithoutAcquire{kSource, 101};
    };
    static constexpr tSites kSites{};

    static void closeRecord(void* record) { static_cast<tTopographyTableRecord*>(record)->close(); }

    int32_t* creationCode()
    {
        if constexpr (std::is_same_v<tCreationStatus, int32_t>) {
            return &creation_;
        } else {
            return &creation_.code;
        }
    }
    void clearCreationStatus()
    {
        if constexpr (std::is_same_v<tCreationStatus, int32_t>) {
            creation_ = 0;
        } else {
            creation_.clear();
        }
    }
    void mergeCreationStatus(nQVTRAW100::tStatus2& status)
    {
        if constexpr (std::is_same_v<tCreationStatus, int32_t>) {
            if (creation_ != 0) reportAt(status, creation_, kSites.creation);
        } else {
            status.assign(creation_);
        }
    }

    // The common start of acquire and release: the creation status merged,
    // the lock taken. False, with the lock not held, when the caller must stop.
    bool enter(nQVTRAW100::tStatus2& status)
    {
        if (status.isFatal()) return false;
        mergeCreationStatus(status);
        if (status.isFatal()) return false;
        if (lock_ == nullptr || lock_->acquire(iSync::kWaitForever) == 0) {
            reportAt(status, nQVTRAW100::kPlatformFailure, kSites.noLock);
            return false;
        }
        return true;
    }

    tCreationStatus creation_{};
    iSync* lock_ = nullptr;
    nQVTSK210::tTopographyTable table_ = nullptr;
    void* helper_ = nullptr;
    int64_t count_ = 0;
    const tBuild build_;
    const tFree free_;
};

} // namespace nQVMERLR100

#pragma once
// One table of named unsigned driver parameters. A read of a name not yet in
// the table, or a read that asks for a refresh, asks the provider; the
// answer, or the reader's default when the provider has none, is cached.
//
// set and get may come from any thread at passive level. A recursive lock
// (kernel mutex, owner, depth) serialises them and lets a provider call back
// into the table on the same thread. When the kernel mutex could not be
// created, every access reports -52000 and does nothing.

#include "qvmirl/quarks/containers/tBasicString.h"
#include "qvtraw/statusCodes.h"
#include "qvmirl/quarks/containers/tMap.h"
#include "qvmirl/quarks/containers/tTextLess.h"
#include "qvmirl/quarks/tStatus.h"
#include "qvnubr/iGlobalDriverParametersDataProvider.h"
#include "qvtraw/tReportSite.h"
#include "qvtraw/tStatus2.h"

#include <atomic>
#include <cstdint>

namespace nQVNUBR100 {

class tGlobalDriverParametersImpl {
public:

    // The provider is not owned.
    explicit tGlobalDriverParametersImpl(iGlobalDriverParametersDataProvider* provider);
    ~tGlobalDriverParametersImpl();
    tGlobalDriverParametersImpl(const tGlobalDriverParametersImpl&) = delete;
    tGlobalDriverParametersImpl& operator=(const tGlobalDriverParametersImpl&) = delete;

    // Stores the value under the name; -50352 when the table cannot grow.
    void set(const wchar_t* name, uint32_t value, nQVTRAW100::tStatus2& status);
    // The cached value, or (first read, or refresh) the provider's answer or
    // the default, which is then cached when the status holds no error.
    void get(const wchar_t* name, uint32_t defaultValue, uint32_t& value, nQVTRAW100::tStatus2& status,
             bool refresh, void* extra);
    // False when construction could not create the lock: every access then reports it.
    bool isUsable() const { return constructionStatus_.code >= 0; }

private:
    using tParameters = nQVMIRLS100::tMap<nQVMIRLS100::tWideString, uint32_t, nQVMIRLS100::tTextLess<wchar_t>>;

    // False when the access must not go on; otherwise the lock is held.
    bool enter(nQVTRAW100::tStatus2& status, const nQVTRAW100::tReportSite& site);
    void leave();
    void store(const wchar_t* name, uint32_t value, nQVTRAW100::tStatus2& status);

    nQVMIRLS100::tStatus constructionStatus_;
    void* mutex_ = nullptr;
    // Read without holding the mutex by the owner test; only the holder writes it.
    std::atomic<void*> owner_{nullptr};
    uint32_t depth_ = 0;
    iGlobalDriverParametersDataProvider* provider_;
    tParameters parameters_;
};

} // namespace nQVNUBR100

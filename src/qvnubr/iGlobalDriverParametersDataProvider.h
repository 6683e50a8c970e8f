#pragma once
// Where the global driver parameters come from when a name is read for the
// first time or refreshed.

#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVNUBR100 {

class iGlobalDriverParametersDataProvider {
public:
    virtual ~iGlobalDriverParametersDataProvider() = default;
    // True when it filled the value; the extra argument comes unchanged from the reader.
    virtual bool provideParameter(void* extra, const wchar_t* name, uint32_t& value,
                                  nQVTRAW100::tStatus2& status) = 0;
};

} // namespace nQVNUBR100

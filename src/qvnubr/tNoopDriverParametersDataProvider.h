#pragma once
// The provider of this module: it never provides, so every read yields its
// default unless the name was set before.

#include "qvnubr/iGlobalDriverParametersDataProvider.h"

namespace nQVNUBR100 {

class tNoopDriverParametersDataProvider : public iGlobalDriverParametersDataProvider {
public:
    bool provideParameter(void* extra, const wchar_t* name, uint32_t& value,
                          nQVTRAW100::tStatus2& status) override;
};

} // namespace nQVNUBR100

#pragma once
// The toolkit's deferred interrupt handler interface; nothing here implements or calls it.

namespace nQVNUBR100 {

class iSecondaryInterruptHandler {
public:
    virtual ~iSecondaryInterruptHandler() = default;
    virtual void handleSecondaryInterrupt() = 0;
};

} // namespace nQVNUBR100

#pragma once
// The toolkit's interrupt handler interface; nothing here implements or calls it.

namespace nQVNUBR100 {

class iInterruptHandler {
public:
    virtual ~iInterruptHandler() = default;
    virtual void handleInterrupt() = 0;
};

} // namespace nQVNUBR100

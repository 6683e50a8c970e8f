#pragma once
// The simulated board: the bridge and the two controllers behind one register
// window. Each offset has a read view (what a read returns, kept in the
// window's backing memory so 64-bit loads see it too) and a write view (what
// was last written). A plain register reads back what was written; offsets
// with behaviour of their own are given hooks by the block models.
//
// The board owns one bridge model and two controller models, built with it;
// each controller owns its block models. A test reaches a block as
// board.controller(1).digitalInput() (include tControllerModel.h) and the
// bridge as board.bridge().interrupts() (include tBridgeModel.h).

#include "nQVRSK/registerWindow.h"
#include "platformLayer/deviceTree.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace nSim {

class tBridgeModel;
class tControllerModel;

class tSimulatedBoard final : public nStandIn::iRegisterWindowDevice, public nStandIn::iBoardBackend {
public:
    enum class tVariant { pcie8823, pxie8823 };

    static constexpr uint64_t kWindowSize = 0x60000;
    static constexpr uint64_t kBridgeBase = 0x0;
    static constexpr uint64_t kControllerBase[2] = {0x20000, 0x40000};
    static constexpr uint32_t kPciDeviceId = 0xC4C4;
    static constexpr uint32_t kBridgeSignature = 0xC0107AD0;
    static constexpr unsigned kControllers = 2;
    // The offset of a controller (0 or 1) in the window; any other index stops the test.
    static uint64_t controllerBase(unsigned controller);

    explicit tSimulatedBoard(tVariant variant = tVariant::pcie8823);
    ~tSimulatedBoard() override;
    tSimulatedBoard(const tSimulatedBoard&) = delete;
    tSimulatedBoard& operator=(const tSimulatedBoard&) = delete;

    tVariant variant() const { return variant_; }
    uint32_t pciSubsystemId() const;
    const char* name() const;

    // The device-tree node (the platform device) through which the platform
    // maps this board's window and registers its interrupt.
    nStandIn::tDeviceNode& deviceNode() { return *node_; }
    unsigned char* window() { return memory_; }

    // iBoardBackend
    void* windowMemory() override { return memory_; }
    uint64_t windowSize() override { return kWindowSize; }
    uint32_t deviceFlags() override { return deviceFlags_; }
    void setDeviceFlags(uint32_t flags) { deviceFlags_ = flags; }

    // iRegisterWindowDevice: accesses from the kernel layer.
    uint32_t readRegister(uint64_t offset, unsigned widthBits) override;
    void writeRegister(uint64_t offset, unsigned widthBits, uint32_t value) override;

    // Views, for block models and tests. They do not run hooks.
    uint32_t readView(uint64_t offset, unsigned widthBits) const;
    void setReadView(uint64_t offset, unsigned widthBits, uint32_t value);
    uint32_t writeView(uint64_t offset, unsigned widthBits) const;
    bool wasWritten(uint64_t offset) const;

    // Behaviour of one offset. A write hook replaces the default read-back;
    // a read hook supplies the value a read returns.
    using tWriteHook = std::function<void(tSimulatedBoard& board, uint64_t offset, unsigned widthBits, uint32_t value)>;
    using tReadHook = std::function<uint32_t(tSimulatedBoard& board, uint64_t offset, unsigned widthBits)>;
    void onWrite(uint64_t offset, tWriteHook hook);
    void onRead(uint64_t offset, tReadHook hook);
    // A write-only register shares this offset with a read-only one: writes
    // leave the read view alone.
    void separateViews(uint64_t offset);
    // Behaviour of a run of offsets (a window onto a device behind the
    // bridge): an access that starts inside it, at an offset without hooks of
    // its own, goes to these hooks. Runs do not overlap; a new run at the
    // same start replaces the old one.
    void onRange(uint64_t offset, uint64_t size, tWriteHook write, tReadHook read);
    void removeRange(uint64_t offset);

    // Raises the bridge interrupt through the platform's bus device.
    bool raiseInterrupt();

    tBridgeModel& bridge() { return *bridge_; }
    // Controller 0 or 1; any other index stops the test.
    tControllerModel& controller(unsigned index);

    // Serialises the model; hooks run under it and may touch the views.
    std::recursive_mutex& mutex() { return mutex_; }

private:
    void storeView(unsigned char* view, uint64_t offset, unsigned widthBits, uint32_t value);
    uint32_t loadView(const unsigned char* view, uint64_t offset, unsigned widthBits) const;

    tVariant variant_;
    unsigned char* memory_;      // read view, the window's backing memory
    unsigned char* writes_;      // write view
    unsigned char* written_;     // one bit per offset that was ever written
    std::map<uint64_t, tWriteHook> writeHooks_;
    std::map<uint64_t, tReadHook> readHooks_;
    std::set<uint64_t> separate_;
    struct tRange {
        uint64_t size;
        tWriteHook write;
        tReadHook read;
    };
    std::map<uint64_t, tRange> ranges_;
    const tRange* rangeAt(uint64_t offset) const;
    uint32_t deviceFlags_ = 0;
    std::unique_ptr<nStandIn::tDeviceNode> node_;
    mutable std::recursive_mutex mutex_;
    // Built last, once the window and its hooks exist.
    std::unique_ptr<tBridgeModel> bridge_;
    std::unique_ptr<tControllerModel> controllers_[kControllers];
};

} // namespace nSim

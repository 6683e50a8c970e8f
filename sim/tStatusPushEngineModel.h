#pragma once
// The status-push engine of one controller's endpoint block: its registers
// (capabilities, on and off, table bus address, 16 group control/status and
// count registers, the 128-entry access table) and the copying it does.
//
// While the engine is on and a group is started, each push copies the
// registers the group's access-table entries name into host memory at
// table address + group x 2 x entries-per-group words: word 0 a header that
// counts the group's copies (1 for the first after the start, modulo 256),
// word 1 the engine's own word (0), the values in entry order, and a trailer
// equal to the header once the copy is whole. An entry with size code 0 ends
// the group.
//
// A start or stop command leaves the group's busy bit (bit 0 of its control
// register) set for one read; a start copies the group at once.
//
// The model stands alone: its owner passes register accesses of the endpoint
// range in (offsets within the controller's register space), gives it a way
// to read the controller's registers and to write host memory, calls push()
// when the values it copies may have changed, and serialises the calls.

#include <cstdint>
#include <functional>

namespace nSim {

class tStatusPushEngineModel {
public:
    // Reads a controller register at an offset within the controller, 16 or 32 bits wide.
    using tControllerRead = std::function<uint32_t(uint32_t offset, unsigned widthBits)>;
    // Writes one 32-bit word of host memory at a bus address.
    using tHostWrite = std::function<void(uint64_t busAddress, uint32_t value)>;

    static constexpr uint32_t kCapabilities = 0x2000;
    static constexpr uint32_t kControl = 0x2004;
    static constexpr uint32_t kTableAddress = 0x2008;
    static constexpr uint32_t kTableUpperAddress = 0x200C;
    static constexpr uint32_t kFirstGroupControl = 0x2080;
    static constexpr uint32_t kFirstGroupCount = 0x2100;
    static constexpr uint32_t kFirstAccessEntry = 0x2400;
    static constexpr unsigned kGroups = 16;
    static constexpr unsigned kAccessEntries = 128;

    tStatusPushEngineModel(tControllerRead readController, tHostWrite writeHost);

    // Whether an offset within the controller belongs to the engine.
    static bool handles(uint32_t offset);
    uint32_t readRegister(uint32_t offset, unsigned widthBits);
    void writeRegister(uint32_t offset, unsigned widthBits, uint32_t value);

    // Copies every started group once.
    void push();

    // What the capabilities register reports (11 groups of 8 entries unless set).
    void setGeometry(uint32_t groups, uint32_t entriesPerGroup);
    // Test hooks: the next copy of the group stops short, its trailer left
    // different from its header; a group whose busy bit never clears.
    void tearNextCopy(unsigned group);
    void holdBusy(unsigned group, bool hold);

    bool isOn() const { return on_; }
    bool isStarted(unsigned group) const { return group < kGroups && groups_[group].started; }
    uint64_t tableAddress() const { return (uint64_t{tableUpper_} << 32) | tableLow_; }
    uint32_t accessEntry(unsigned index) const { return index < kAccessEntries ? accessTable_[index] : 0; }
    // Copies made of the group since the model was built.
    uint32_t copies(unsigned group) const { return group < kGroups ? groups_[group].copies : 0; }

private:
    struct tGroup {
        bool started = false;
        bool busy = false;
        bool holdBusy = false;
        bool tearNext = false;
        uint32_t header = 0;
        uint32_t copies = 0;
    };

    uint32_t countedEntries(unsigned group) const;
    void copyGroup(unsigned group);
    void commandGroup(unsigned group, uint32_t value);

    tControllerRead readController_;
    tHostWrite writeHost_;
    uint32_t groupCount_ = 11;
    uint32_t entriesPerGroup_ = 8;
    bool on_ = false;
    uint32_t tableLow_ = 0;
    uint32_t tableUpper_ = 0;
    tGroup groups_[kGroups];
    uint32_t accessTable_[kAccessEntries] = {};
};

} // namespace nSim

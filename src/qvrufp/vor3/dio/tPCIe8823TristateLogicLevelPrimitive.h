#pragma once
// The logic level of each of the board's twelve 8-line ports: kept in the
// board EEPROM and applied through the static-control bytes of the two
// controllers' analog-input blocks, whose converter configuration carries the
// levels once committed.
//
// Port order: ports 0-3 the first controller's port lines, 4-5 its function
// lines, 6-7 the second controller's function lines, 8-11 its port lines.
// Ports 0-5 sit in static-control bytes 2-7 of the first controller, ports
// 6-11 in those of the second.

#include "nQVYSK000/iTristateLogicLevelPrimitive.h"
#include "qvrufp/eeprom/tEEPROM.h"
#include "qvrufr/vor3/tBoardDescriptor.h"
#include "qvtraw/tStatus2.h"
#include "qvvor3/tAI.h"
#include "qvvor3/tHollinVOR3Bus.h"

#include <cstdint>

namespace nQVMERLP100 {

class tPCIe8823TristateLogicLevelPrimitive final : public nQVYSK000::iTristateLogicLevelPrimitive {
public:
    static constexpr uint32_t kMaxPorts = 12;

    // The blocks are the bus's analog-input blocks, one per controller in
    // controller order; none of the objects is owned.
    tPCIe8823TristateLogicLevelPrimitive(tEEPROM* eeprom, const nQVMERLR100::tBoardDescriptor* row,
                                         nQVVOR3100::tAI* const* aiBlocks, uint32_t aiBlockCount,
                                         uint32_t portCount, nQVTRAW100::tStatus2& status);
    // The same with the blocks of chips 0 and 1 taken from the bus.
    tPCIe8823TristateLogicLevelPrimitive(tEEPROM* eeprom, const nQVMERLR100::tBoardDescriptor* row,
                                         nQVVOR3100::tHollinVOR3Bus* bus, uint32_t portCount,
                                         nQVTRAW100::tStatus2& status);
    ~tPCIe8823TristateLogicLevelPrimitive() override = default;
    tPCIe8823TristateLogicLevelPrimitive(const tPCIe8823TristateLogicLevelPrimitive&) = delete;
    tPCIe8823TristateLogicLevelPrimitive& operator=(const tPCIe8823TristateLogicLevelPrimitive&) = delete;

    void configure(const nQVYSK000::tLogicLevelRecord* records, uint32_t count,
                   nQVTRAW100::tStatus2& status) override;
    void setLevels(const nQVYSK000::tLogicLevelRecord* records, uint32_t count,
                   nQVTRAW100::tStatus2& status) override;
    // The array stays the primitive's; callers are serialised by its pool.
    const uint32_t* getLevels(uint32_t* count, nQVTRAW100::tStatus2& status) override;
    void applyLevels(const nQVYSK000::tLogicLevelRecord* records, uint32_t count,
                     nQVTRAW100::tStatus2& status) override;
    void commit(nQVTRAW100::tStatus2& status) override;

private:
    // Records beyond the ports, or a level wider than the byte that stores
    // it, are refused before anything is touched.
    bool acceptable(const nQVYSK000::tLogicLevelRecord* records, uint32_t count,
                    nQVTRAW100::tStatus2& status) const;

    uint32_t levels_[kMaxPorts] = {};
    uint32_t portCount_;
    tEEPROM* eeprom_;
    [[maybe_unused]] const nQVMERLR100::tBoardDescriptor* row_;
    nQVVOR3100::tAI* firstAI_ = nullptr;
    nQVVOR3100::tAI* secondAI_ = nullptr;
};

} // namespace nQVMERLP100

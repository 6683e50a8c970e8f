#pragma once
// The power-up direction and output value of every line of the board's
// twelve ports, kept in the board EEPROM: per port one byte of lines that are
// outputs at power-up and one byte of their values. Reported as port records
// of {valid, input mask, output values}, the form the static digital
// delegators take for their initial state.

#include "nQVYSK000/iProgPowerupPrim.h"
#include "qvrufp/eeprom/tEEPROM.h"
#include "qvrufr/vor3/tBoardDescriptor.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLR100 {

class tPCIe8823ProgPowerupPrimitive final : public nQVYSK000::iProgPowerupPrim {
public:
    static constexpr uint32_t kMaxPorts = 12;
    // Power-up field kinds: lines that are outputs, and their values.
    static constexpr int kOutputLinesKind = 0;
    static constexpr int kOutputValuesKind = 2;

    // Neither the EEPROM nor the row is owned.
    tPCIe8823ProgPowerupPrimitive(nQVMERLP100::tEEPROM* eeprom, const tBoardDescriptor* row, uint32_t portCount);
    ~tPCIe8823ProgPowerupPrimitive() override = default;
    tPCIe8823ProgPowerupPrimitive(const tPCIe8823ProgPowerupPrimitive&) = delete;
    tPCIe8823ProgPowerupPrimitive& operator=(const tPCIe8823ProgPowerupPrimitive&) = delete;

    void setPowerupStates(const nQVYSK000::tPowerupPortRecord* records, uint32_t count,
                          nQVTRAW100::tStatus2& status) override;
    // The array stays the primitive's; callers are serialised by its pool.
    const nQVYSK000::tPowerupPortRecord* getPowerupStates(uint32_t* count, nQVTRAW100::tStatus2& status) override;
    uint32_t getLinesInPort(uint32_t port, nQVTRAW100::tStatus2& status) override;

private:
    nQVYSK000::tPowerupPortRecord records_[kMaxPorts] = {};
    uint32_t portCount_;
    nQVMERLP100::tEEPROM* eeprom_;
    const tBoardDescriptor* row_;
};

} // namespace nQVMERLR100

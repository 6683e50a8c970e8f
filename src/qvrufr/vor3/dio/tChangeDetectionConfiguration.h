#pragma once
// What a change-detection acquisition is: the 8-line ports in the sample, the
// edges that count as a change on each line, how a reader waits, the bytes
// per sample and when a finite acquisition ends. The fields are in the order
// they are written out.

#include "nQVVNT100/iInputExternalizer.h"
#include "nQVVNT100/iOutputExternalizer.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>

namespace nQVMERLR100 {

class tChangeDetectionConfiguration {
public:
    static constexpr uint32_t kFinishStreamAtStop = 2;
    static constexpr uint32_t kSignalDoneAtStop = 3;
    static constexpr uint32_t kPorts = 12;

    bool operator==(const tChangeDetectionConfiguration& other) const = default;
    // Every record is accepted as it is.
    void validate(nQVTRAW100::tStatus2& status) const { (void)status; }

    // The 12 port-enable bytes in line order.
    void portEnables(uint8_t (&enables)[kPorts]) const;
    // The number of ports in a sample.
    uint32_t enabledPortCount() const;

    void writeTo(nQVVNT100::iOutputExternalizer& output, int32_t* status) const;
    void readFrom(nQVVNT100::iInputExternalizer& input, int32_t* status);

    uint32_t completionMode = kSignalDoneAtStop;
    int32_t waitMode = 0;
    uint32_t reserved = 0;
    uint32_t chip0PortEnables = 0;
    uint16_t chip0FunctionEnables = 0;
    uint16_t chip1FunctionEnables = 0;
    uint32_t chip1PortEnables = 0;
    uint32_t chip0PortRising = 0;
    uint32_t chip0PortFalling = 0;
    uint16_t chip0FunctionRising = 0;
    uint16_t chip0FunctionFalling = 0;
    uint32_t chip1PortRising = 0;
    uint32_t chip1PortFalling = 0;
    uint16_t chip1FunctionRising = 0;
    uint16_t chip1FunctionFalling = 0;
    uint32_t sampleSize = 0;
    uint32_t finite = 0;
    uint64_t sampleLimit = 0;
    uint32_t doneNotificationDisabled = 0;
};

} // namespace nQVMERLR100

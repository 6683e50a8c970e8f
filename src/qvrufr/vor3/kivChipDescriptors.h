#pragma once
// The two controller chips of a board, as the device object hands them to the
// bus object: the first controller's record, then the second's.

#include "qvvor3/tVOR3ChipDescriptor.h"

namespace nQVMERLR100 {

inline constexpr unsigned kKivChipCount = 2;
extern const nQVVOR3100::tVOR3ChipDescriptor* const kKivChipDescriptors[kKivChipCount];

// Entries beyond the bus's block types that the driver reads for its mapped windows.
inline constexpr unsigned kDigitalInputMappedWindowEntry = 15;
inline constexpr unsigned kTriggersMappedWindowEntry = 18;

} // namespace nQVMERLR100

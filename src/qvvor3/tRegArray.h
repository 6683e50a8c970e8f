#pragma once
// A register array: consecutive register ids, addresses base + index x
// stride, one class for every element, one group lock.
//
//   tRegArray<tKOL_OutputSelectRegister_t, arrayRow(41, 16, 0xBA, 1, 1)>

#include "qvvor3/tRegisterRow.h"

#include <cstdint>

namespace nQVVOR3100 {

template <class tElement, tArrayRow kArray>
class tRegArray {
public:
    using tElementClass = tElement;
    static constexpr tArrayRow kArrayRow = kArray;

    static_assert(tElement::kElement, "an array holds element classes (tRegElement)");

    tElement& operator[](uint32_t index) { return elements_[index]; }
    const tElement& operator[](uint32_t index) const { return elements_[index]; }

    tElement elements_[kArray.count == 0 ? 1 : kArray.count];
};

} // namespace nQVVOR3100

#pragma once
// Orders texts by the values of their characters; a text that is a prefix of
// another sorts first. Compares a string with a string or with a plain
// NUL-terminated text, so that a lookup needs no copy.

#include "qvmirl/quarks/containers/tBasicString.h"

namespace nQVMIRLS100 {

template <typename CharT>
struct tTextLess {
    static bool less(const CharT* a, const CharT* b)
    {
        for (;; ++a, ++b) {
            if (*a != *b) return *a == CharT{} || (*b != CharT{} && *a < *b);
            if (*a == CharT{}) return false;
        }
    }
    bool operator()(const tBasicString<CharT>& a, const tBasicString<CharT>& b) const { return less(a.c_str(), b.c_str()); }
    bool operator()(const tBasicString<CharT>& a, const CharT* b) const { return less(a.c_str(), b); }
    bool operator()(const CharT* a, const tBasicString<CharT>& b) const { return less(a, b.c_str()); }
};

} // namespace nQVMIRLS100

#pragma once
// A string that never throws: a failed allocation sets the failed flag for
// good; a position or length out of range halts the system.

#include "qvmirl/quarks/containers/containerSupport.h"

#include <cstring>

namespace nQVMIRLS100 {

template <typename CharT>
class tBasicString {
public:
    tBasicString() = default;
    explicit tBasicString(const CharT* text) { append(text); }
    tBasicString(const tBasicString& other) { append(other.c_str(), other.length()); failed_ = failed_ || other.failed_; }
    tBasicString& operator=(const tBasicString& other)
    {
        if (this != &other) {
            length_ = 0;
            if (data_ != nullptr) data_[0] = CharT{};
            append(other.c_str(), other.length());
            failed_ = failed_ || other.failed_;
        }
        return *this;
    }
    // Takes the other's storage; the other is left empty.
    tBasicString(tBasicString&& other) noexcept
        : data_(other.data_), length_(other.length_), capacity_(other.capacity_), failed_(other.failed_)
    {
        other.data_ = nullptr;
        other.length_ = other.capacity_ = 0;
        other.failed_ = false;
    }
    tBasicString& operator=(tBasicString&& other) noexcept
    {
        if (this != &other) {
            if (data_ != nullptr) stlDeallocate(data_);
            data_ = other.data_;
            length_ = other.length_;
            capacity_ = other.capacity_;
            failed_ = other.failed_;
            other.data_ = nullptr;
            other.length_ = other.capacity_ = 0;
            other.failed_ = false;
        }
        return *this;
    }
    ~tBasicString()
    {
        if (data_ != nullptr) stlDeallocate(data_);
    }

    bool append(const CharT* text)
    {
        std::size_t length = 0;
        while (text != nullptr && text[length] != CharT{}) ++length;
        return append(text, length);
    }

    bool append(const CharT* text, std::size_t length)
    {
        // The text may lie in this string's own storage: the old block goes
        // only after the copy.
        CharT* previous = nullptr;
        if (!ensure(length_ + length, previous)) return false;
        for (std::size_t i = 0; i < length; ++i) data_[length_ + i] = text[i];
        length_ += length;
        data_[length_] = CharT{};
        if (previous != nullptr) stlDeallocate(previous);
        return true;
    }

    bool push_back(CharT character) { return append(&character, 1); }

    CharT& operator[](std::size_t position)
    {
        if (position >= length_) containerIndexFault("basic_string");
        return data_[position];
    }

    // Cuts the string to the given length; a longer length is a fault.
    void truncate(std::size_t length)
    {
        if (length > length_) containerIndexFault("basic_string");
        length_ = length;
        if (data_ != nullptr) data_[length_] = CharT{};
    }

    const CharT* c_str() const
    {
        static const CharT kEmpty{};
        return data_ != nullptr ? data_ : &kEmpty;
    }
    std::size_t length() const { return length_; }
    bool failed() const { return failed_; }

private:
    // Makes room for length characters and a NUL; a replaced block is handed
    // back in previous for the caller to release.
    bool ensure(std::size_t length, CharT*& previous)
    {
        if (length < capacity_) return true;
        if (length >= SIZE_MAX / sizeof(CharT) / 2) {
            failed_ = true;
            return false;
        }
        std::size_t capacity = capacity_ == 0 ? 16 : capacity_;
        while (capacity <= length) capacity *= 2;
        auto* block = static_cast<CharT*>(stlAllocate(capacity * sizeof(CharT)));
        if (block == nullptr) {
            failed_ = true;
            return false;
        }
        for (std::size_t i = 0; i < length_; ++i) block[i] = data_[i];
        block[length_] = CharT{};
        previous = data_;
        data_ = block;
        capacity_ = capacity;
        return true;
    }

    CharT* data_ = nullptr;
    std::size_t length_ = 0;
    std::size_t capacity_ = 0;
    bool failed_ = false;
};

using tString = tBasicString<char>;
using tWideString = tBasicString<wchar_t>;

} // namespace nQVMIRLS100

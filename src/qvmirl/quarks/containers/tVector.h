#pragma once
// A vector that never throws. Growth: an empty vector makes room for one
// element, a full one doubles; a failed allocation or an overflowing byte
// count sets the failed flag for good, and every later append reports it.
// Plain elements are moved with memmove; elements with their own storage
// (strings) are moved one by one and destroyed when they leave.

#include "qvmirl/quarks/containers/containerSupport.h"
#include "qvtraw/statusCodes.h"
#include "qvtraw/tStatus2.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace nQVMIRLS100 {

template <typename T, typename Allocator = tStlAllocator>
class tVector {
    static constexpr bool kPlain = std::is_trivially_copyable_v<T>;
    static_assert(kPlain || std::is_nothrow_move_constructible_v<T>, "growing moves the elements");

public:
    tVector() = default;
    tVector(const tVector&) = delete;
    tVector& operator=(const tVector&) = delete;
    ~tVector() { release(); }

    // Appends; false when the element could not be stored.
    bool push_back(const T& element)
    {
        // The element may be one of this vector's own, which growth releases.
        T copy = element;
        if (size_ == capacity_ && !grow(capacity_ == 0 ? 1 : capacity_ * 2)) return false;
        new (static_cast<void*>(data_ + size_)) T(std::move(copy));
        ++size_;
        return true;
    }

    // Inserts before the element at index (index == size appends). Taken by
    // value: the caller may pass an element of this very vector.
    bool insert(std::size_t index, T element)
    {
        if (index > size_) containerIndexFault("vector");
        if (size_ == capacity_ && !grow(capacity_ == 0 ? 1 : capacity_ * 2)) return false;
        if constexpr (kPlain) {
            std::memmove(static_cast<void*>(data_ + index + 1), static_cast<const void*>(data_ + index),
                         (size_ - index) * sizeof(T));
        } else {
            for (std::size_t i = size_; i > index; --i) {
                new (static_cast<void*>(data_ + i)) T(std::move(data_[i - 1]));
                data_[i - 1].~T();
            }
        }
        new (static_cast<void*>(data_ + index)) T(std::move(element));
        ++size_;
        return true;
    }

    // Appends and reports the failed flag into the caller's status. A vector
    // that failed once reports on every later append.
    bool append(const T& element, nQVTRAW100::tStatus2& status)
    {
        const bool stored = push_back(element);
        if (failed_) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
        return stored;
    }

    bool reserve(std::size_t count)
    {
        if (count <= capacity_) return !failed_;
        return grow(count);
    }

    // Reserves room and reports a failure into the caller's status.
    bool reserve(std::size_t count, nQVTRAW100::tStatus2& status)
    {
        const bool ok = reserve(count);
        if (failed_) nQVTRAW100::storeCodeDirectly(status, nQVTRAW100::kOutOfMemory);
        return ok;
    }

    T& operator[](std::size_t index)
    {
        if (index >= size_) containerIndexFault("vector");
        return data_[index];
    }
    const T& operator[](std::size_t index) const
    {
        if (index >= size_) containerIndexFault("vector");
        return data_[index];
    }

    void pop_back()
    {
        if (size_ == 0) containerIndexFault("vector");
        --size_;
        data_[size_].~T();
    }

    void erase(std::size_t index)
    {
        if (index >= size_) containerIndexFault("vector");
        if constexpr (kPlain) {
            std::memmove(static_cast<void*>(data_ + index), data_ + index + 1, (size_ - index - 1) * sizeof(T));
        } else {
            for (std::size_t i = index; i + 1 < size_; ++i) data_[i] = std::move(data_[i + 1]);
            data_[size_ - 1].~T();
        }
        --size_;
    }

    void clear()
    {
        if constexpr (!kPlain) {
            for (std::size_t i = 0; i < size_; ++i) data_[i].~T();
        }
        size_ = 0;
    }

    // Gives the storage back.
    void release()
    {
        clear();
        if (data_ != nullptr) allocator_.deallocateBytes(data_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

    // Gives the storage back and forgets an earlier failure, for a list that
    // is filled anew as a whole.
    void reset()
    {
        release();
        failed_ = false;
    }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    bool failed() const { return failed_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    Allocator& allocator() { return allocator_; }

private:
    bool grow(std::size_t count)
    {
        if (count > SIZE_MAX / sizeof(T)) {
            failed_ = true;
            return false;
        }
        void* block = allocator_.allocateBytes(count * sizeof(T));
        if (block == nullptr) {
            failed_ = true;
            return false;
        }
        if (data_ != nullptr) {
            if constexpr (kPlain) {
                std::memmove(block, static_cast<const void*>(data_), size_ * sizeof(T));
            } else {
                T* moved = static_cast<T*>(block);
                for (std::size_t i = 0; i < size_; ++i) {
                    new (static_cast<void*>(moved + i)) T(std::move(data_[i]));
                    data_[i].~T();
                }
            }
            allocator_.deallocateBytes(data_);
        }
        data_ = static_cast<T*>(block);
        capacity_ = count;
        return true;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    Allocator allocator_{};
    bool failed_ = false;
};

} // namespace nQVMIRLS100

#pragma once
// A vector that never throws. Growth: an empty vector makes room for one
// element, a full one doubles; a failed allocation or an overflowing byte
// count sets the failed flag for good, and every later append reports it.

#include "qvmirl/quarks/containers/containerSupport.h"
#include "qvtraw/tStatus2.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace nQVMIRLS100 {

inline constexpr int32_t kContainerOutOfMemory = -50352;
inline constexpr int32_t kContainerCountTooLarge = -50175;

template <typename T, typename Allocator = tStlAllocator>
class tVector {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved with memmove");

public:
    tVector() = default;
    tVector(const tVector&) = delete;
    tVector& operator=(const tVector&) = delete;
    ~tVector() { release(); }

    // Appends; false when the element could not be stored.
    bool push_back(const T& element)
    {
        // The element may be one of this vector's own, which growth releases.
        const T copy = element;
        if (size_ == capacity_ && !grow(capacity_ == 0 ? 1 : capacity_ * 2)) return false;
        data_[size_++] = copy;
        return true;
    }

    // Appends and reports the failed flag into the caller's status. A vector
    // that failed once reports on every later append.
    bool append(const T& element, nQVTRAW100::tStatus2& status)
    {
        const bool stored = push_back(element);
        if (failed_) nQVTRAW100::storeCodeDirectly(status, kContainerOutOfMemory);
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
        if (failed_) nQVTRAW100::storeCodeDirectly(status, kContainerOutOfMemory);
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
    }

    void erase(std::size_t index)
    {
        if (index >= size_) containerIndexFault("vector");
        std::memmove(static_cast<void*>(data_ + index), data_ + index + 1, (size_ - index - 1) * sizeof(T));
        --size_;
    }

    void clear() { size_ = 0; }

    // Gives the storage back.
    void release()
    {
        if (data_ != nullptr) allocator_.deallocateBytes(data_);
        data_ = nullptr;
        size_ = capacity_ = 0;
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
            std::memmove(block, static_cast<const void*>(data_), size_ * sizeof(T));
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

#pragma once
// An ordered map that never throws: its entries sit in key order in a
// tVector. A failed allocation, or a key that could not be copied, sets the
// failed flag for good and the owner reports it.

#include "qvmirl/quarks/containers/tVector.h"

#include <cstddef>
#include <utility>

namespace nQVMIRLS100 {

template <typename Key, typename Value, typename Less>
class tMap {
public:
    struct tEntry {
        Key key;
        Value value;
    };

    tMap() = default;
    tMap(const tMap&) = delete;
    tMap& operator=(const tMap&) = delete;

    // The value stored under the key, or null.
    template <typename KeyLike>
    Value* find(const KeyLike& key)
    {
        const std::size_t index = lowerBound(key);
        if (index < entries_.size() && !less_(key, entries_[index].key)) return &entries_[index].value;
        return nullptr;
    }

    // Stores the value under the key: a new entry, or the existing entry's
    // value overwritten. False when the map could not grow.
    template <typename KeyLike>
    bool insertOrAssign(const KeyLike& key, const Value& value)
    {
        const std::size_t index = lowerBound(key);
        if (index < entries_.size() && !less_(key, entries_[index].key)) {
            entries_[index].value = value;
            return true;
        }
        tEntry entry{Key(key), value};
        if constexpr (requires { entry.key.failed(); }) {
            if (entry.key.failed()) {
                keyFailed_ = true;
                return false;
            }
        }
        return entries_.insert(index, std::move(entry));
    }

    const tEntry& entryAt(std::size_t index) const { return entries_[index]; }
    std::size_t size() const { return entries_.size(); }
    bool failed() const { return entries_.failed() || keyFailed_; }
    // Empties the map and gives its storage back.
    void release() { entries_.release(); }

private:
    template <typename KeyLike>
    std::size_t lowerBound(const KeyLike& key) const
    {
        std::size_t first = 0;
        std::size_t count = entries_.size();
        while (count > 0) {
            const std::size_t half = count / 2;
            if (less_(entries_[first + half].key, key)) {
                first += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        return first;
    }

    tVector<tEntry> entries_;
    [[no_unique_address]] Less less_{};
    bool keyFailed_ = false;
};

} // namespace nQVMIRLS100

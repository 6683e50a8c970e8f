#pragma once
// Holds a recursive lock for the life of a scope. A null lock (its creation
// failed and was reported) is not taken.

namespace nQVMERLR100::nQVMIRL000 {

template <typename Lock>
class tAutoLock {
public:
    explicit tAutoLock(Lock* lock) : lock_(lock)
    {
        if (lock_ != nullptr) lock_->acquire();
    }
    ~tAutoLock()
    {
        if (lock_ != nullptr) lock_->release();
    }
    tAutoLock(const tAutoLock&) = delete;
    tAutoLock& operator=(const tAutoLock&) = delete;

private:
    Lock* lock_;
};

} // namespace nQVMERLR100::nQVMIRL000

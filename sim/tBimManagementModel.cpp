/*
 * Simulates a management bridge whose agent mutex and control and data registers give access to
 * far registers keyed by route and register number. Reading the mutex grants it; writing the
 * release bit frees it. Each control or data access made while it is not held is counted. A read
 * or write operation written to control completes at once and is logged, unless a test flag keeps
 * it pending.
 */
#include "tBimManagementModel.h"

#include <mutex>

namespace nSim {

namespace {
constexpr unsigned kRouteShift = 8;
constexpr uint32_t kRouteMask = 0xFFFF;
constexpr unsigned kRegisterShift = 24;
} // namespace

tBimManagementModel::tBimManagementModel(tSimulatedBoard& board) : board_(board)
{
    board_.onRead(kReadAgentMutex, [this](tSimulatedBoard&, uint64_t, unsigned) { return onMutexRead(); });
    board_.onWrite(kReadAgentMutex, [this](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
        onMutexWrite(value);
    });
    board_.onRead(kConfigControl, [this](tSimulatedBoard&, uint64_t, unsigned) { return onControlRead(); });
    board_.onWrite(kConfigControl, [this](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) {
        onControlWrite(value);
    });
    board_.onRead(kConfigData, [this](tSimulatedBoard&, uint64_t, unsigned) { return onDataRead(); });
    board_.onWrite(kConfigData, [this](tSimulatedBoard&, uint64_t, unsigned, uint32_t value) { onDataWrite(value); });
}

uint32_t tBimManagementModel::onMutexRead()
{
    // With granting disabled the read returns 0 and leaves the held flag as it was.
    if (neverGrants_) return 0;
    held_ = true;
    return kGrantedBit;
}

void tBimManagementModel::onMutexWrite(uint32_t value)
{
    if ((value & kReleaseBit) != 0) held_ = false;
}

void tBimManagementModel::noteAccess()
{
    if (!held_) ++withoutAgent_;
}

void tBimManagementModel::onControlWrite(uint32_t value)
{
    noteAccess();
    // Control keeps every other bit so a read gives them back, with the done bit taken from done_
    // rather than stored.
    control_ = value & ~(kOperationBits | kDoneBit);
    const uint32_t operation = value & kOperationBits;
    if (operation != kOperationWrite && operation != kOperationRead) return;
    // Done is cleared before the never-completes check, so a stalled handshake keeps reading as
    // not done.
    done_ = false;
    if (neverCompletes_) return;
    // Route is bits 8 to 23 and the register number bits 24 to 31: 0x07001234 gives route 0x0012
    // and register 0x07.
    const tKey key{(value >> kRouteShift) & kRouteMask, value >> kRegisterShift};
    if (operation == kOperationWrite) {
        far_[key] = data_;
        operations_.push_back({'W', key.first, key.second, data_});
    } else {
        auto pinned = pinned_.find(key);
        // A pinned value overrides reads only; writes still reach far_. Indexing far_ inserts 0
        // for a key never written.
        data_ = pinned != pinned_.end() ? pinned->second : far_[key];
        operations_.push_back({'R', key.first, key.second, data_});
    }
    done_ = true;
}

uint32_t tBimManagementModel::onControlRead()
{
    noteAccess();
    return control_ | (done_ ? kDoneBit : 0);
}

void tBimManagementModel::onDataWrite(uint32_t value)
{
    noteAccess();
    data_ = value;
}

uint32_t tBimManagementModel::onDataRead()
{
    noteAccess();
    return data_;
}

void tBimManagementModel::setAgentNeverGrants(bool never)
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    neverGrants_ = never;
}

void tBimManagementModel::setHandshakeNeverCompletes(bool never)
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    neverCompletes_ = never;
}

uint32_t tBimManagementModel::farRegister(uint32_t route, uint32_t registerNumber) const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    auto found = far_.find({route, registerNumber});
    // An unknown register reads as 0 without being inserted.
    return found == far_.end() ? 0 : found->second;
}

void tBimManagementModel::pinFarRegister(uint32_t route, uint32_t registerNumber, uint32_t value)
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    pinned_[{route, registerNumber}] = value;
}

std::vector<tBimManagementModel::tOperation> tBimManagementModel::operations() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    // Returns a copy, so the caller can inspect it after the lock is released.
    return operations_;
}

bool tBimManagementModel::agentHeld() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return held_;
}

unsigned tBimManagementModel::accessesWithoutAgent() const
{
    std::lock_guard<std::recursive_mutex> guard(board_.mutex());
    return withoutAgent_;
}

} // namespace nSim

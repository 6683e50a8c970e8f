// The bus accessor: one kernel-layer call per 8/16/32-bit access, a direct
// load or store for 64 bits, the posting read, the lock, and construction
// failures that reach the caller as -52000.

#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "nQVRSK/registerWindow.h"
#include "nQVTRAW100/tStatus2Details.h"
#include "platform/tStandInFixture.h"
#include "support/boundedWait.h"
#include "support/tTestThread.h"
#include "tSimulatedBoard.h"

#include <gtest/gtest.h>

#include <atomic>

using nQVTRAW100::tStatus2;
using nQVVOR3100::tHollinVOR3BusAccessor;
using nStandIn::tFailKind;
using nTestSupport::tTestThread;
using nTestSupport::waitUntil;

namespace {

// Tests a bus accessor over one window of a simulated board. Each narrow read or write must show
// up as one traced kernel-layer access at window base plus offset, each 64-bit access as one
// whole-width load or store, and flush as one 32-bit read at the flush offset. Construction takes
// a lock cell and a spin lock that the destructor gives back, and a failure of either leaves
// -52000 with empty place fields. Lock, unlock and runAtomically follow the caller's status, and
// two threads show that one accessor's lock keeps others out while a second accessor's lock does
// not.
constexpr uint64_t kControllerWindow = 0x20000;
constexpr uint64_t kControllerWindowSize = 0x20000;

// Adds an offset to a host pointer's integer value; controllerAccessor uses it to place the
// accessor's base 0x20000 bytes into the board's memory.
uint64_t address(void* memory, uint64_t offset) { return reinterpret_cast<uint64_t>(memory) + offset; }

// board_ lives as long as the fixture, and each test deletes the accessors it builds before it
// returns.
class BusAccessor : public tStandInFixture {
protected:
    // An accessor over the first controller's window of a simulated board.
    tHollinVOR3BusAccessor* controllerAccessor(uint32_t flushOffset, tStatus2& status)
    {
        // The caller owns and deletes the returned accessor, and construction reports into status.
        return new tHollinVOR3BusAccessor(address(board_.window(), kControllerWindow), kControllerWindowSize,
                                          flushOffset, status);
    }
    nSim::tSimulatedBoard board_;
};

// Runs under the accessor's lock and leaves a mark in the call log.
class tMarkingOperation : public nQVVOR3100::iAccessorAtomicOperation {
public:
    // Counts its runs, keeps the last status pointer it was handed, and logs "execute" in the call
    // log. A test can then check both that it ran and where it ran relative to the spin-lock
    // calls.
    void execute(tStatus2* status) override
    {
        ++runs;
        seen = status;
        nStandIn::record("execute");
    }
    int runs = 0;
    tStatus2* seen = nullptr;
};

} // namespace

TEST_F(BusAccessor, EachNarrowAccessIsExactlyOneKernelLayerAccessAtBasePlusOffset)
{
    tStatus2 status;
    tHollinVOR3BusAccessor* accessor = controllerAccessor(0, status);
    ASSERT_EQ(status.code, 0);
    // Reads are served from the board's read view, seeded here at window offsets 0x10, 0x12 and
    // 0x14 with widths 8, 16 and 32. The writes are checked later in the write view.
    board_.setReadView(kControllerWindow + 0x10, 8, 0x5A);
    board_.setReadView(kControllerWindow + 0x12, 16, 0xBEEF);
    board_.setReadView(kControllerWindow + 0x14, 32, 0x12345678);

    nStandIn::startTraceCapture();
    accessor->write8(0x530, 0xA5, &status);
    accessor->write16(0x532, 0x1234, &status);
    accessor->write32(0x534, 0xFF, &status);
    const uint8_t r8 = accessor->read8(0x10, &status);
    const uint16_t r16 = accessor->read16(0x12, &status);
    const uint32_t r32 = accessor->read32(0x14, &status);
    const std::vector<std::string> trace = nStandIn::stopTraceCapture();

    // Each line gives the kind and width, then the address relative to the board's memory (0x20000
    // + 0x530 gives 0x00020530), then the value in as many hex digits as the width holds, so 0xFF
    // written as 32 bits prints as 0x000000ff. One line per call shows that each access reached
    // the kernel layer exactly once.
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "W8 0x00020530 0xa5",
                         "W16 0x00020532 0x1234",
                         "W32 0x00020534 0x000000ff",
                         "R8 0x00020010 0x5a",
                         "R16 0x00020012 0xbeef",
                         "R32 0x00020014 0x12345678",
                     }));
    EXPECT_EQ(r8, 0x5A);
    EXPECT_EQ(r16, 0xBEEF);
    EXPECT_EQ(r32, 0x12345678u);
    // The two writes are checked in the write view, not in the read view seeded above.
    EXPECT_EQ(board_.writeView(kControllerWindow + 0x534, 32), 0xFFu);
    EXPECT_EQ(board_.writeView(kControllerWindow + 0x532, 16), 0x1234u);
    EXPECT_EQ(status.code, 0);
    delete accessor;
}

TEST_F(BusAccessor, SixtyFourBitAccessesAreOneDirectLoadOrStore)
{
    tStatus2 status;
    tHollinVOR3BusAccessor* accessor = controllerAccessor(0, status);

    nStandIn::startTraceCapture();
    accessor->write64(0x100, 0x1122334455667788ULL, &status);
    board_.setReadView(kControllerWindow + 0x208, 32, 0xCAFEF00D);
    board_.setReadView(kControllerWindow + 0x20C, 32, 0x0BADBEEF);
    // The 32-bit words seeded at 0x208 and 0x20C come back as the low and high halves: 0xCAFEF00D
    // low and 0x0BADBEEF high give 0x0BADBEEFCAFEF00D.
    const uint64_t value = accessor->read64(0x208, &status);
    const std::vector<std::string> trace = nStandIn::stopTraceCapture();

    // Each is one access of the full width, never two 32-bit halves.
    EXPECT_EQ(trace, (std::vector<std::string>{"W64 0x00020100 0x1122334455667788",
                                               "R64 0x00020208 0x0badbeefcafef00d"}));
    EXPECT_EQ(value, 0x0BADBEEFCAFEF00DULL);
    // The store reached the window's memory whole.
    EXPECT_EQ(board_.readView(kControllerWindow + 0x100, 32), 0x55667788u);
    // The stored value splits the same way: its low half 0x55667788 sits at 0x100 and its high
    // half 0x11223344 at 0x104, both read back through the read view.
    EXPECT_EQ(board_.readView(kControllerWindow + 0x104, 32), 0x11223344u);
    delete accessor;
}

TEST_F(BusAccessor, FlushIsOneReadOfTheFlushOffset)
{
    // Flush offset 0 reads the window's first word at 0x20000, and offset 0x1C8 reads 0x201C8.
    // Nothing is seeded at either address, so each read gives zero.
    struct {
        uint32_t flushOffset;
        const char* line;
    } const cases[] = {{0x0, "R32 0x00020000 0x00000000"}, {0x1C8, "R32 0x000201c8 0x00000000"}};
    for (const auto& c : cases) {
        tStatus2 status;
        tHollinVOR3BusAccessor* accessor = controllerAccessor(c.flushOffset, status);
        nStandIn::startTraceCapture();
        // A fresh accessor and a fresh capture for each case keep each trace down to the single
        // posting read.
        accessor->flush(&status);
        const std::vector<std::string> trace = nStandIn::stopTraceCapture();
        EXPECT_EQ(trace, std::vector<std::string>{c.line});
        delete accessor;
    }
}

TEST_F(BusAccessor, AccessesNeverLookAtTheStatus)
{
    tStatus2 status;
    tHollinVOR3BusAccessor* accessor = controllerAccessor(0x40, status);
    // The status is put in error only after construction, so only the accesses below meet it.
    // Keeping its details pointer lets the test show afterwards that nothing replaced the report.
    status.setCode(-50003, "earlier", "earlier.cpp", 12);
    nQVTRAW100::tStatus2Details* details = status.details;
    board_.setReadView(kControllerWindow + 0x44, 32, 0x77);

    nStandIn::startTraceCapture();
    accessor->write32(0x48, 9, &status);
    const uint32_t value = accessor->read32(0x44, &status);
    accessor->write8(0x4C, 1, nullptr);
    accessor->flush(nullptr);
    const std::vector<std::string> trace = nStandIn::stopTraceCapture();

    // Four lines: the error in status stopped neither the write nor the read, and the two
    // null-status calls were made as well.
    EXPECT_EQ(trace.size(), 4u);
    EXPECT_EQ(value, 0x77u);
    EXPECT_EQ(status.code, -50003);
    EXPECT_EQ(status.details, details);
    delete accessor;
}

TEST_F(BusAccessor, ConstructionTakesALockCellAndASpinLockAndTheDestructorGivesThemBack)
{
    tStatus2 status;
    nStandIn::startRecording();
    // A base of 0x1000 outside the board's memory is enough here, since only the kernel-layer
    // calls of construction and destruction are checked.
    auto* accessor = new tHollinVOR3BusAccessor(0x1000, 0x200, 0x1C, status);
    delete accessor;
    const auto calls = stopAndCalls();

    std::vector<std::string> names;
    // The allocator calls for the accessor object itself are dropped, leaving only the calls its
    // constructor and destructor make.
    for (const auto& call : calls)
        if (call.name != "_memNewUsingCRT" && call.name != "_memDelete") names.push_back(call.name);
    ASSERT_EQ(names, (tNames{"nQVRSK100_malloc", "nQVRSK100_createSpinLock", "nQVRSK100_destroySpinLock",
                             "nQVRSK100_free"}));
    const auto find = [&](const char* name) {
        for (const auto& call : calls)
            if (call.name == name) return call;
        return nStandIn::tCallRecord{};
    };
    // The lock cell is one pointer in size. The free and the spin-lock destruction must name the
    // same objects that malloc and createSpinLock gave.
    EXPECT_EQ(find("nQVRSK100_malloc").args, std::vector<uint64_t>{sizeof(void*)});
    EXPECT_EQ(find("nQVRSK100_free").object, find("nQVRSK100_malloc").object) << "the cell is freed";
    EXPECT_EQ(find("nQVRSK100_destroySpinLock").object, find("nQVRSK100_createSpinLock").object);
    EXPECT_EQ(status.code, 0);
}

TEST_F(BusAccessor, AFailedLockCellOrSpinLockGives52000WithoutAPlace)
{
    struct {
        tFailKind kind;
        int32_t current;
        tNames calls;  // kernel-layer calls from construction to destruction
    } const cases[] = {
        {tFailKind::kernelMalloc, 0, {"nQVRSK100_malloc"}},
        {tFailKind::spinLock, 0, {"nQVRSK100_malloc", "nQVRSK100_createSpinLock", "nQVRSK100_free"}},
        {tFailKind::spinLock, 50, {"nQVRSK100_malloc", "nQVRSK100_createSpinLock", "nQVRSK100_free"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.kind));
        tStatus2 status;
        status.code = c.current; // a warning is replaced by the error
        // The first call of the kind fails. With kernelMalloc no cell exists, so nothing is freed.
        // With spinLock the cell was already taken and is freed, as the expected call lists show.
        nStandIn::failNth(c.kind, 1);
        nStandIn::startRecording();
        auto* accessor = new tHollinVOR3BusAccessor(0x1000, 0x200, 0, status);
        const int32_t code = status.code;
        // usable() is read before the delete: a failed construction still yields an accessor
        // object, but one that reports itself unusable.
        const bool usable = accessor->usable();
        delete accessor;
        const auto calls = stopAndCalls();

        EXPECT_EQ(code, -52000);
        EXPECT_FALSE(usable);
        ASSERT_NE(status.details, nullptr);
        EXPECT_EQ(status.details->component, "");
        EXPECT_EQ(status.details->file, "");
        EXPECT_EQ(status.details->line, 0u);
        std::vector<std::string> names;
        const void* cell = nullptr;
        for (const auto& call : calls) {
            if (call.name == "_memNewUsingCRT" || call.name == "_memDelete") continue;
            names.push_back(call.name);
            // Remembering the cell from malloc lets the free, where there is one, be matched
            // against it.
            if (call.name == "nQVRSK100_malloc") cell = call.object;
            if (call.name == "nQVRSK100_free") {
                EXPECT_EQ(call.object, cell);
            }
        }
        EXPECT_EQ(names, c.calls);
        // Failures are cleared after each case so that the next case's failNth starts from no
        // armed failure.
        nStandIn::clearFailures();
    }
}

TEST_F(BusAccessor, AStatusThatHoldsAnErrorStoresOnlyTheValues)
{
    tStatus2 status;
    // With an error already present, construction still stores base, size and flush offset for the
    // getters. It calls nothing whose name starts with nQVRSK and leaves both the code and the
    // details as they were.
    status.setCode(-1, "earlier", "earlier.cpp", 1);
    nQVTRAW100::tStatus2Details* details = status.details;
    nStandIn::startRecording();
    auto* accessor = new tHollinVOR3BusAccessor(0x1000, 0x200, 0x1C, status);
    const bool usable = accessor->usable();
    EXPECT_EQ(accessor->base(), 0x1000u);
    EXPECT_EQ(accessor->size(), 0x200u);
    EXPECT_EQ(accessor->flushOffset(), 0x1Cu);
    delete accessor;
    const auto calls = stopAndCalls();

    EXPECT_FALSE(usable);
    EXPECT_EQ(status.code, -1);
    EXPECT_EQ(status.details, details);
    // rfind with position 0 looks only at the start of the name, so npos means the call name does
    // not begin with nQVRSK.
    for (const auto& call : calls) EXPECT_EQ(call.name.rfind("nQVRSK", 0), std::string::npos) << call.name;
}

TEST_F(BusAccessor, LockAndUnlockFollowTheStatus)
{
    tStatus2 clean;
    auto* accessor = new tHollinVOR3BusAccessor(0x1000, 0x200, 0, clean);
    tStatus2 error;
    // The negative code counts as an error here. The positive 7 is a warning and, like a clean
    // status, lets lock and unlock proceed.
    error.setCode(-1, "c", "f.cpp", 1);
    tStatus2 warning;
    warning.setCode(7, "c", "f.cpp", 1);

    nStandIn::startRecording();
    EXPECT_FALSE(accessor->lock(error));  // takes nothing
    EXPECT_TRUE(accessor->lock(warning));
    accessor->unlock(error);              // releases nothing: the lock stays held
    // The marker falls between the only acquire so far and the first release, which shows that
    // unlock(error) released nothing.
    nStandIn::record("still held");
    accessor->unlock(clean);
    EXPECT_TRUE(accessor->lock(clean));   // free again
    accessor->unlock(warning);
    const tNames names = stopAndNames();

    EXPECT_EQ(names, (tNames{"nQVRSK100_acquireSpinLockDPC", "still held", "nQVRSK100_releaseSpinLockDPC",
                             "nQVRSK100_acquireSpinLockDPC", "nQVRSK100_releaseSpinLockDPC"}));
    // Neither lock nor unlock changed the status it was handed.
    EXPECT_EQ(error.code, -1);
    EXPECT_EQ(warning.code, 7);
    delete accessor;
}

TEST_F(BusAccessor, RunAtomicallyRunsTheOperationUnderTheLockUnlessTheStatusHoldsAnError)
{
    tStatus2 clean;
    auto* accessor = new tHollinVOR3BusAccessor(0x1000, 0x200, 0, clean);
    tMarkingOperation operation;
    tStatus2 error;
    error.setCode(-1, "c", "f.cpp", 1);
    tStatus2 warning;
    warning.code = 3;

    nStandIn::startRecording();
    // A null status runs the operation, the error status skips it without any lock calls, and the
    // warning status runs it.
    accessor->runAtomically(operation, nullptr);
    accessor->runAtomically(operation, &error);
    accessor->runAtomically(operation, &warning);
    const tNames names = stopAndNames();

    // Two acquire, execute, release triples, one from the null-status call and one from the
    // warning call, with execute inside the lock each time.
    const tNames once{"nQVRSK100_acquireSpinLockDPC", "execute", "nQVRSK100_releaseSpinLockDPC"};
    tNames twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(names, twice);
    EXPECT_EQ(operation.runs, 2);
    EXPECT_EQ(operation.seen, &warning) << "the operation gets the caller's status pointer";
    delete accessor;
}

TEST_F(BusAccessor, ThreadsAreKeptOutWhileTheLockIsHeldConcurrency)
{
    tStatus2 status;
    auto* accessor = new tHollinVOR3BusAccessor(0x1000, 0x200, 0, status);
    std::atomic<bool> locking{false};
    std::atomic<bool> entered{false};

    // The main thread holds the lock before the other thread starts, so the other thread's lock
    // call has to wait.
    ASSERT_TRUE(accessor->lock(status));
    tTestThread other([&] {
        tStatus2 own;
        // locking is set just before the blocking call, so waitUntil only shows that the thread
        // has reached the lock.
        locking = true;
        accessor->lock(own);
        entered = true;
        accessor->unlock(own);
    });
    // Whether or not the second locker spins yet, it cannot be in.
    waitUntil([&] { return locking.load(); }, "the second thread locks");
    // entered stays false until the unlock below. The join then waits for the other thread to take
    // and drop the lock itself.
    EXPECT_FALSE(entered.load()) << "the second locker waits";
    accessor->unlock(status);
    other.join();
    EXPECT_TRUE(entered.load());
    delete accessor;
}

TEST_F(BusAccessor, OverlappingWindowsHaveLocksOfTheirOwnConcurrency)
{
    tStatus2 status;
    // The windows 0x1000 to 0x11FF and 0x1100 to 0x12FF share 0x100 bytes, yet each accessor
    // creates its own spin lock. Holding first's lock therefore does not block second.
    auto* first = new tHollinVOR3BusAccessor(0x1000, 0x200, 0, status);
    auto* second = new tHollinVOR3BusAccessor(0x1100, 0x200, 0, status);
    ASSERT_TRUE(first->lock(status));

    std::atomic<bool> done{false};
    tTestThread other([&] {
        tStatus2 own;
        EXPECT_TRUE(second->lock(own));
        second->unlock(own);
        done = true;
    });
    other.join(); // would not end if the two shared a lock
    EXPECT_TRUE(done.load());
    first->unlock(status);
    delete second;
    delete first;
}

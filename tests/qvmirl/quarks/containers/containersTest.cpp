// Kernel containers: growth, the failed flag that stays set and reaches the
// caller as -50352, and the halt on an index out of range.

#include "qvmirl/quarks/containers/tBasicString.h"
#include "qvmirl/quarks/containers/tBitset.h"
#include "qvmirl/quarks/containers/tVector.h"
#include "platform/tStandInFixture.h"
#include "standIn/heldCounts.h"

#include <gtest/gtest.h>

using nQVMIRLS100::tVector;
using nQVTRAW100::tStatus2;
using nStandIn::tFailKind;

namespace {

class Containers : public tStandInFixture {
protected:
    // Sizes and flags of the platform allocations recorded since the last start.
    static std::vector<std::pair<uint64_t, uint64_t>> allocations()
    {
        std::vector<std::pair<uint64_t, uint64_t>> found;
        // stopAndCalls() ends the recording span, so allocations() is called once, after the code
        // being measured. args.at throws if a recorded call has fewer than two arguments.
        for (const auto& call : stopAndCalls())
            if (call.name == "_memNewUsingCRT") found.emplace_back(call.args.at(0), call.args.at(1));
        return found;
    }
};

using tAllocations = std::vector<std::pair<uint64_t, uint64_t>>;

} // namespace

// Capacity goes 1, 2, 4, 4, 8 over five appends. The fourth append fits in capacity 4 and
// allocates nothing, so only four allocations are recorded: 8, 16, 32 and 64 bytes, which is
// capacity times sizeof(uint64_t).
TEST_F(Containers, VectorGrowsToOneThenDoubles)
{
    tVector<uint64_t> vector;
    tStatus2 status;
    std::vector<size_t> capacities;
    capacities.reserve(5); // so that the recorded span holds the vector's allocations alone
    nStandIn::startRecording();
    for (uint64_t i = 0; i < 5; ++i) {
        vector.append(i * 10, status);
        capacities.push_back(vector.capacity());
    }
    const tAllocations made = allocations();

    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8}));
    // Container storage asks for flags 0.
    EXPECT_EQ(made, (tAllocations{{8, 0}, {16, 0}, {32, 0}, {64, 0}}));
    // Each reallocation copies the earlier elements across, so every value i * 10 must still be at
    // its index.
    for (uint64_t i = 0; i < 5; ++i) EXPECT_EQ(vector[i], i * 10) << "moved intact at index " << i;
}

// The first growth, from capacity 1 to 2, is made to fail. After that the failed flag stays set,
// and every later append reports -50352 through its status, even though the append itself
// succeeds.
TEST_F(Containers, AVectorThatFailedOnceReports50352OnEveryLaterAppend)
{
    tVector<int> vector;
    ASSERT_TRUE(vector.push_back(1)); // capacity 1, full

    tStatus2 first;
    // Only the first platform allocation after this call fails, so the growth tried in the loop
    // below goes through.
    nStandIn::failNth(tFailKind::platformAllocation, 1);
    EXPECT_FALSE(vector.append(2, first));
    EXPECT_EQ(first.code, -50352);
    EXPECT_EQ(first.details, nullptr) << "stored straight, no place recorded";
    EXPECT_EQ(vector.size(), 1u);
    EXPECT_TRUE(vector.failed());

    // The next growth succeeds, but the flag stays and every append reports it.
    for (int value = 2; value < 5; ++value) {
        tStatus2 later;
        EXPECT_TRUE(vector.append(value, later));
        EXPECT_EQ(later.code, -50352) << "append of " << value;
    }
    // Four elements: the first 1, then 2, 3 and 4 from the loop. The append of 2 that failed added
    // nothing.
    EXPECT_EQ(vector.size(), 4u);

    // The straight store keeps an earlier error and overwrites a warning.
    tStatus2 error;
    // A negative code is an error and is never replaced, as in the merge table in the status
    // tests.
    error.setCode(-1, "c", "f.cpp", 1);
    vector.append(5, error);
    EXPECT_EQ(error.code, -1);
    tStatus2 warning;
    // A positive code is a warning, and a negative code overwrites it.
    warning.setCode(7, "c", "f.cpp", 1);
    vector.append(6, warning);
    EXPECT_EQ(warning.code, -50352);
}

// SIZE_MAX / 4 elements of 8 bytes each overflows the byte count. The reserve fails with -50352
// before any platform allocation is made, and it sets the failed flag.
TEST_F(Containers, AByteCountThatOverflowsFailsWithoutAllocating)
{
    tVector<uint64_t> vector;
    tStatus2 status;
    nStandIn::clearCallCounts();
    EXPECT_FALSE(vector.reserve(SIZE_MAX / 4, status));
    EXPECT_EQ(status.code, -50352);
    EXPECT_EQ(nStandIn::callCount(tFailKind::platformAllocation), 0u);
    EXPECT_TRUE(vector.failed());
}

TEST_F(Containers, VectorWithExplicitFlagsTakesBlocksFromTheMemoryBlockReference)
{
    // Held-block counts are taken before the scope so they can be compared after the vector's
    // destructor has run.
    const nStandIn::tHeldCounts live = nStandIn::heldCounts();
    {
        tVector<void*, nQVMIRLS100::tYAVAllocator<4>> vector;
        tStatus2 status;
        nStandIn::startRecording();
        vector.append(nullptr, status);
        const auto calls = stopAndCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().name, "tMemBlockReferenceBase::allocateBlock");
        // The first allocateBlock call is pinned exactly: the element size, the allocator's
        // template argument 4, and 16.
        EXPECT_EQ(calls.front().args, (std::vector<uint64_t>{sizeof(void*), 4, 16}));
        EXPECT_EQ(status.code, 0);

        // The second append needs to grow. Its block allocation fails, and the status, which was 0
        // before, becomes -50352.
        nStandIn::failNth(tFailKind::memoryBlock, 1);
        vector.append(nullptr, status);
        EXPECT_EQ(status.code, -50352);
    }
    EXPECT_EQ(nStandIn::heldCounts(), live) << "blocks go back through the plain delete";
}

// Appending 20 characters to "abc" has to allocate. When that fails the text keeps its old
// contents. A later small append still succeeds, but failed() stays true.
TEST_F(Containers, StringFailureStaysSet)
{
    nQVMIRLS100::tString text("abc");
    EXPECT_STREQ(text.c_str(), "abc");
    nStandIn::failNth(tFailKind::platformAllocation, 1);
    EXPECT_FALSE(text.append("0123456789abcdefghij"));
    EXPECT_TRUE(text.failed());
    EXPECT_STREQ(text.c_str(), "abc") << "a failed append leaves the text as it was";
    EXPECT_TRUE(text.append("d"));
    EXPECT_TRUE(text.failed());
}

// vector[0] refers into the storage that the append replaces. The appended value is only right if
// the argument is read before the old buffer is given up.
TEST_F(Containers, AVectorCanAppendOneOfItsOwnElements)
{
    tVector<uint64_t> vector;
    tStatus2 status;
    vector.append(0x1111, status);
    vector.append(0x2222, status); // full at two
    EXPECT_TRUE(vector.append(vector[0], status));
    EXPECT_EQ(vector[2], 0x1111u);
    EXPECT_EQ(status.code, 0);
}

TEST_F(Containers, AStringCanAppendItself)
{
    nQVMIRLS100::tString text("0123456789ab"); // capacity 16: doubling itself must grow
    EXPECT_TRUE(text.append(text.c_str()));
    EXPECT_STREQ(text.c_str(), "0123456789ab0123456789ab");
    // The text is now 24 characters long. Offsets 20 to 23 fall in the second copy and hold
    // "89ab", which is appended from inside the text's own buffer.
    EXPECT_TRUE(text.append(text.c_str() + 20, 4));
    EXPECT_STREQ(text.c_str(), "0123456789ab0123456789ab89ab");
}

using ContainersDeathTest = Containers;

// Each call below goes past the valid range and must halt: index 1 on a vector of size 1,
// erase(3), pop_back on an empty vector, bit 96 of a 96-bit set (valid bits are 0 to 95), index 2
// of "ab", and truncate(3) on a text of length 2.
TEST_F(ContainersDeathTest, AnIndexOutOfRangeHaltsTheSystem)
{
    tVector<int> vector;
    vector.push_back(1);
    EXPECT_DEATH(vector[1], "system halted");
    EXPECT_DEATH(vector.erase(3), "system halted");
    tVector<int> empty;
    EXPECT_DEATH(empty.pop_back(), "system halted");

    nQVMIRLS100::tBitset<96> bits;
    bits.set(95);
    EXPECT_TRUE(bits.test(95));
    EXPECT_DEATH(bits.set(96), "system halted");
    EXPECT_DEATH((void)bits.test(96), "system halted");

    nQVMIRLS100::tString text("ab");
    EXPECT_DEATH(text[2], "system halted");
    EXPECT_DEATH(text.truncate(3), "system halted");
}

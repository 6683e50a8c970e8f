// A chip's status-push resolver: turning the chip's message interrupts on and
// off, and calling the dispatcher of each nonzero word of the chip's record.

#include "qvvor3/tStatusPushingInterruptResolver.h"

#include "support/statusReport.h"
#include "support/tRecordingBusAccessor.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace nQVVOR3100;
using namespace nTestSupport;
using nQVTRAW100::tStatus2;

namespace {

using tTrace = std::vector<tBusAccess>;

// A dispatcher that notes the word pointers it is given and answers a set result.
class tFakeDispatcher final : public iInterruptResolver {
public:
    // result is the answer to every resolve call.
    explicit tFakeDispatcher(int32_t result = 1) : result_(result) {}
    int32_t resolve(const uint16_t* word, tStatus2& status) override
    {
        // The pointer is recorded so tests can check which word of the record each call received,
        // by address.
        words.push_back(word);
        return result_;
    }
    std::vector<const uint16_t*> words;

private:
    int32_t result_;
};

// Members are built in order, so bus and status exist before the endpoint map takes their
// addresses.
struct tResolverBench {
    tRecordingBusAccessor bus{0x2200};
    tStatus2 status;
    tVorEndpointRegMap endpoint{&bus, &status};
};

TEST(StatusPushingInterruptResolver, BuildingItEnablesTheMessageInterruptsAndDestroyingItDisablesThem)
{
    tResolverBench bench;
    // Cleared so that the trace holds only the resolver's own accesses.
    bench.bus.clear();
    {
        tStatusPushingInterruptResolver resolver(&bench.endpoint, bench.status);
        EXPECT_EQ(bench.status.code, 0);
        // The base address starts dirty, so its low byte 0 goes out; the
        // control register is written in any case.
        EXPECT_EQ(bench.bus.accesses(), (tTrace{W32(0x2208, 0), W32(0x2204, 0x1), postingRead(0x2200)}));
        bench.bus.clear();
    }
    // Destruction writes 0x2 to the control register and again ends with a posting read; the base
    // address is not written again.
    EXPECT_EQ(bench.bus.accesses(), (tTrace{W32(0x2204, 0x2), postingRead(0x2200)}));
}

TEST(StatusPushingInterruptResolver, BuiltOnAnErrorItWritesNothing)
{
    tResolverBench bench;
    bench.bus.clear();
    tStatus2 failed;
    failed.code = -3;
    // A status that already holds an error makes the constructor write no register at all.
    tStatusPushingInterruptResolver resolver(&bench.endpoint, failed);
    EXPECT_TRUE(bench.bus.accesses().empty());
}

TEST(StatusPushingInterruptResolver, CallsTheDispatcherOfEachNonzeroWordWithAPointerToIt)
{
    tResolverBench bench;
    tStatusPushingInterruptResolver resolver(&bench.endpoint, bench.status);
    tFakeDispatcher digitalInput(1), general(1);
    // Dispatchers are stored by word index, here 6 and 10.
    resolver.setDispatcher(&digitalInput, 6, bench.status);
    resolver.setDispatcher(&general, 10, bench.status);

    std::array<uint16_t, 12> chip0{};
    // In an all-zero record no dispatcher is called and the result is 0.
    EXPECT_EQ(resolver.resolve(chip0.data(), bench.status), 0);
    EXPECT_TRUE(digitalInput.words.empty());

    // Word 0 has no dispatcher on these boards and is skipped.
    std::array<uint16_t, 12> chip1{};
    chip1[0] = 0x8000;
    chip1[6] = 0x0001;
    // Word 6 is the only nonzero word with a dispatcher, and its result 1 is returned. Word 10 is
    // zero, so general is not called.
    EXPECT_EQ(resolver.resolve(chip1.data(), bench.status), 1);
    EXPECT_EQ(digitalInput.words, (std::vector<const uint16_t*>{&chip1[6]}));
    EXPECT_TRUE(general.words.empty());
}

TEST(StatusPushingInterruptResolver, ReturnsTheLastNonzeroDispatcherResult)
{
    tResolverBench bench;
    tStatusPushingInterruptResolver resolver(&bench.endpoint, bench.status);
    tFakeDispatcher first(5), last(0);
    resolver.setDispatcher(&first, 2, bench.status);
    resolver.setDispatcher(&last, 9, bench.status);
    std::array<uint16_t, 12> words{};
    words[2] = 1;
    words[9] = 1;
    // Word 2's dispatcher answers 5 and word 9's answers 0. The zero does not replace the 5, even
    // though word 9's dispatcher is still called once.
    EXPECT_EQ(resolver.resolve(words.data(), bench.status), 5);
    EXPECT_EQ(last.words.size(), 1U);
}

TEST(StatusPushingInterruptResolver, AWordIndexOutsideTheRecordIsRefusedAndStoresNothing)
{
    tResolverBench bench;
    tStatusPushingInterruptResolver resolver(&bench.endpoint, bench.status);
    tFakeDispatcher dispatcher;
    // Index 10 is accepted in the test above, while 11 is refused along with negative and very
    // large indices.
    for (int index : {11, -1, 1000}) {
        tStatus2 status;
        resolver.setDispatcher(&dispatcher, index, status);
        EXPECT_EQ(status.code, -50003) << index;
        EXPECT_EQ(reportedFile(status), "qvvor3/tStatusPushingInterruptResolver");
    }
    std::array<uint16_t, 12> words;
    words.fill(0xFFFF);
    // Every word is nonzero, but no dispatcher was stored, so resolve calls nothing and returns 0.
    EXPECT_EQ(resolver.resolve(words.data(), bench.status), 0);
    EXPECT_TRUE(dispatcher.words.empty());

    tStatus2 failed;
    failed.code = -1;
    // A status that holds an error makes setDispatcher store nothing, even for a valid index.
    resolver.setDispatcher(&dispatcher, 6, failed);
    EXPECT_EQ(resolver.resolve(words.data(), bench.status), 0);
}

} // namespace

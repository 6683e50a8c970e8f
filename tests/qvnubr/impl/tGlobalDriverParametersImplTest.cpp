#include "qvnubr/impl/tGlobalDriverParametersImpl.h"

#include "nQVTRAW100/tStatus2Details.h"
#include "platformLayer/memoryAllocator.h"
#include "qvnubr/globalDriverParameters.h"
#include "qvnubr/tNoopDriverParametersDataProvider.h"
#include "standIn/callLog.h"
#include "support/testReport.h"
#include "standIn/heldCounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

using nQVNUBR100::iGlobalDriverParametersDataProvider;
using nQVNUBR100::tGlobalDriverParametersImpl;
using nQVNUBR100::tNoopDriverParametersDataProvider;
using nQVTRAW100::tStatus2;

// A provider that counts its calls and provides what the test tells it to.
struct tScriptedProvider : iGlobalDriverParametersDataProvider {
    // Counts and records each call before acting, so a test sees the call even when the provider
    // fails. A failure code goes into the status, yet the value is still provided when provides is
    // set.
    bool provideParameter(void* extra, const wchar_t* name, uint32_t& value, tStatus2& status) override
    {
        ++asked;
        lastExtra = extra;
        lastName = name;
        if (failWith != 0) QV_SET_CODE(status, failWith);
        if (!provides) return false;
        value = provided;
        return true;
    }
    int asked = 0;
    void* lastExtra = nullptr;
    std::wstring lastName;
    bool provides = false;
    uint32_t provided = 0;
    int32_t failWith = 0;
};

class GlobalDriverParametersTest : public ::testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }

    // Reads one value with a clean status and expects no error. The value starts as a filler, so a
    // get that wrote nothing would show up as an unexpected result.
    static uint32_t get(tGlobalDriverParametersImpl& table, const wchar_t* name, uint32_t defaultValue,
                        bool refresh = false)
    {
        tStatus2 status;
        uint32_t value = 0xdeadbeef;
        table.get(name, defaultValue, value, status, refresh, nullptr);
        EXPECT_EQ(status.code, 0);
        return value;
    }
};

TEST_F(GlobalDriverParametersTest, TheFirstReadCachesItsDefault)
{
    tNoopDriverParametersDataProvider provider;
    tGlobalDriverParametersImpl table(&provider);
    // The first read finds nothing and the no-op provider gives nothing, so 7 is cached; the later
    // default of 9 is ignored.
    EXPECT_EQ(get(table, L"debounce", 7), 7u);
    EXPECT_EQ(get(table, L"debounce", 9), 7u);
}

TEST_F(GlobalDriverParametersTest, ASetValueHoldsUntilARefreshAsksTheProviderAgain)
{
    tScriptedProvider provider;
    tGlobalDriverParametersImpl table(&provider);
    tStatus2 status;
    // A set value is served from the cache without asking the provider.
    table.set(L"gain", 3, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(get(table, L"gain", 9), 3u);
    EXPECT_EQ(provider.asked, 0);
    EXPECT_EQ(get(table, L"gain", 9, true), 9u);   // the provider has nothing: the default replaces 3
    EXPECT_EQ(provider.asked, 1);
    // The refreshed default of 9 is now the cached value, so the default of 1 is ignored.
    EXPECT_EQ(get(table, L"gain", 1), 9u);
}

TEST_F(GlobalDriverParametersTest, TheProvidersAnswerIsCachedAndItGetsTheReadersArguments)
{
    tScriptedProvider provider;
    provider.provides = true;
    provider.provided = 42;
    tGlobalDriverParametersImpl table(&provider);
    int extra = 0;
    tStatus2 status;
    uint32_t value = 0;
    // The extra pointer reaches the provider exactly as it was given, together with the name being
    // read.
    table.get(L"timeout", 5, value, status, false, &extra);
    EXPECT_EQ(value, 42u);
    EXPECT_EQ(provider.lastExtra, &extra);
    EXPECT_EQ(provider.lastName, L"timeout");
    provider.provides = false;
    // The provider would now give nothing, but the cached 42 is served and asked stays at 1.
    EXPECT_EQ(get(table, L"timeout", 5), 42u);
    EXPECT_EQ(provider.asked, 1);
}

TEST_F(GlobalDriverParametersTest, AProviderThatFailsLeavesTheDefaultOutAndCachesNothing)
{
    tScriptedProvider provider;
    provider.failWith = -50003;
    tGlobalDriverParametersImpl table(&provider);
    tStatus2 status;
    uint32_t value = 0;
    // The provider fails with -50003. The status carries that code and value gets the default of
    // 4, but nothing is cached, so the next read asks again and caches 6.
    table.get(L"rate", 4, value, status, false, nullptr);
    EXPECT_EQ(status.code, -50003);
    EXPECT_EQ(value, 4u);
    provider.failWith = 0;
    EXPECT_EQ(get(table, L"rate", 6), 6u);
    EXPECT_EQ(provider.asked, 2);
}

TEST_F(GlobalDriverParametersTest, AStatusThatHoldsAnErrorTouchesNothing)
{
    tScriptedProvider provider;
    tGlobalDriverParametersImpl table(&provider);
    tStatus2 status;
    // A negative code already in the status makes get and set return at once. The value keeps 11,
    // the provider is never asked, and set stores nothing.
    status.code = -1;
    uint32_t value = 11;
    table.get(L"x", 5, value, status, false, nullptr);
    table.set(L"x", 5, status);
    EXPECT_EQ(value, 11u);
    EXPECT_EQ(provider.asked, 0);
    EXPECT_EQ(get(table, L"x", 8), 8u);   // nothing was cached either
}

TEST_F(GlobalDriverParametersTest, WhenTheMutexCouldNotBeCreatedEveryAccessReports52000)
{
    tScriptedProvider provider;
    // Makes the first kernel mutex creation fail, so the table below is built without its mutex.
    nStandIn::failNth(nStandIn::tFailKind::kernelMutex, 1);
    tGlobalDriverParametersImpl table(&provider);
    nStandIn::startRecording();

    tStatus2 status;
    uint32_t value = 11;
    // Every access then fails with -52000, leaves the value untouched, and fills status.details
    // with where the error was raised.
    table.get(L"x", 5, value, status, false, nullptr);
    EXPECT_EQ(status.code, -52000);
    EXPECT_EQ(value, 11u);
    ASSERT_NE(status.details, nullptr);
    EXPECT_EQ(status.details->component, "qvmerlrk");
    EXPECT_NE(status.details->file.find("tGlobalDriverParametersImpl"), std::string::npos);
    EXPECT_GT(status.details->line, 0u);

    tStatus2 warning;
    warning.code = 3;
    // A warning is replaced by the error; a negative code already present is kept.
    table.set(L"x", 5, warning);
    EXPECT_EQ(warning.code, -52000);
    tStatus2 error;
    error.code = -1;
    table.set(L"x", 5, error);
    EXPECT_EQ(error.code, -1);
    EXPECT_EQ(provider.asked, 0);
    nStandIn::stopRecording();
    const auto names = nStandIn::recordedNames();
    // No acquire is ever attempted on the missing mutex.
    EXPECT_EQ(std::count(names.begin(), names.end(), "nQVRSK150_acquireMutex"), 0);
}

TEST_F(GlobalDriverParametersTest, ATableThatCannotGrowReports50352OnEveryInsertion)
{
    tNoopDriverParametersDataProvider provider;
    tGlobalDriverParametersImpl table(&provider);
    // The next platform allocation fails after the table exists, so inserting the first entry
    // cannot grow the table.
    nStandIn::failNth(nStandIn::tFailKind::platformAllocation, 1);
    tStatus2 status;
    table.set(L"a", 1, status);
    EXPECT_EQ(status.code, -50352);
    EXPECT_EQ(status.details, nullptr);   // stored straight into the code
    tStatus2 later;
    uint32_t value = 0;
    // A later get of a new name also reports -50352, yet still hands back its default of 2.
    table.get(L"b", 2, value, later, false, nullptr);
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(later.code, -50352);
}

TEST_F(GlobalDriverParametersTest, AProviderMayCallBackIntoTheTableOnTheSameThread)
{
    struct tReentrantProvider : iGlobalDriverParametersDataProvider {
        tGlobalDriverParametersImpl* table = nullptr;
        bool provideParameter(void*, const wchar_t*, uint32_t& value, tStatus2& status) override
        {
            // Runs while the outer get is still in progress on this same thread; the nested set
            // must complete rather than block.
            table->set(L"derived", 99, status);
            value = 1;
            return true;
        }
    } provider;
    tGlobalDriverParametersImpl table(&provider);
    provider.table = &table;
    nStandIn::startRecording();
    EXPECT_EQ(get(table, L"base", 0), 1u);
    nStandIn::stopRecording();
    EXPECT_EQ(get(table, L"derived", 0), 99u);
    const auto names = nStandIn::recordedNames();
    // The outer get and the nested set together record exactly one acquire and one release.
    EXPECT_EQ(std::count(names.begin(), names.end(), "nQVRSK150_acquireMutex"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "nQVRSK150_releaseMutex"), 1);
}

TEST_F(GlobalDriverParametersTest, TheModuleTableIsBuiltAtLoadAndTornDownTableFirst)
{
    // Static, so the capture-less lambda below can still reach it.
    static std::vector<std::pair<void (*)(void*), void*>> exitList;
    exitList.clear();
    exitList.reserve(2);
    const nStandIn::tHeldCounts liveBefore = nStandIn::heldCounts();
    // Initialization registers its clean-up handlers through the function passed here instead of
    // running them. The test keeps them so it can call them in its own order.
    nQVNUBR100::initializeGlobalDriverParameters([](void (*function)(void*), void* argument) -> int32_t {
        exitList.emplace_back(function, argument);
        return 0;
    });
    // Two handlers are registered; the calls below show what running them newest first frees.
    ASSERT_EQ(exitList.size(), 2u);

    tStatus2 status;
    uint32_t value = 0;
    nQVNUBR100::setGlobalDriverParameter(L"mode", 2, status);
    nQVNUBR100::getGlobalDriverParameter(L"mode", 0, value, status, false, nullptr);
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(status.code, 0);

    // The exit list runs newest first: the newest handler takes the table
    // (and its mutex) down, while its provider still exists.
    nStandIn::startRecording();
    exitList[1].first(exitList[1].second);
    nStandIn::stopRecording();
    const auto names = nStandIn::recordedNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "nQVRSK150_destroyMutex"), names.end());
    exitList[0].first(exitList[0].second);
    EXPECT_EQ(nStandIn::heldCounts(), liveBefore);

    value = 17;
    nQVNUBR100::getGlobalDriverParameter(L"mode", 0, value, status, false, nullptr);
    EXPECT_EQ(value, 17u);   // after unload there is no table to read
}

TEST(GlobalDriverParametersConcurrency, ThreadsSetAndGetWithoutLosingAValue)
{
    nStandIn::resetAll();
    tNoopDriverParametersDataProvider provider;
    tGlobalDriverParametersImpl table(&provider);
    constexpr int kThreads = 6;
    constexpr uint32_t kRounds = 300;
    std::vector<std::thread> threads;
    std::vector<int> mismatches(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // Each thread captures its own index t by value and everything else by reference.
        threads.emplace_back([&, t] {
            const std::wstring own = L"thread" + std::to_wstring(t);
            for (uint32_t round = 0; round < kRounds; ++round) {
                tStatus2 status;
                // Only this thread writes its own name, so reading it back must give the round
                // just set. The shared name is written by all threads.
                table.set(own.c_str(), round, status);
                table.set(L"shared", round, status);
                uint32_t value = 0;
                table.get(own.c_str(), 0, value, status, false, nullptr);
                // Each thread counts only into its own slot, so no counter is shared between
                // threads.
                if (value != round || status.code != 0) ++mismatches[t];
                // Reading the contended name goes through the table's lock; the value can come
                // from any thread, so it is not checked.
                table.get(L"shared", 0, value, status, false, nullptr);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

} // namespace

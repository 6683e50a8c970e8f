#include "qvmirl/quarks/containers/tMap.h"

#include "platformLayer/memoryAllocator.h"
#include "qvmirl/quarks/containers/tBasicString.h"
#include "qvmirl/quarks/containers/tTextLess.h"
#include "qvmirl/quarks/containers/tVector.h"
#include "standIn/callLog.h"
#include "standIn/heldCounts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nQVMIRLS100::tWideString;
using tNameMap = nQVMIRLS100::tMap<tWideString, uint32_t, nQVMIRLS100::tTextLess<wchar_t>>;

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nStandIn::resetAll();
        liveBefore_ = nStandIn::heldCounts();
    }
    void TearDown() override
    {
        // Any block still held at this point fails the test, even if the test's own expectations
        // all passed.
        EXPECT_EQ(nStandIn::heldCounts(), liveBefore_);
        nStandIn::resetAll();
    }
    nStandIn::tHeldCounts liveBefore_;
};

std::vector<std::wstring> keysOf(const tNameMap& map)
{
    std::vector<std::wstring> keys;
    // entryAt(i) walks the entries in their stored order, which is the sort order of the keys.
    for (std::size_t i = 0; i < map.size(); ++i) keys.emplace_back(map.entryAt(i).key.c_str());
    return keys;
}

TEST_F(ContainerTest, AVectorOfStringsKeepsEachStringThroughGrowthInsertAndErase)
{
    nQVMIRLS100::tVector<tWideString> texts;
    for (const wchar_t* text : {L"one", L"two", L"three", L"four", L"five"})
        ASSERT_TRUE(texts.push_back(tWideString(text)));
    ASSERT_TRUE(texts.insert(0, tWideString(L"zero")));
    // The vector holds zero, one, two, three, four, five. Inserting a copy of element 0 at index 3
    // gives zero, one, two, zero, three, four, five. erase(1) then removes "one".
    ASSERT_TRUE(texts.insert(3, texts[0]));   // an element of the vector itself
    texts.erase(1);
    std::vector<std::wstring> seen;
    for (const tWideString& text : texts) seen.emplace_back(text.c_str());
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"zero", L"two", L"zero", L"three", L"four", L"five"}));
    texts.pop_back();
    texts.clear();
    EXPECT_TRUE(texts.empty());
}

TEST_F(ContainerTest, AMapKeepsItsNamesInCharacterOrderWithPrefixesFirst)
{
    tNameMap map;
    for (const wchar_t* name : {L"b", L"ab", L"abc", L"a", L"", L"B"}) ASSERT_TRUE(map.insertOrAssign(name, 1));
    // Keys are ordered by character code. "B" (0x42) comes before "a" (0x61), and a prefix comes
    // before any longer name that starts with it: "", then "a", "ab", "abc".
    EXPECT_EQ(keysOf(map), (std::vector<std::wstring>{L"", L"B", L"a", L"ab", L"abc", L"b"}));
    map.release();
}

TEST_F(ContainerTest, AMapOverwritesTheValueOfANameItHolds)
{
    tNameMap map;
    EXPECT_EQ(map.find(L"gain"), nullptr);
    map.insertOrAssign(L"gain", 3);
    map.insertOrAssign(L"gain", 9);
    ASSERT_NE(map.find(L"gain"), nullptr);
    EXPECT_EQ(*map.find(L"gain"), 9u);
    EXPECT_EQ(map.find(L"gai"), nullptr);
    EXPECT_EQ(map.size(), 1u);
}

TEST_F(ContainerTest, AMapThatFailedToGrowStaysFailed)
{
    tNameMap map;
    map.insertOrAssign(L"first", 1);
    // The next new name needs a key string and room for a second entry.
    nStandIn::failNth(nStandIn::tFailKind::platformAllocation, 2);
    EXPECT_FALSE(map.insertOrAssign(L"second", 2));
    EXPECT_TRUE(map.failed());
    EXPECT_TRUE(map.insertOrAssign(L"first", 5));
    EXPECT_TRUE(map.failed());
    EXPECT_EQ(map.size(), 1u);
}

} // namespace

// The routing library stand-in's table builders: they inflate a stream and
// refuse one that does not match the sizes, version, value block or terminal
// sets the caller hands them.

#include "nQVTSK210/routingStandIn.h"
#include "nQVTSK210/tRoutingDeviceNode.h"
#include "nQVTSK230/topographyTables.h"
#include "platform/tStandInFixture.h"
#include "qvrufr/vor3/topographyData.h"
#include "qvrufr/vor3/topographyStreams.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using nQVTRAW100::tStatus2;
using namespace nQVMERLR100;

// Each test must release every table it builds; TearDown checks that none is left alive.
class RoutingLibrary : public tStandInFixture {
protected:
    void TearDown() override
    {
        EXPECT_EQ(nStandIn::liveTopographyTables(), 0);
        tStandInFixture::TearDown();
    }
};

// The arguments the terminal table builds from; each refusal case changes one field of a fresh
// copy.
struct tTable1Arguments {
    tSSVersion version{0x01004012};
    uint32_t size = 2923;
    // The first 764 bytes of the first stream; the vector's size is the length passed, so a push
    // or pop changes it.
    std::vector<uint8_t> stream{kTopographyStream1, kTopographyStream1 + 764};
    std::vector<uint32_t> block{0, 0x756B776E, 0x756B776E, 0x11, 0x74726967, 0x74727369};
    // A null-ended list of set names.
    std::vector<const char*> sets{"TRIGBUS", nullptr};
};

// Passes each vector's data together with its size, so a case that changes a vector changes
// pointer and count alike.
nQVTSK210::tTopographyTable build(const tTable1Arguments& a, void** helper, tStatus2& status)
{
    return nQVTSK230::buildTopographyTable(&a.version, a.size, a.stream.data(),
                                           static_cast<uint32_t>(a.stream.size()), a.block.data(),
                                           static_cast<uint32_t>(a.block.size()), a.sets.data(), helper, status);
}

TEST_F(RoutingLibrary, TheTerminalTableBuildsAndIsRefusedWhenItsArgumentsDiffer)
{
    struct tCase {
        const char* what;
        void (*change)(tTable1Arguments&);
    };
    // Only the first case leaves the arguments as given; each of the others changes one and must
    // be refused with -50003 and nothing returned.
    const tCase cases[] = {
        {"as given", [](tTable1Arguments&) {}},
        {"another version", [](tTable1Arguments& a) { a.version = tSSVersion(0x01004013); }},
        {"a size too small", [](tTable1Arguments& a) { a.size = 2922; }},
        {"a size too large", [](tTable1Arguments& a) { a.size = 2924; }},
        {"a stream cut short", [](tTable1Arguments& a) { a.stream.pop_back(); }},
        {"a stream with a byte more", [](tTable1Arguments& a) { a.stream.push_back(0); }},
        {"a damaged stream", [](tTable1Arguments& a) { a.stream[400] ^= 0x10; }},
        {"another block value", [](tTable1Arguments& a) { a.block[3] = 0x12; }},
        {"a shorter block", [](tTable1Arguments& a) { a.block.pop_back(); }},
        {"no trigger-bus set", [](tTable1Arguments& a) { a.sets = {"TSKThisIsNotATerminalSet", nullptr}; }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tTable1Arguments arguments;
        c.change(arguments);
        void* helper = nullptr;
        tStatus2 status;
        nQVTSK210::tTopographyTable table = build(arguments, &helper, status);
        // Only the first case carries this function pointer, so the comparison picks out the
        // unchanged arguments.
        if (c.change == cases[0].change) {
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(status.code, 0);
            // Release takes the table and helper by address and sets both to null on success.
            nQVTSK230::releaseTopographyTable(&table, &helper, status);
            EXPECT_EQ(status.code, 0);
            EXPECT_EQ(table, nullptr);
            EXPECT_EQ(helper, nullptr);
        } else {
            EXPECT_EQ(table, nullptr);
            // A refused build also leaves helper null, so there is nothing to release.
            EXPECT_EQ(helper, nullptr);
            EXPECT_EQ(status.code, -50003);
        }
    }
}

TEST_F(RoutingLibrary, TheAttachmentTableAddressesItsRecords)
{
    const tSSVersion version(0x01004012);
    void* helper = nullptr;
    tStatus2 status;
    // Built by the B entry point from the second stream and a block of 35 values, where the
    // terminal table takes 6.
    nQVTSK210::tTopographyTable table = nQVTSK230::buildTopographyTableB(
        &version, 2174, kTopographyStream2, 447, kTopographyBlock2, 35, &helper, status);
    ASSERT_NE(table, nullptr);
    const auto* records = static_cast<const uint8_t*>(table);
    // Records lie 36 bytes apart: from record 10, 8 records end at record 17 and fit while 9 do
    // not, so the table holds 18 records.
    EXPECT_TRUE(nStandIn::isInsideAttachmentTable(records + 10 * 36, 8));
    EXPECT_FALSE(nStandIn::isInsideAttachmentTable(records + 10 * 36, 9));   // past record 17
    // One byte in is inside the table's memory but not at a record's start, and it is refused.
    EXPECT_FALSE(nStandIn::isInsideAttachmentTable(records + 1, 1));         // not at a record
    EXPECT_FALSE(nStandIn::isInsideAttachmentTable(nullptr, 1));

    // A release of the other kind is refused and frees nothing.
    nQVTSK230::releaseTopographyTable(&table, &helper, status);
    // The terminal-table release refuses the attachment table with -50003 and leaves it alive.
    EXPECT_EQ(status.code, -50003);
    EXPECT_EQ(nStandIn::liveTopographyTables(), 1);
    // A fresh status, because status holds the refusal.
    tStatus2 fresh;
    nQVTSK230::releaseTopographyTableB(&table, &helper, fresh);
    EXPECT_EQ(fresh.code, 0);

    // The terminal table's block is not this table's.
    EXPECT_EQ(nQVTSK230::buildTopographyTableB(&version, 2174, kTopographyStream2, 447, kTopographyBlock1, 6, &helper,
                                               fresh),
              nullptr);
    // The first table's 6-value block does not match this table, so the build is refused with
    // -50003.
    EXPECT_EQ(fresh.code, -50003);
}

} // namespace

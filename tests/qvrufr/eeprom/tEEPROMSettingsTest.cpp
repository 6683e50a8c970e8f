/*
 * Checks tEEPROMSettings through its external form, a write-then-read round trip, and clone. The
 * fixture resets nStandIn state around each test and holds a tLoadedModule, whose load result
 * gates the tests that go through the class broker or clone. create makes an object by class name
 * and casts it by class ID, and destroy returns it through destroyInstance.
 */
#include "qvrufr/eeprom/tEEPROMSettings.h"

#include "support/loadedModule.h"
#include "nQVVNT100/tClass.h"
#include "nQVVNT100/tMemoryExternalizer.h"
#include "standIn/callLog.h"

#include <gtest/gtest.h>

namespace {

using nQVMERLR100::tEEPROMSettings;

class EEPROMSettings : public testing::Test {
protected:
    void SetUp() override { nStandIn::resetAll(); }
    void TearDown() override { nStandIn::resetAll(); }

    // An object the broker made by the class name.
    tEEPROMSettings* create()
    {
        int32_t status = 0;
        nQVVNT100::tClass byName(tEEPROMSettings::kClassName, status);
        nQVVNT100::tObject* object = byName.newInstance(status);
        EXPECT_EQ(status, 0);
        // A null object from the broker yields a null pointer, which the callers' ASSERT_NE stops
        // on.
        return object != nullptr ? static_cast<tEEPROMSettings*>(object->___OBRLIXDynamicCast(tEEPROMSettings::___classID))
                                 : nullptr;
    }
    static void destroy(tEEPROMSettings* settings)
    {
        int32_t status = 0;
        tEEPROMSettings::destroyInstance(settings, status);
    }

    tLoadedModule module;
};

TEST_F(EEPROMSettings, FreshObjectWritesMinusOneAfterItsIdentifier)
{
    ASSERT_EQ(module.loadResult, 0);
    tEEPROMSettings* settings = create();
    ASSERT_NE(settings, nullptr);
    nQVVNT100::tMemoryExternalizer out;
    int32_t status = 0;
    settings->writeTo(out, &status);
    ASSERT_EQ(status, 0);
    // Identifier: four GUID words, name length 0, index: 24 bytes. Then the value.
    ASSERT_EQ(out.bytes().size(), 24u + 4 + 4);
    // A fresh object's value is -1, written as four 0xFF bytes whatever the byte order. The final
    // four bytes are not checked.
    for (int i = 24; i < 28; ++i) EXPECT_EQ(out.bytes()[i], 0xFF);
    destroy(settings);
}

TEST_F(EEPROMSettings, WriteThenReadRestoresEverything)
{
    tEEPROMSettings written;
    nQVTRAW100::tStatus2 naming;
    nQVPLM100::tGeneralIdentifier source(nQVVNT100::tGUID(0x1122334455667788, 0x99AABBCCDDEEFF00), "tEEPROM", 3, naming);
    written.getIdentifier().copyFrom(source, naming);
    written.setValue(7);
    written.setRevision(9);
    nQVVNT100::tMemoryExternalizer medium;
    int32_t status = 200010;   // a warning stays the caller's code
    written.writeTo(medium, &status);
    EXPECT_EQ(status, 200010);
    tEEPROMSettings read;
    status = 0;
    read.readFrom(medium, &status);
    EXPECT_EQ(status, 0);
    // The read object compares equal to the written one, and revision and name are checked on
    // their own as well.
    EXPECT_TRUE(read == written);
    EXPECT_EQ(read.getRevision(), 9u);
    EXPECT_STREQ(read.getIdentifier().getName(), "tEEPROM");
    // Reading on past the end fails and changes nothing.
    read.readFrom(medium, &status);
    EXPECT_LT(status, 0);
    EXPECT_EQ(read.getValue(), 7);
}

TEST_F(EEPROMSettings, CloneCopiesOrFailsWithItsCode)
{
    ASSERT_EQ(module.loadResult, 0);
    tEEPROMSettings original;
    original.setValue(42);
    int32_t status = 0;
    nQVVNT100::iCloneable* clone = original.clone(&status);
    ASSERT_NE(clone, nullptr);
    auto* copy = static_cast<tEEPROMSettings*>(clone->___VNTGetTObject()->___OBRLIXDynamicCast(tEEPROMSettings::___classID));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getValue(), 42);
    destroy(copy);

    // Makes the first platform allocation fail, so the second clone returns null and reports
    // -89000.
    nStandIn::failNth(nStandIn::tFailKind::platformAllocation, 1);
    EXPECT_EQ(original.clone(&status), nullptr);
    EXPECT_EQ(status, -89000);
}

} // namespace

// The primitive on a real digital-input dispatcher: its handlers sit in
// source 0's slots, a dispatch of the source writes a sample and
// acknowledges, and enable and disable reach the change-detection register.

#include "qvrufp/vor3/dio/tChangeDetectionDispatcherSource.h"

#include "nQVTULV100/tRecordingOutputStream.h"
#include "platform/tStandInFixture.h"
#include "support/tChangeDetectionRig.h"

#include <gtest/gtest.h>

using nQVTRAW100::tStatus2;

namespace {

class ChangeDetectionDispatcherSource : public tStandInFixture {};

TEST_F(ChangeDetectionDispatcherSource, PrimitiveServedThroughSourceZero)
{
    tStatus2 status;
    nTestRig::tChangeDetectionController chip0(status);
    nTestRig::tChangeDetectionController chip1(status);
    nQVVOR3100::tVOR3DIInterruptDispatcher dispatcher0(chip0.di.get(), status);
    nQVVOR3100::tVOR3DIInterruptDispatcher dispatcher1(chip1.di.get(), status);
    nQVMERLP100::tChangeDetectionDispatcherSource source0(&dispatcher0);
    nQVMERLP100::tChangeDetectionDispatcherSource source1(&dispatcher1);
    nQVMERLP100::tPCIe8823ChangeDetectionPrimitive primitive(
        chip0.helper.get(), chip1.helper.get(), chip0.triggers.get(), chip1.triggers.get(), &source0, &source1,
        chip0.manager.get(), chip1.manager.get(), status);
    nQVMERLR100::tChangeDetectionConfiguration c;
    c.chip0PortEnables = 0xFF;
    c.chip0PortRising = 0x1;
    c.sampleSize = 1;
    nQVTULV100::tRecordingOutputStream stream;
    primitive.setConfiguration(c, status);
    primitive.setOutputStream(&stream, status);
    primitive.attachInterruptHandlers(status);
    primitive.start(status);
    ASSERT_EQ(status.code, 0);
    // Enable of source 0: 0x21 to the change-detection interrupt register.
    EXPECT_EQ(chip0.writesTo(0x554).back().second, 0x21u);

    chip0.setLines(0x5, 0);   // the rig's own source stays disabled: the dispatcher serves it
    tStatus2 dispatch;
    dispatcher0.source(0)->dispatch(dispatch);
    EXPECT_EQ(dispatch.code, 0);
    ASSERT_EQ(stream.sampleCount(), 1u);
    EXPECT_EQ(stream.samples()[0], (std::vector<uint8_t>{0x05}));
    EXPECT_EQ(dispatcher0.source(0)->secondaryCount(), 1u);
    EXPECT_EQ(chip0.writesTo(0x554).back().second, 0x1u);   // acknowledged

    primitive.stop(status);
    EXPECT_EQ(chip1.writesTo(0x554).back().second, 0x10u);   // disabled
    primitive.detachInterruptHandlers(status);
    EXPECT_EQ(status.code, 0);
}

} // namespace

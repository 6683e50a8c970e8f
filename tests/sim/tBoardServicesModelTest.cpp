// The board-services block on the simulated board, driven through the
// board-services map of each controller: scratch pad and signature, the read
// and write registers that share an offset, and the watchdog's key words.

#include "tBoardServicesModel.h"
#include "tControllerModel.h"

#include "nQVRSK/registerWindow.h"
#include "platform/tStandInFixture.h"
#include "qvvor3/tBrdServices.h"
#include "qvvor3/tHollinVOR3BusAccessor.h"
#include "qvvor3/watchdogKeys.h"
#include "support/simulatedBlockAccessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using nQVTRAW100::tStatus2;
using nQVVOR3100::tBrdServices;
using nSim::tBoardServicesModel;
using nSim::tSimulatedBoard;

namespace {

// Two simulated controllers, each with its own bus accessor and board-services map; both maps
// report into the one shared status_, so any failure in either controller's setup shows up in the
// single check after the loop.
class BoardServicesOnTheBoard : public tStandInFixture {
protected:
    void SetUp() override
    {
        tStandInFixture::SetUp();
        for (unsigned c = 0; c < 2; ++c) {
            // The block's window as the chip descriptor gives it: offset 0, 0x7D bytes, posting read at 0x60.
            accessors_[c] = nTestSupport::simulatedBlockAccessor(board_, c, 0, 0x7D, 0x60, status_);
            // The map gets only the raw accessor pointer, while accessors_ keeps ownership.
            // Because maps_ is declared after accessors_, it is destroyed first, so no map
            // outlives its accessor.
            maps_[c] = std::make_unique<tBrdServices>(accessors_[c].get(), &status_);
        }
        ASSERT_EQ(status_.code, 0);
    }

    void writeKey(unsigned controller, uint16_t key)
    {
        // Writes the 16-bit key word at 0x6E straight through the accessor, with no soft copy
        // involved. The expected trace shows these writes at 0x2006E for controller 0 and 0x4006E
        // for controller 1.
        tBrdServices::tReg16IODirect32::write(maps_[controller]->getBusAccessor(), 0x6E, key, &status_);
    }

    // Declared before the accessors and maps, so the board is destroyed after everything that
    // reaches it.
    tSimulatedBoard board_;
    tBoardServicesModel& model(unsigned controller) { return board_.controller(controller).boardServices(); }
    tStatus2 status_;
    std::unique_ptr<nQVVOR3100::tHollinVOR3BusAccessor> accessors_[2];
    std::unique_ptr<tBrdServices> maps_[2];
};

TEST_F(BoardServicesOnTheBoard, TheScratchPadOfEachControllerReadsBackWhatWasWritten)
{
    for (uint32_t i = 0; i < 64; ++i) {
        // A walking one for i 0-31, then a walking zero: i = 3 gives 0x00000008, and i = 35 gives
        // ~(1 << 3) = 0xFFFFFFF7.
        const uint32_t pattern = i < 32 ? 1u << i : ~(1u << (i - 32));
        for (unsigned c = 0; c < 2; ++c) {
            auto& scratch = maps_[c]->reg<tBrdServices::tScratchPadRegister>();
            // Controller 1 gets the complement, so a write that landed on the wrong block would
            // fail the read-back.
            const uint32_t stored = c == 0 ? pattern : ~pattern;
            // The last argument is true only when the new pattern differs from the soft copy.
            scratch.writeField(0, stored, &status_, stored != scratch.getRegister());
        }
        // Every write happens before any read-back. `refresh` replaces each soft copy with what
        // the board returns, so the check compares the hardware, not the cached value.
        for (unsigned c = 0; c < 2; ++c) {
            auto& scratch = maps_[c]->reg<tBrdServices::tScratchPadRegister>();
            scratch.refresh(&status_);
            EXPECT_EQ(scratch.getRegister(), c == 0 ? pattern : ~pattern) << "controller " << c << " pattern " << i;
        }
    }
    EXPECT_EQ(status_.code, 0);
}

TEST_F(BoardServicesOnTheBoard, TheSignatureIsReadOnlyAndKeptApartFromThePowerAndClockCommand)
{
    model(0).setSignature(0x0B5E5157);
    model(1).setSignature(0x1B5E5157);
    auto& command = maps_[0]->reg<tBrdServices::tPower_Clock_Command_Register>();
    // The command register shares offset 0x60 with the signature. Writing 0xFF there must not
    // alter the signature that each controller reads.
    command.setRegister(0xFF, &status_);
    command.flush(&status_, false);
    for (unsigned c = 0; c < 2; ++c) {
        EXPECT_EQ(maps_[c]->reg<tBrdServices::tSignature_Register>().readField(1, &status_), c == 0 ? 0x0B5E5157u : 0x1B5E5157u);
    }
    // Confirms the command write did reach the board, as 8 bits.
    EXPECT_EQ(board_.writeView(0x20060, 8), 0xFFu);
    EXPECT_EQ(status_.code, 0);
}

// A write at an offset whose read reaches another register leaves what the
// read returns alone, on this block's pairs and where the bus-interface block
// reads its status words.
TEST_F(BoardServicesOnTheBoard, WritesDoNotChangeWhatTheReadRegisterOfTheirOffsetReturns)
{
    struct tCase {
        const char* what;
        uint64_t offset;
        // The width of the register that a read at this offset reaches; it sets the mask in the
        // final check.
        unsigned readWidth;
    };
    const tCase cases[] = {
        {"serial command / status", 0x0C, 8},
        {"QOLT serial data out / in", 0x10, 8},
        {"QOLT legacy compatibility / status", 0x16, 8},
        {"power and clock command / signature", 0x60, 32},
        {"joint reset / time since power-up", 0x64, 32},
        {"watchdog timeout / status", 0x68, 32},
        {"general interrupt 1 / bus-interface status", 0x70, 32},
        {"general interrupt 2 / bus-interface status", 0x74, 32},
        {"write protect / bus-interface status", 0x7C, 16},
    };
    // Seeds every read view before any write, so a write that leaked into the read side would
    // overwrite this pattern.
    for (const tCase& c : cases) board_.setReadView(0x20000 + c.offset, c.readWidth, 0x5A5A5A5A);

    tBrdServices& map = *maps_[0];
    map.reg<tBrdServices::tSerial_Command_Register>().writeField(0, 0xFF, &status_, true);
    map.reg<tBrdServices::tQOLT_Serial_Data_Out_Register>().writeField(0, 0xFF, &status_, true);
    map.reg<tBrdServices::tQoltLegacyCompatibility_Register>().writeField(0, 0xFF, &status_, true);
    map.reg<tBrdServices::tPower_Clock_Command_Register>().writeField(0, 0xFF, &status_, true);
    map.reg<tBrdServices::tJoint_Reset_Register>().writeField(0, 0xFFFF, &status_, true);
    map.reg<tBrdServices::tWatchDogTimeoutRegister>().writeField(0, 0xFFFFFFFF, &status_, true);
    // The general interrupt registers are written through `writeRegister`, unlike the field writes
    // above.
    map.reg<tBrdServices::tGen_Interrupt1_Register>().writeRegister(0xFFFFFFFF, &status_);
    map.reg<tBrdServices::tGen_Interrupt2_Register>().writeRegister(0xFFFFFFFF, &status_);
    map.reg<tBrdServices::tBrdServWriteProtectRegister>().writeField(0, 0xFF, &status_, true);
    ASSERT_EQ(status_.code, 0);

    for (const tCase& c : cases) {
        EXPECT_TRUE(board_.wasWritten(0x20000 + c.offset)) << c.what;
        // The mask keeps the read width: 8 bits gives 0x5A, 16 bits gives 0x5A5A. The 32-bit case
        // uses ~0u because shifting 1u by 32 is undefined in C++.
        EXPECT_EQ(board_.readView(0x20000 + c.offset, c.readWidth), 0x5A5A5A5Au & (c.readWidth == 32 ? ~0u : (1u << c.readWidth) - 1))
            << c.what;
    }
    // Through the map: the reads reach the read registers.
    EXPECT_EQ(map.reg<tBrdServices::tTimeSincePowerUpRegister>().readField(0, &status_), 0x5A5A5A5Au);
    // Answers 0x5A, the low 8 bits of the seeded pattern.
    EXPECT_EQ(map.reg<tBrdServices::tStatus_Register>().readField(0, &status_), 0x5Au);
}

// The arm, clear and pet sequences of the watchdog, as the trace shows them
// and as the board takes them.
TEST_F(BoardServicesOnTheBoard, TheWatchdogTakesItsKeySequences)
{
    tBrdServices& first = *maps_[0];
    auto& timeout = first.reg<tBrdServices::tWatchDogTimeoutRegister>();
    auto& configuration = first.reg<tBrdServices::tWatchDogConfiguration>();
    auto& watchdogStatus = first.reg<tBrdServices::tWatchDogStatusRegister>();

    nStandIn::startTraceCapture();
    // 5000 appears in the trace as 0x1388.
    timeout.setRegister(5000, &status_);
    timeout.flush(&status_, false);
    // The OR keeps the other configuration bits and sets bit 8; the trace shows this as the 16-bit
    // write of 0x0100 at 0x6C.
    configuration.setRegister(configuration.getRegister() | 0x100, &status_);
    configuration.flush(&status_, false);
    for (unsigned c = 0; c < 2; ++c) writeKey(c, 0x0640);           // arm
    // A clear is 0x0640 followed by the second clear key, sent to each controller in turn; the
    // trace expects this order.
    for (unsigned c = 0; c < 2; ++c) {                               // clear the expiry
        writeKey(c, 0x0640);
        writeKey(c, nQVVOR3100::kWatchdogSecondClearKey);
    }
    model(0).setWatchdogStatus(0x00000001);
    // The status is read as 32 bits at 0x68, the same offset as the timeout.
    watchdogStatus.refresh(&status_);
    EXPECT_EQ(watchdogStatus.getField(1, &status_), 1u);
    writeKey(0, 0xFEED);                                              // pet in state 1
    model(0).setWatchdogStatus(0x00000002);
    watchdogStatus.refresh(&status_);
    EXPECT_EQ(watchdogStatus.getField(1, &status_), 2u);
    writeKey(0, 0xF00D);                                              // pet in state 2
    // Flushing the accessor issues the posting read at 0x60 set up in SetUp; it is the last trace
    // entry.
    first.getBusAccessor()->flush(&status_);
    const std::vector<std::string> trace = nStandIn::stopTraceCapture();
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "W32 0x00020068 0x00001388", "W16 0x0002006c 0x0100", "W16 0x0002006e 0x0640",
                         "W16 0x0004006e 0x0640", "W16 0x0002006e 0x0640", "W16 0x0002006e 0xc1ea",
                         "W16 0x0004006e 0x0640", "W16 0x0004006e 0xc1ea", "R32 0x00020068 0x00000001",
                         "W16 0x0002006e 0xfeed", "R32 0x00020068 0x00000002", "W16 0x0002006e 0xf00d",
                         "R32 0x00020060 0x00000000"}));
    EXPECT_EQ(status_.code, 0);

    EXPECT_EQ(model(0).watchdogTimeout(), 5000u);
    EXPECT_EQ(model(0).watchdogConfiguration(), 0x100);
    const tBoardServicesModel::tWatchdog w0 = model(0).watchdog();
    // Six key writes went to controller 0 in all: the arm, the two clear words and two pets. Only
    // the five after the timeout and configuration writes are listed.
    EXPECT_EQ(w0.keys, (std::vector<uint16_t>{0x0640, 0x0640, 0xC1EA, 0xFEED, 0xF00D}));
    EXPECT_EQ(w0.arming, tBoardServicesModel::tArming::normal);
    EXPECT_EQ(w0.clears, 1u);
    EXPECT_EQ(w0.pets, 2u);
    EXPECT_EQ(w0.refused, 0u);
    const tBoardServicesModel::tWatchdog w1 = model(1).watchdog();
    EXPECT_EQ(w1.keys, (std::vector<uint16_t>{0x0640, 0x0640, 0xC1EA}));
    EXPECT_EQ(w1.clears, 1u);
    EXPECT_EQ(w1.pets, 0u);
    // The timeout and configuration were written only through the first map.
    EXPECT_EQ(model(1).watchdogTimeout(), 0u) << "the timeout goes to the first controller only";
}

TEST_F(BoardServicesOnTheBoard, TheWatchdogRefusesWordsOutOfPlace)
{
    // Only 0x5678, 0x0640 and 0xF00D are accepted. The six refusals are: the second clear key
    // twice, 0x1234, 0xFEED in state 0, 0xFEED in state 2, and the 8-bit write.
    writeKey(1, 0x5678);                                   // alternate arm
    writeKey(1, nQVVOR3100::kWatchdogSecondClearKey);      // not after 0x0640
    writeKey(1, 0x0640);
    writeKey(1, 0x1234);                                   // no key; ends the open clear sequence
    writeKey(1, nQVVOR3100::kWatchdogSecondClearKey);
    writeKey(1, 0xFEED);                                   // state 0: no pet key fits
    // The watchdog state comes from the low byte, so 0xFF02 counts as state 2.
    model(1).setWatchdogStatus(0x0000FF02);              // state 2; bits 8-15 play no part
    writeKey(1, 0xFEED);
    writeKey(1, 0xF00D);
    // The 8-bit write is refused rather than taken as a key.
    maps_[1]->getBusAccessor()->write8(0x6E, 0x40, &status_);   // a key word is 16 bits
    const tBoardServicesModel::tWatchdog w = model(1).watchdog();
    EXPECT_EQ(w.keys, (std::vector<uint16_t>{0x5678, 0x0640, 0xF00D}));
    EXPECT_EQ(w.arming, tBoardServicesModel::tArming::normal);
    EXPECT_EQ(w.clears, 0u);
    EXPECT_EQ(w.pets, 1u);
    EXPECT_EQ(w.refused, 6u);
    // Keys written to controller 1 never reach controller 0.
    EXPECT_EQ(model(0).watchdog().keys, std::vector<uint16_t>{});
    // Reading the control register's offset returns nothing the keys left behind.
    EXPECT_EQ(board_.readView(0x4006E, 16), 0u);
}

} // namespace

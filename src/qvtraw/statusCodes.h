#pragma once
// The framework's status codes, each once, named by what it means. A part
// that raises one names it from here; the platform status's own codes stand
// beside that status (qvmirl/quarks/tStatus.h). Negative codes are errors,
// positive ones warnings.

#include <cstdint>

namespace nQVTRAW100 {

// A request with no more specific code: a version range whose ends are reversed.
inline constexpr int32_t kGeneralError = -50000;
// A bad argument, register id or field number.
inline constexpr int32_t kBadArgument = -50003;
// A value wider than the field that is to hold it, or a byte count that
// does not fit the value it carries.
inline constexpr int32_t kValueTooWide = -50005;
// An index or range outside an object.
inline constexpr int32_t kOutOfRange = -50007;
// The call does not fit the object's state or the caller's context: a timer
// started twice, a sleep asked where none may be taken.
inline constexpr int32_t kWrongContext = -50006;
// A read of a register that cannot be read, or an access the object's
// present mode does not allow.
inline constexpr int32_t kNotReadable = -50009;
// A write of a register that cannot be written, or a commit the object's
// present mode does not allow.
inline constexpr int32_t kNotWritable = -50012;
// A timer asked for its elapsed time before it was started.
inline constexpr int32_t kNotStarted = -50104;
// The request does not apply here: an action the present state refuses, a
// device that is not this driver's board, a module that is not loaded, an
// object not set up, a call out of balance, a list of the wrong length.
inline constexpr int32_t kNotApplicable = -50150;
// The hardware did not answer as expected: a poll ran out of time, a
// signature did not match, a device gave no acknowledge, a structure read
// from a device is missing or malformed.
inline constexpr int32_t kHardwareTimeout = -50152;
// A count that does not fit 32 bits.
inline constexpr int32_t kCountTooLarge = -50175;
// A requested version newer than any this module offers.
inline constexpr int32_t kVersionTooNew = -50252;
// A requested version older than any this module offers.
inline constexpr int32_t kVersionTooOld = -50253;
// An action the object does not offer.
inline constexpr int32_t kUnsupportedAction = -50256;
// No such device, or no row for it in a table.
inline constexpr int32_t kNoSuchDevice = -50300;
// Out of memory: a container failed to grow, or an allocation failed.
inline constexpr int32_t kOutOfMemory = -50352;
// A platform allocation failed, or a kernel object could not be created. Both
// status forms carry it: the platform status raises it, the framework status
// receives it folded.
inline constexpr int32_t kPlatformFailure = -52000;
// The object broker was asked to create or delete an abstract class.
inline constexpr int32_t kAbstractClass = -88306;
// The object broker could not make the instance as the class asked for.
inline constexpr int32_t kBrokerCastFailed = -89000;
// The device is not in a state that allows the action.
inline constexpr int32_t kWrongDeviceState = -200324;
// No row of the board table for a key or name.
inline constexpr int32_t kNoBoardRow = -223747;

// Warning: the clock read earlier than the start; the elapsed time reads 0.
inline constexpr int32_t kClockWentBackwards = 50202;

// The input timing engine did not come up armed before its poll ran out.
inline constexpr int32_t kTimingEngineNotArmed = -201417;

// A text conversion met an invalid character sequence.
inline constexpr int32_t kInvalidCharacterSequence = -200811;

// A needed object or buffer is missing, or one is there twice.
inline constexpr int32_t kMissingObject = -50004;
// A fixed-size table is full.
inline constexpr int32_t kTableFull = -50008;
// The thing is in use (already enabled) and cannot be changed now.
inline constexpr int32_t kInUse = -50106;

// A page list that already holds memory was asked to allocate again without leave to reallocate.
inline constexpr int32_t kReallocationRefused = -223789;
// A user mapping exists, and the calling process is not the one that made it.
inline constexpr int32_t kMappedByAnotherProcess = -223787;
// A user memory handle was asked to map without a page list attached.
inline constexpr int32_t kNoPageListAttached = -223791;

// EEPROM already reserved by another holder.
inline constexpr int32_t kAlreadyReserved = -50103;
// A device still busy.
inline constexpr int32_t kDeviceBusy = -50400;
// A route to a function line that an expired watchdog holds.
inline constexpr int32_t kRouteToWatchdogHeldLine = -200681;
// A filter-setting route while the filter lock is set.
inline constexpr int32_t kFilterRouteLocked = -89137;

// A hardware-timed or change-detection wait ran out of time.
inline constexpr int32_t kTimedWaitTimeout = -200474;
// Samples were missed between two reads (the warning form is positive).
inline constexpr int32_t kSamplesMissed = -209800;
inline constexpr int32_t kSamplesMissedWarning = 209800;
// A sample clock was missed or an update came late (the warning form is positive).
inline constexpr int32_t kSampleClockMissed = -209802;
inline constexpr int32_t kSampleClockMissedWarning = 209802;
// Warning: no new sample since the last read.
inline constexpr int32_t kNoNewSample = 200060;

// The self-test read back a value other than the one it wrote.
inline constexpr int32_t kSelfTestMismatch = -200020;
// A change-detection sample the stream did not take whole.
inline constexpr int32_t kChangeDetectionOverflow = -200222;
// A read after a finite acquisition reached its sample limit.
inline constexpr int32_t kAcquisitionLimitReached = -200278;
// A stream operation the primitive does not offer.
inline constexpr int32_t kStreamOperationRefused = -200455;
// The change-detection supervisor stopped a finite acquisition before its stream was finished.
inline constexpr int32_t kChangeDetectionStoppedEarly = 200010;
// A write touches a line that the expired digital watchdog holds.
inline constexpr int32_t kWriteToWatchdogHeldLine = -200678;
// A write touches a line barred since the watchdog's expiry was cleared.
inline constexpr int32_t kWriteToBarredLine = -201433;
// A line the expired watchdog drives cannot be made an input.
inline constexpr int32_t kWatchdogDrivenLineMadeInput = -200712;

} // namespace nQVTRAW100

/*
 * Converts text between encodings through one generic loop. convert walks the source up to its end
 * and asks a step function what the elements at each position become. It copies the resulting
 * units into the destination and reports too-small, invalid or missing-terminator cases into the
 * shared status. The step functions do one of three things: decode UTF-16 or UTF-8 into UTF-32,
 * encode UTF-32 into UTF-16 or UTF-8, or map one element to one. UTF-16 and UTF-8 convert into
 * each other through throughUTF32, which runs convert twice: first to count, then to fill a
 * temporary buffer.
 */
#pragma once
// The conversion frame of the string library and its steps, one per encoding
// pair. Only the library's own files include this; callers use nString.h.

#include "qvglimet/mxa/TempBuffer.h"
#include "qvglimet/mxa/nString.h"
#include "qvmirl/quarks/tStatus.h"
#include "qvtraw/statusCodes.h"

#include <cstdint>

namespace nQVMERLR100::nQVGLIMET_1_0::nString::nFrame {

inline constexpr const char* kSource = "qvglimet/mxa/nString";
inline constexpr struct {
    nQVTRAW100::tReportSite tooSmall{kSource, 58};
    nQVTRAW100::tReportSite noRoomForTerminator{kSource, 72};
    nQVTRAW100::tReportSite invalidSequence{kSource, 67};
} kSites;

// What one step made of the source at a position: up to four destination
// units, and how many source elements they took; no units means invalid.
template <typename Unit>
struct tStep {
    // Four units hold the longest result of one step, a four-byte UTF-8 sequence; a UTF-16 pair
    // uses two.
    Unit units[4];
    uint32_t count;
    uint64_t consumed;
};

// Where a source ends in the mode: at its length, or at its first NUL before that.
template <typename Source>
uint64_t sourceEnd(const Source* source, uint64_t length, int32_t mode)
{
    // A counted source ends at length even when it holds NULs, which are then converted like any
    // other element.
    if (mode != kNULTerminated) return length;
    uint64_t end = 0;
    while (end < length && source[end] != Source{}) ++end;
    return end;
}

// The common frame. A step sees the source up to its end, so no sequence
// reads past the length or the NUL.
template <typename Source, typename Destination, typename Step>
uint64_t convert(const Source* source, uint64_t length, Destination* destination, uint64_t capacity,
                 nQVMIRLS100::tStatus& status, int32_t mode, Step step, bool terminatorBeforeInvalid = false)
{
    if (status.isFatal()) return 0;
    // A null source converts as empty: the loop never runs and only the terminator, if the mode
    // asks for one, is written.
    const uint64_t end = source != nullptr ? sourceEnd(source, length, mode) : 0;
    uint64_t count = 0;
    bool invalid = false;
    for (uint64_t position = 0; position < end;) {
        // The step is told how many elements are left before end, so a sequence cut off by the
        // length or the NUL comes back invalid instead of reading past it.
        const tStep<Destination> made = step(source + position, end - position);
        if (made.count == 0) {
            invalid = true;
            break;
        }
        // With no destination the loop only counts and never checks capacity; throughUTF32 sizes
        // its buffer this way.
        if (destination != nullptr) {
            // Written as capacity - count so the test cannot overflow, since count never exceeds
            // capacity here. Example: with capacity 5 and count 4, a two-unit step fails, the loop
            // stops, and the terminator still fits in element 4.
            if (made.count > capacity - count) {
                nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformDestinationTooSmall, kSites.tooSmall);
                break;
            }
            for (uint32_t i = 0; i < made.count; ++i) destination[count + i] = made.units[i];
        }
        count += made.count;
        // count tallies destination units and position tallies source elements: a four-byte UTF-8
        // sequence advances position by 4 and count by 1.
        position += made.consumed;
    }
    if (invalid && !terminatorBeforeInvalid)
        nQVMIRLS100::reportAt(status, nQVTRAW100::kInvalidCharacterSequence, kSites.invalidSequence);
    // The terminator is written but not counted, so a NUL-terminated result needs a capacity of at
    // least count + 1.
    if (mode == kNULTerminated && destination != nullptr) {
        if (count < capacity) {
            destination[count] = Destination{};
        } else {
            nQVMIRLS100::reportAt(status, nQVMIRLS100::kPlatformDestinationTooSmall, kSites.noRoomForTerminator);
        }
    }
    if (invalid && terminatorBeforeInvalid)
        nQVMIRLS100::reportAt(status, nQVTRAW100::kInvalidCharacterSequence, kSites.invalidSequence);
    return count;
}

template <typename Destination, typename Source>
tStep<Destination> oneToOne(const Source* at, uint64_t)
{
    // Every element becomes one unit by a plain cast, so this step never reports an invalid
    // sequence.
    return {{static_cast<Destination>(*at)}, 1, 1};
}

template <typename Unit>
tStep<wchar_t> fromUTF16(const Unit* at, uint64_t left)
{
    const uint32_t first = static_cast<uint16_t>(at[0]);
    // A high surrogate needs a low one right after it. Example: D83D DE00 gives 0x10000 + 0x3D *
    // 0x400 + 0x200 = 0x1F600 and consumes 2. With one element left, second is 0 and the pair is
    // invalid.
    if (first >= 0xD800 && first <= 0xDBFF) {
        const uint32_t second = left >= 2 ? static_cast<uint16_t>(at[1]) : 0;
        if (second < 0xDC00 || second > 0xDFFF) return {{}, 0, 0};
        return {{static_cast<wchar_t>(0x10000 + (first - 0xD800) * 0x400 + (second - 0xDC00))}, 1, 2};
    }
    return {{static_cast<wchar_t>(first)}, 1, 1};
}

template <typename Byte>
tStep<wchar_t> fromUTF8(const Byte* at, uint64_t left)
{
    const uint32_t lead = static_cast<uint8_t>(at[0]);
    if (lead < 0x80) return {{static_cast<wchar_t>(lead)}, 1, 1};
    uint32_t continuations;
    uint32_t value;
    // The lead byte's high bits give the sequence length and its low bits start the value: C3 A9
    // starts at 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0) {
        continuations = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        continuations = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        continuations = 3;
        value = lead & 0x07;
    } else {
        // A continuation byte, or a byte from 0xF8 up, cannot start a sequence.
        return {{}, 0, 0};
    }
    if (left < 1 + static_cast<uint64_t>(continuations)) return {{}, 0, 0};
    for (uint32_t i = 1; i <= continuations; ++i) {
        const uint32_t byte = static_cast<uint8_t>(at[i]);
        if ((byte & 0xC0) != 0x80) return {{}, 0, 0};
        value = (value << 6) | (byte & 0x3F);
    }
    return {{static_cast<wchar_t>(value)}, 1, 1 + static_cast<uint64_t>(continuations)};
}

template <typename Unit, typename Code>
tStep<Unit> toUTF16(const Code* at, uint64_t)
{
    const int32_t value = static_cast<int32_t>(*at);
    if (value <= 0xFFFF) return {{static_cast<Unit>(value & 0xFFFF)}, 1, 1};
    if (value <= 0x10FFFF) {
        // Above 0xFFFF the value splits into a pair. Example: 0x1F600 - 0x10000 = 0xF600, so the
        // high unit is 0xD800 + 0x3D = 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00.
        const uint32_t above = static_cast<uint32_t>(value) - 0x10000;
        return {{static_cast<Unit>(0xD800 + (above >> 10)), static_cast<Unit>(0xDC00 + (value & 0x3FF))}, 2, 1};
    }
    return {{}, 0, 0};
}

template <typename Byte, typename Code>
tStep<Byte> toUTF8(const Code* at, uint64_t)
{
    const int32_t value = static_cast<int32_t>(*at);
    const auto byte = [](uint32_t b) { return static_cast<Byte>(static_cast<uint8_t>(b)); };
    const uint32_t v = static_cast<uint32_t>(value);
    // Each range adds one byte: 0xE9 is above 0x7F, so it becomes C3 A9 (0xC0 | 0x03, 0x80 |
    // 0x29).
    if (value <= 0x7F) return {{byte(v & 0xFF)}, 1, 1};
    if (value <= 0x7FF) return {{byte(0xC0 | (v >> 6)), byte(0x80 | (v & 0x3F))}, 2, 1};
    if (value <= 0xFFFF)
        return {{byte(0xE0 | (v >> 12)), byte(0x80 | ((v >> 6) & 0x3F)), byte(0x80 | (v & 0x3F))}, 3, 1};
    if (value <= 0x1FFFFF)
        return {{byte(0xF0 | (v >> 18)), byte(0x80 | ((v >> 12) & 0x3F)), byte(0x80 | ((v >> 6) & 0x3F)),
                 byte(0x80 | (v & 0x3F))},
                4, 1};
    return {{}, 0, 0};
}

// UTF-16 and UTF-8 meet through a temporary UTF-32 buffer.
template <typename Source, typename Destination, typename ToUTF32, typename FromUTF32>
uint64_t throughUTF32(const Source* source, uint64_t length, Destination* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode, ToUTF32 toUTF32, FromUTF32 fromUTF32)
{
    if (status.isFatal()) return 0;
    // The first pass only counts code points. A NUL-terminated source is given one element more so
    // that its terminator fits in the buffer.
    uint64_t codePoints = toUTF32(source, length, nullptr, 0, status, mode);
    if (mode == kNULTerminated) ++codePoints;
    // Up to 64 code points stay in the inline storage and more are allocated; an allocation
    // failure goes into the status, which the next line checks.
    TempBuffer<wchar_t, 64> buffer(codePoints, status);
    if (status.isFatal()) return 0;
    toUTF32(source, length, buffer.data, buffer.size, status, mode);
    if (status.isFatal()) return 0;
    // In NUL-terminated mode this pass ends at the buffer's own NUL, so that NUL is not converted
    // as text and fromUTF32 writes its own terminator.
    return fromUTF32(buffer.data, buffer.size, destination, capacity, status, mode);
}

// Each conversion over any element types of its widths; the library's entry
// points are instances of these, so two entry points of one conversion can
// only differ in their types.
template <typename Narrow>
uint64_t narrowToWide(const Narrow* source, uint64_t length, wchar_t* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode)
{
    // The narrow text is read as char, which is signed: E9 widens to 0xFFFFFFE9.
    return convert(source, length, destination, capacity, status, mode,
                   [](const Narrow* at, uint64_t) -> tStep<wchar_t> {
                       return {{static_cast<wchar_t>(static_cast<char>(*at))}, 1, 1};
                   });
}

template <typename Code, typename Narrow>
uint64_t wideToNarrow(const Code* source, uint64_t length, Narrow* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode)
{
    return convert(source, length, destination, capacity, status, mode, oneToOne<Narrow, Code>);
}

template <typename Unit>
uint64_t utf16ToUTF32(const Unit* source, uint64_t length, wchar_t* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode)
{
    return convert(source, length, destination, capacity, status, mode, fromUTF16<Unit>);
}

// The terminator goes in before an invalid sequence is reported: with no room
// for it, the status keeps -52019.
template <typename Byte>
uint64_t utf8ToUTF32(const Byte* source, uint64_t length, wchar_t* destination, uint64_t capacity,
                     nQVMIRLS100::tStatus& status, int32_t mode)
{
    return convert(source, length, destination, capacity, status, mode, fromUTF8<Byte>, true);
}

template <typename Code, typename Unit>
uint64_t utf32ToUTF16(const Code* source, uint64_t length, Unit* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode)
{
    return convert(source, length, destination, capacity, status, mode, toUTF16<Unit, Code>);
}

template <typename Code, typename Byte>
uint64_t utf32ToUTF8(const Code* source, uint64_t length, Byte* destination, uint64_t capacity,
                     nQVMIRLS100::tStatus& status, int32_t mode)
{
    return convert(source, length, destination, capacity, status, mode, toUTF8<Byte, Code>);
}

template <typename Unit, typename Byte>
uint64_t utf16ToUTF8(const Unit* source, uint64_t length, Byte* destination, uint64_t capacity,
                     nQVMIRLS100::tStatus& status, int32_t mode)
{
    return throughUTF32(source, length, destination, capacity, status, mode, utf16ToUTF32<Unit>,
                        utf32ToUTF8<wchar_t, Byte>);
}

template <typename Byte, typename Unit>
uint64_t utf8ToUTF16(const Byte* source, uint64_t length, Unit* destination, uint64_t capacity,
                     nQVMIRLS100::tStatus& status, int32_t mode)
{
    return throughUTF32(source, length, destination, capacity, status, mode, utf8ToUTF32<Byte>,
                        utf32ToUTF16<wchar_t, Unit>);
}

} // namespace nQVMERLR100::nQVGLIMET_1_0::nString::nFrame

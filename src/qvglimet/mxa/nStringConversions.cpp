// Conversions between 8-bit text, UTF-8, UTF-16 and UTF-32 into a caller's
// buffer: the library's entry points over the one frame.

#include "qvglimet/mxa/nString.h"

#include "qvglimet/mxa/conversionFrame.h"

namespace nQVMERLR100::nQVGLIMET_1_0::nString {

// Each entry forwards to the frame template for its element types, so the uint16_t and char16_t
// entries, or the uint8_t and char entries, convert identically.
uint64_t narrowToWide(const char* source, uint64_t length, wchar_t* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode)
{
    return nFrame::narrowToWide(source, length, destination, capacity, status, mode);
}

// Each wide element becomes one narrow element by a cast, so this conversion never reports an
// invalid sequence.
uint64_t wideToNarrow(const wchar_t* source, uint64_t length, char* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode)
{
    return nFrame::wideToNarrow(source, length, destination, capacity, status, mode);
}

// An unpaired high surrogate, including one cut off by the length or a NUL, stops the conversion
// with an invalid-sequence report. The units before it are already written and counted.
uint64_t utf16ToUTF32(const uint16_t* source, uint64_t length, wchar_t* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode)
{
    return nFrame::utf16ToUTF32(source, length, destination, capacity, status, mode);
}
uint64_t utf16ToUTF32(const char16_t* source, uint64_t length, wchar_t* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode)
{
    return nFrame::utf16ToUTF32(source, length, destination, capacity, status, mode);
}

// A truncated or malformed UTF-8 sequence also stops the conversion; here the terminator is
// written before the invalid-sequence report.
uint64_t utf8ToUTF32(const uint8_t* source, uint64_t length, wchar_t* destination, uint64_t capacity,
                     nQVMIRLS100::tStatus& status, int32_t mode)
{
    return nFrame::utf8ToUTF32(source, length, destination, capacity, status, mode);
}
uint64_t utf8ToUTF32(const char* source, uint64_t length, wchar_t* destination, uint64_t capacity,
                     nQVMIRLS100::tStatus& status, int32_t mode)
{
    return nFrame::utf8ToUTF32(source, length, destination, capacity, status, mode);
}

// Code points above 0x10FFFF have no UTF-16 form and stop the conversion as invalid.
uint64_t utf32ToUTF16(const wchar_t* source, uint64_t length, uint16_t* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode)
{
    return nFrame::utf32ToUTF16(source, length, destination, capacity, status, mode);
}
uint64_t utf32ToUTF16(const wchar_t* source, uint64_t length, char16_t* destination, uint64_t capacity,
                      nQVMIRLS100::tStatus& status, int32_t mode)
{
    return nFrame::utf32ToUTF16(source, length, destination, capacity, status, mode);
}

// Values up to 0x1FFFFF are encoded in one to four bytes; anything larger stops the conversion as
// invalid.
uint64_t utf32ToUTF8(const wchar_t* source, uint64_t length, uint8_t* destination, uint64_t capacity,
                     nQVMIRLS100::tStatus& status, int32_t mode)
{
    return nFrame::utf32ToUTF8(source, length, destination, capacity, status, mode);
}
uint64_t utf32ToUTF8(const wchar_t* source, uint64_t length, char* destination, uint64_t capacity,
                     nQVMIRLS100::tStatus& status, int32_t mode)
{
    return nFrame::utf32ToUTF8(source, length, destination, capacity, status, mode);
}

// Runs two passes through a temporary UTF-32 buffer, which is allocated beyond 64 code points, the
// terminator included in NUL-terminated mode. A failed allocation returns 0.
uint64_t utf16ToUTF8(const uint16_t* source, uint64_t length, uint8_t* destination, uint64_t capacity,
                     nQVMIRLS100::tStatus& status, int32_t mode)
{
    return nFrame::utf16ToUTF8(source, length, destination, capacity, status, mode);
}

// The same two passes in the other direction; even with a null destination, the buffer is still
// filled before counting.
uint64_t utf8ToUTF16(const uint8_t* source, uint64_t length, uint16_t* destination, uint64_t capacity,
                     nQVMIRLS100::tStatus& status, int32_t mode)
{
    return nFrame::utf8ToUTF16(source, length, destination, capacity, status, mode);
}

} // namespace nQVMERLR100::nQVGLIMET_1_0::nString

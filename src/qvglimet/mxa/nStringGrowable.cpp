// Conversions into a growable string: count, size the string, convert into
// its storage, drop the terminator.

#include "qvglimet/mxa/nString.h"

#include "qvglimet/mxa/conversionFrame.h"
#include "qvmirl/quarks/tStatus.h"
#include "qvtraw/statusCodes.h"

namespace nQVMERLR100::nQVGLIMET_1_0::nString {

namespace {

constexpr const char* kSource = "qvglimet/mxa/nString";
// Each site is passed to reportAt so that an out-of-memory report shows which step failed:
// resizing the destination or cutting its terminator.
constexpr struct {
    nQVTRAW100::tReportSite stringNotResized{kSource, 55};
    nQVTRAW100::tReportSite stringNotShortened{kSource, 40};
} kSites;

// Grows with NUL elements or cuts; a string that failed to grow keeps its failed flag.
template <typename Char>
void resize(nQVMIRLS100::tBasicString<Char>& string, uint64_t length)
{
    // A target no longer than the current length goes through truncate. Growth appends zero
    // elements from a fixed 16-element local buffer, so no scratch buffer sized to the request is
    // needed.
    if (length <= string.length()) {
        string.truncate(length);
        return;
    }
    const Char zeros[16] = {};
    // Testing failed() ends the loop at the first failed append instead of retrying it.
    while (string.length() < length && !string.failed()) {
        // Example: growing from 5 to 40 appends 16, then 16, then 3 elements.
        const uint64_t step = length - string.length() < 16 ? length - string.length() : 16;
        string.append(zeros, step);
    }
}

// Removes one trailing zero element. It does nothing when the status is already fatal, the string
// is empty or its last element is nonzero, so such strings come back unchanged.
template <typename Char>
void dropTerminator(nQVMIRLS100::tBasicString<Char>& string, nQVMIRLS100::tStatus& status)
{
    if (status.isFatal() || string.length() == 0) return;
    if (string[string.length() - 1] != Char{}) return;
    string.truncate(string.length() - 1);
    // A truncate that leaves the failed flag set is reported as out of memory at the shortening
    // site.
    if (string.failed()) nQVMIRLS100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.stringNotShortened);
}

// Two-pass conversion. convert is first called with a null destination and capacity 0 to get the
// element count. The destination is then sized to that count, plus one in kNULTerminated mode, and
// convert runs again writing straight into the string's storage.
template <typename Source, typename Char, typename Convert>
void intoString(const Source* source, uint64_t length, nQVMIRLS100::tBasicString<Char>& destination,
                nQVMIRLS100::tStatus& status, int32_t mode, Convert convert)
{
    if (status.isFatal()) return;
    // An empty source empties the destination without calling convert in either mode, and the
    // status is left untouched.
    if (length == 0) {
        destination.truncate(0);
        return;
    }
    const uint64_t count = convert(source, length, nullptr, 0, status, mode);
    if (status.isFatal()) return;
    // Example: in NUL-terminated mode a count of 7 sizes the destination to 8. dropTerminator
    // later removes the last element only if it is zero.
    resize(destination, count + (mode == kNULTerminated ? 1 : 0));
    // The failed flag left by resize becomes an out-of-memory report. If the status is then fatal,
    // the check below skips the second pass.
    if (destination.failed()) nQVMIRLS100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.stringNotResized);
    if (status.isFatal()) return;
    // &destination[0] is only taken on a nonempty string. A count of 0 in counted mode leaves the
    // destination empty without a second call.
    if (destination.length() != 0) convert(source, length, &destination[0], destination.length(), status, mode);
    // dropTerminator checks the status itself, so a fatal second pass leaves the string as
    // converted.
    if (mode == kNULTerminated) dropTerminator(destination, status);
}

} // namespace

// Each pointer form for both of its source element types. UTF-8 strings hold
// char; the bytes are the same.
void narrowToWide(const char* source, uint64_t length, nQVMIRLS100::tWideString& destination,
                  nQVMIRLS100::tStatus& status, int32_t mode)
{
    // Each pointer overload picks the frame converter for its exact element types and hands it to
    // intoString; mode passes through unchanged.
    intoString(source, length, destination, status, mode, nFrame::narrowToWide<char>);
}
void narrowToWide(const uint8_t* source, uint64_t length, nQVMIRLS100::tWideString& destination,
                  nQVMIRLS100::tStatus& status, int32_t mode)
{
    intoString(source, length, destination, status, mode, nFrame::narrowToWide<uint8_t>);
}
void wideToNarrow(const wchar_t* source, uint64_t length, nQVMIRLS100::tString& destination,
                  nQVMIRLS100::tStatus& status, int32_t mode)
{
    intoString(source, length, destination, status, mode, nFrame::wideToNarrow<wchar_t, char>);
}
void wideToNarrow(const char32_t* source, uint64_t length, nQVMIRLS100::tString& destination,
                  nQVMIRLS100::tStatus& status, int32_t mode)
{
    intoString(source, length, destination, status, mode, nFrame::wideToNarrow<char32_t, char>);
}
void utf16ToUTF32(const uint16_t* source, uint64_t length, nQVMIRLS100::tWideString& destination,
                  nQVMIRLS100::tStatus& status, int32_t mode)
{
    intoString(source, length, destination, status, mode, nFrame::utf16ToUTF32<uint16_t>);
}
void utf16ToUTF32(const char16_t* source, uint64_t length, nQVMIRLS100::tWideString& destination,
                  nQVMIRLS100::tStatus& status, int32_t mode)
{
    intoString(source, length, destination, status, mode, nFrame::utf16ToUTF32<char16_t>);
}
void utf8ToUTF32(const char* source, uint64_t length, nQVMIRLS100::tWideString& destination,
                 nQVMIRLS100::tStatus& status, int32_t mode)
{
    intoString(source, length, destination, status, mode, nFrame::utf8ToUTF32<char>);
}
void utf8ToUTF32(const uint8_t* source, uint64_t length, nQVMIRLS100::tWideString& destination,
                 nQVMIRLS100::tStatus& status, int32_t mode)
{
    intoString(source, length, destination, status, mode, nFrame::utf8ToUTF32<uint8_t>);
}
void utf32ToUTF16(const wchar_t* source, uint64_t length, tUTF16String& destination, nQVMIRLS100::tStatus& status,
                  int32_t mode)
{
    intoString(source, length, destination, status, mode, nFrame::utf32ToUTF16<wchar_t, uint16_t>);
}
void utf32ToUTF16(const char32_t* source, uint64_t length, tUTF16String& destination, nQVMIRLS100::tStatus& status,
                  int32_t mode)
{
    intoString(source, length, destination, status, mode, nFrame::utf32ToUTF16<char32_t, uint16_t>);
}
void utf32ToUTF8(const wchar_t* source, uint64_t length, nQVMIRLS100::tString& destination,
                 nQVMIRLS100::tStatus& status, int32_t mode)
{
    intoString(source, length, destination, status, mode, nFrame::utf32ToUTF8<wchar_t, char>);
}
void utf32ToUTF8(const char32_t* source, uint64_t length, nQVMIRLS100::tString& destination,
                 nQVMIRLS100::tStatus& status, int32_t mode)
{
    intoString(source, length, destination, status, mode, nFrame::utf32ToUTF8<char32_t, char>);
}
void utf16ToUTF8(const uint16_t* source, uint64_t length, nQVMIRLS100::tString& destination,
                 nQVMIRLS100::tStatus& status, int32_t mode)
{
    intoString(source, length, destination, status, mode, nFrame::utf16ToUTF8<uint16_t, char>);
}
void utf16ToUTF8(const char16_t* source, uint64_t length, nQVMIRLS100::tString& destination,
                 nQVMIRLS100::tStatus& status, int32_t mode)
{
    intoString(source, length, destination, status, mode, nFrame::utf16ToUTF8<char16_t, char>);
}
void utf8ToUTF16(const char* source, uint64_t length, tUTF16String& destination, nQVMIRLS100::tStatus& status,
                 int32_t mode)
{
    intoString(source, length, destination, status, mode, nFrame::utf8ToUTF16<char, uint16_t>);
}
void utf8ToUTF16(const uint8_t* source, uint64_t length, tUTF16String& destination, nQVMIRLS100::tStatus& status,
                 int32_t mode)
{
    intoString(source, length, destination, status, mode, nFrame::utf8ToUTF16<uint8_t, uint16_t>);
}

// The string overloads pass c_str() with length() and kCounted, so conversion covers exactly
// length() elements and dropTerminator is not run.
void narrowToWide(const nQVMIRLS100::tString& source, nQVMIRLS100::tWideString& destination,
                  nQVMIRLS100::tStatus& status)
{
    narrowToWide(source.c_str(), source.length(), destination, status, kCounted);
}
void wideToNarrow(const nQVMIRLS100::tWideString& source, nQVMIRLS100::tString& destination,
                  nQVMIRLS100::tStatus& status)
{
    wideToNarrow(source.c_str(), source.length(), destination, status, kCounted);
}
void utf16ToUTF32(const tUTF16String& source, nQVMIRLS100::tWideString& destination, nQVMIRLS100::tStatus& status)
{
    utf16ToUTF32(source.c_str(), source.length(), destination, status, kCounted);
}
void utf8ToUTF32(const nQVMIRLS100::tString& source, nQVMIRLS100::tWideString& destination,
                 nQVMIRLS100::tStatus& status)
{
    utf8ToUTF32(source.c_str(), source.length(), destination, status, kCounted);
}
void utf32ToUTF16(const nQVMIRLS100::tWideString& source, tUTF16String& destination, nQVMIRLS100::tStatus& status)
{
    utf32ToUTF16(source.c_str(), source.length(), destination, status, kCounted);
}
void utf32ToUTF8(const nQVMIRLS100::tWideString& source, nQVMIRLS100::tString& destination,
                 nQVMIRLS100::tStatus& status)
{
    utf32ToUTF8(source.c_str(), source.length(), destination, status, kCounted);
}
void utf16ToUTF8(const tUTF16String& source, nQVMIRLS100::tString& destination, nQVMIRLS100::tStatus& status)
{
    utf16ToUTF8(source.c_str(), source.length(), destination, status, kCounted);
}
void utf8ToUTF16(const nQVMIRLS100::tString& source, tUTF16String& destination, nQVMIRLS100::tStatus& status)
{
    utf8ToUTF16(source.c_str(), source.length(), destination, status, kCounted);
}

// At most one trailing zero is removed per call, so a string ending in two zero elements keeps
// one.
void removeNULTerminator(nQVMIRLS100::tString& string, nQVMIRLS100::tStatus& status) { dropTerminator(string, status); }
void removeNULTerminator(tUTF16String& string, nQVMIRLS100::tStatus& status) { dropTerminator(string, status); }
void removeNULTerminator(nQVMIRLS100::tWideString& string, nQVMIRLS100::tStatus& status)
{
    dropTerminator(string, status);
}

} // namespace nQVMERLR100::nQVGLIMET_1_0::nString

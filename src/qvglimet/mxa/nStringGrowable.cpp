// Conversions into a growable string: count, size the string, convert into
// its storage, drop the terminator.

#include "qvglimet/mxa/nString.h"

#include "qvmirl/quarks/tStatus.h"
#include "qvtraw/statusCodes.h"

namespace nQVMERLR100::nQVGLIMET_1_0::nString {

namespace {

constexpr const char* kSource = "qvglimet/mxa/nString";
constexpr struct {
    nQVTRAW100::tReportSite stringNotResized{kSource, 55};
    nQVTRAW100::tReportSite stringNotShortened{kSource, 40};
} kSites;

// Grows with NUL elements or cuts; a string that failed to grow keeps its failed flag.
template <typename Char>
void resize(nQVMIRLS100::tBasicString<Char>& string, uint64_t length)
{
    if (length <= string.length()) {
        string.truncate(length);
        return;
    }
    const Char zeros[16] = {};
    while (string.length() < length && !string.failed()) {
        const uint64_t step = length - string.length() < 16 ? length - string.length() : 16;
        string.append(zeros, step);
    }
}

template <typename Char>
void dropTerminator(nQVMIRLS100::tBasicString<Char>& string, nQVMIRLS100::tStatus& status)
{
    if (status.isFatal() || string.length() == 0) return;
    if (string[string.length() - 1] != Char{}) return;
    string.truncate(string.length() - 1);
    if (string.failed()) nQVMIRLS100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.stringNotShortened);
}

template <typename Source, typename Char, typename Convert>
void intoString(const Source* source, uint64_t length, nQVMIRLS100::tBasicString<Char>& destination,
                nQVMIRLS100::tStatus& status, int32_t mode, Convert convert)
{
    if (status.isFatal()) return;
    if (length == 0) {
        destination.truncate(0);
        return;
    }
    const uint64_t count = convert(source, length, nullptr, 0, status, mode);
    if (status.isFatal()) return;
    resize(destination, count + (mode == kNULTerminated ? 1 : 0));
    if (destination.failed()) nQVMIRLS100::reportAt(status, nQVTRAW100::kOutOfMemory, kSites.stringNotResized);
    if (status.isFatal()) return;
    if (destination.length() != 0) convert(source, length, &destination[0], destination.length(), status, mode);
    if (mode == kNULTerminated) dropTerminator(destination, status);
}

template <typename Source, typename Destination>
using tBufferConversion = uint64_t (*)(const Source*, uint64_t, Destination*, uint64_t, nQVMIRLS100::tStatus&,
                                       int32_t);

} // namespace

void narrowToWide(const char* source, uint64_t length, nQVMIRLS100::tWideString& destination,
                  nQVMIRLS100::tStatus& status, int32_t mode)
{
    intoString(source, length, destination, status, mode, tBufferConversion<char, wchar_t>(narrowToWide));
}
void wideToNarrow(const wchar_t* source, uint64_t length, nQVMIRLS100::tString& destination,
                  nQVMIRLS100::tStatus& status, int32_t mode)
{
    intoString(source, length, destination, status, mode, tBufferConversion<wchar_t, char>(wideToNarrow));
}
void utf16ToUTF32(const uint16_t* source, uint64_t length, nQVMIRLS100::tWideString& destination,
                  nQVMIRLS100::tStatus& status, int32_t mode)
{
    intoString(source, length, destination, status, mode, tBufferConversion<uint16_t, wchar_t>(utf16ToUTF32));
}
void utf8ToUTF32(const char* source, uint64_t length, nQVMIRLS100::tWideString& destination,
                 nQVMIRLS100::tStatus& status, int32_t mode)
{
    intoString(source, length, destination, status, mode, tBufferConversion<char, wchar_t>(utf8ToUTF32));
}
void utf32ToUTF16(const wchar_t* source, uint64_t length, tUTF16String& destination, nQVMIRLS100::tStatus& status,
                  int32_t mode)
{
    intoString(source, length, destination, status, mode, tBufferConversion<wchar_t, uint16_t>(utf32ToUTF16));
}
void utf32ToUTF8(const wchar_t* source, uint64_t length, nQVMIRLS100::tString& destination,
                 nQVMIRLS100::tStatus& status, int32_t mode)
{
    intoString(source, length, destination, status, mode, tBufferConversion<wchar_t, char>(utf32ToUTF8));
}
void utf16ToUTF8(const uint16_t* source, uint64_t length, nQVMIRLS100::tString& destination,
                 nQVMIRLS100::tStatus& status, int32_t mode)
{
    // UTF-8 strings hold char; the bytes are the same.
    intoString(source, length, destination, status, mode,
               [](const uint16_t* s, uint64_t l, char* d, uint64_t c, nQVMIRLS100::tStatus& st, int32_t m) {
                   return utf16ToUTF8(s, l, reinterpret_cast<uint8_t*>(d), c, st, m);
               });
}
void utf8ToUTF16(const char* source, uint64_t length, tUTF16String& destination, nQVMIRLS100::tStatus& status,
                 int32_t mode)
{
    intoString(source, length, destination, status, mode,
               [](const char* s, uint64_t l, uint16_t* d, uint64_t c, nQVMIRLS100::tStatus& st, int32_t m) {
                   return utf8ToUTF16(reinterpret_cast<const uint8_t*>(s), l, d, c, st, m);
               });
}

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

void removeNULTerminator(nQVMIRLS100::tString& string, nQVMIRLS100::tStatus& status) { dropTerminator(string, status); }
void removeNULTerminator(tUTF16String& string, nQVMIRLS100::tStatus& status) { dropTerminator(string, status); }
void removeNULTerminator(nQVMIRLS100::tWideString& string, nQVMIRLS100::tStatus& status)
{
    dropTerminator(string, status);
}

} // namespace nQVMERLR100::nQVGLIMET_1_0::nString

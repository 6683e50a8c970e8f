/*
 * Builds one debug line at a time in a 256-byte stack buffer and hands it to printHook. The
 * writers in prefixChain put "[component|file|line] " at the front, formattingHook fills the rest,
 * and the location's tail is forced into the last bytes. The level variants drop a message whose
 * level is below printThreshold before its arguments are read. The hooks, widths and chain are
 * globals read on every call, so a change takes effect on the next line. Besides lines, the file
 * renders a platform status into a caller's buffer, halts through the platform, and supplies the
 * bounded text helpers that the prefix writers use.
 */
#include "qvqutl/qvqutl.h"

#include "nQVRSK/nQVRSK.h"

namespace {

// The name written in every prefix and passed to the platform halt.
constexpr const char* kComponent = "qvmerlrk";
// One line holds at most 255 characters and its NUL.
constexpr uint64_t kLineBytes = 256;
// The printer's own place, for a halt that names none.
constexpr qvqutl_Location kOwnLocation{"qvqutl/qvqutl", 169, nullptr};

// The bounded writers' rule: room - 1 characters at most, then the NUL.
char* putBounded(char* out, uint64_t room, const char* text, uint64_t length, uint64_t pads, char pad)
{
    // Room 0 leaves no byte even for the NUL. Otherwise pads come first, then text, and writing
    // stops at room - 1 characters. Example: room 4, pads 2, text "ab" gives two spaces, "a", then
    // the NUL, and returns out + 3.
    if (room == 0) return out;
    uint64_t written = 0;
    for (; written < pads && written + 1 < room; ++written) out[written] = pad;
    for (uint64_t i = 0; i < length && written + 1 < room; ++i) out[written++] = text[i];
    out[written] = '\0';
    return out + written;
}

// A zero or negative width turns padding and cutting off, so the whole text is written.
uint64_t widthOf(int32_t width) { return width > 0 ? static_cast<uint64_t>(width) : 0; }

char* writeOpen(char* out, uint64_t room, const qvqutl_Location*) { return qvqutl_copyBounded(out, "[", room); }
char* writeComponent(char* out, uint64_t room, const qvqutl_Location*)
{
    return qvqutl_writePadded(out, room, kComponent, widthOf(componentWidth), ' ');
}
char* writeBar(char* out, uint64_t room, const qvqutl_Location*) { return qvqutl_copyBounded(out, "|", room); }
char* writeFile(char* out, uint64_t room, const qvqutl_Location* location)
{
    return qvqutl_writePadded(out, room, location->file != nullptr ? location->file : "", widthOf(fileWidth), ' ');
}
char* writeLine(char* out, uint64_t room, const qvqutl_Location* location)
{
    // The digits of the number; none for 0, which the zero fill turns into 0000.
    char reversed[16];
    char digits[16];
    uint32_t count = 0;
    for (uint32_t value = static_cast<uint32_t>(location->line); value != 0; value /= 10)
        reversed[count++] = static_cast<char>('0' + value % 10);
    for (uint32_t i = 0; i < count; ++i) digits[i] = reversed[count - 1 - i];
    digits[count] = '\0';
    return qvqutl_writePadded(out, room, digits, widthOf(lineWidth), '0');
}
char* writeClose(char* out, uint64_t room, const qvqutl_Location*) { return qvqutl_copyBounded(out, "] ", room); }

// vprintLine stops at the first null entry, so the chain must end with nullptr.
constexpr qvqutl_PrefixWriter kPrefixChain[] = {writeOpen, writeComponent, writeBar,  writeFile,
                                                writeBar,  writeLine,      writeClose, nullptr};

int32_t answerZero() { return 0; }
void doNothing() {}

} // namespace

nQVMIRLS100::tFormattingHook nQVMIRLS100::formattingHook = qvqutl_vsnPrintf;
qvqutl_PrintHook printHook = qvqutl_printToDebugger;
qvqutl_HaltHook haltHook = qvqutl_halt;
// printLineAtLevel and printAtLevel print only when level >= printThreshold. Example: level 4095
// is dropped at the default 4096.
int32_t printThreshold = 4096;
int32_t componentWidth = 10;
int32_t fileWidth = 32;
int32_t lineWidth = 4;
const qvqutl_PrefixWriter* prefixChain = kPrefixChain;
int32_t (*qvqutl_spareQueryHook)() = answerZero;
void (*qvqutl_spareNotifyHook)() = doNothing;

void qvqutl_vprintLine(qvqutl_Location* location, const char* format, va_list values)
{
    char buffer[kLineBytes];
    const char* tail = location->tail != nullptr ? location->tail : "";
    // A tail of 256 characters or more would put the cut before the buffer:
    // it keeps what fits.
    uint64_t tailLength = qvqutl_textLength(tail);
    if (tailLength > kLineBytes - 1) tailLength = kLineBytes - 1;

    char* position = buffer;
    buffer[0] = '\0';
    // A null prefixChain gives a line with no prefix. Each writer gets the room left after the
    // previous writer's NUL.
    for (const qvqutl_PrefixWriter* writer = prefixChain; writer != nullptr && *writer != nullptr; ++writer)
        position = (*writer)(position, kLineBytes - static_cast<uint64_t>(position - buffer), location);
    const uint64_t room = kLineBytes - static_cast<uint64_t>(position - buffer);
    // When only the NUL fits after the prefix, nothing is formatted.
    if (room > 1) formattingHook(position, room, format, values);
    // This NUL ends text the formatter may have left unterminated, and it reserves tailLength
    // bytes. Example: tail "\n" puts the NUL at index 254. The text keeps at most 254 characters,
    // the tail takes 254, and its NUL takes 255. A shorter text already ended earlier, so this
    // write does not change it.
    buffer[kLineBytes - 1 - tailLength] = '\0';
    const uint64_t end = qvqutl_textLength(buffer);
    // end is at most 255 - tailLength, so the room is at least tailLength + 1 and the tail always
    // fits whole.
    qvqutl_copyBounded(buffer + end, tail, kLineBytes - end);
    printHook(buffer);
}

void qvqutl_vprintPlain(const char* format, va_list values)
{
    char buffer[kLineBytes];
    formattingHook(buffer, kLineBytes, format, values);
    // No prefix and no tail here. Setting the last byte keeps the text terminated even when the
    // formatter filled the buffer.
    buffer[kLineBytes - 1] = '\0';
    printHook(buffer);
}

void qvqutl_printLine(qvqutl_Location* location, const char* format, ...)
{
    va_list values;
    va_start(values, format);
    qvqutl_vprintLine(location, format, values);
    va_end(values);
}

void qvqutl_printLineAtLevel(int32_t level, qvqutl_Location* location, const char* format, ...)
{
    // Returns before va_start, so a dropped message costs no formatting.
    if (level < printThreshold) return;
    va_list values;
    va_start(values, format);
    qvqutl_vprintLine(location, format, values);
    va_end(values);
}

void qvqutl_print(const char* format, ...)
{
    va_list values;
    va_start(values, format);
    qvqutl_vprintPlain(format, values);
    va_end(values);
}

void qvqutl_printAtLevel(int32_t level, const char* format, ...)
{
    if (level < printThreshold) return;
    va_list values;
    va_start(values, format);
    qvqutl_vprintPlain(format, values);
    va_end(values);
}

namespace {
// Formats at the current end with the room left; a formatter that reports
// more than it had room for still moves the length on, so the result shows it
// did not fit.
void appendFormatted(char* buffer, int64_t size, int64_t& length, const char* format, ...)
{
    const int64_t room = size - length;
    // length >= size marks an earlier overflow, so nothing more is written.
    if (room <= 0) return;
    va_list values;
    va_start(values, format);
    const int written = nQVMIRLS100::formatBounded(buffer + length, static_cast<std::size_t>(room), format, values);
    va_end(values);
    // A negative result leaves length as it was. A result larger than the room pushes length to
    // size or beyond, which printStatus turns into -1.
    if (written > 0) length += written;
}
} // namespace

int64_t qvqutl_printStatus(const nQVMIRLS100::tStatus* status, char* buffer, int64_t size)
{
    // No room at all: nothing may be written.
    if (status == nullptr || buffer == nullptr || size <= 0) return -1;
    int64_t length = 0;
    appendFormatted(buffer, size, length, "\ntStatus contents:\n\tcode = %ld\n", static_cast<long>(status->code));
    // The component, file, line and stack trace are printed only for a nonzero code whose status
    // is large enough to hold them.
    if (status->code != 0 && status->structSize >= nQVMIRLS100::tStatus::kLongFormSize) {
        // Stops when the header overflowed (length at or past size) or produced nothing.
        if (size - length <= 0 || length <= 0) return -1;
        appendFormatted(buffer, size, length,
                        "\tcomponent name = %s\n\tfile name: %s\n\tline number = %lu\n\tstack trace:\n",
                        status->component, status->file, static_cast<unsigned long>(status->line));
        for (uint64_t entry : status->stackTrace) {
            if (size - length <= 0 || length <= 0) return -1;
            appendFormatted(buffer, size, length, "\t\t0x%016lx\n", static_cast<unsigned long>(entry));
            // The zero entry is printed, then the trace ends there. Otherwise every entry is
            // printed.
            if (entry == 0) break;
        }
    }
    // The length excludes the NUL. A result equal to size or larger means the text was cut.
    return length < size ? length : -1;
}

void qvqutl_halt(qvqutl_Location* location, const char* message)
{
    // With no location, the halt names kOwnLocation; with no message, it says "halt".
    const qvqutl_Location& where = location != nullptr ? *location : kOwnLocation;
    nQVRSK250_halt(kComponent, where.file, static_cast<uint32_t>(where.line), message != nullptr ? message : "halt");
    // Spins if the platform halt returns, so the function never returns.
    for (;;) {
    }
}

char* qvqutl_writePadded(char* out, uint64_t room, const char* text, uint64_t width, char pad)
{
    const uint64_t length = qvqutl_textLength(text);
    // Width 0 writes the whole text unpadded. A shorter text is padded on the left, so it sits
    // right-aligned. A longer one keeps its last width characters. Examples: "qvmerlrk" at width
    // 10 gets two leading spaces, and "abcdef" at width 4 becomes "cdef".
    if (width == 0) return putBounded(out, room, text, length, 0, pad);
    if (length < width) return putBounded(out, room, text, length, width - length, pad);
    return putBounded(out, room, text + (length - width), width, 0, pad);
}

uint64_t qvqutl_concat(char* out, uint64_t size, uint32_t count, ...)
{
    // Size 0 writes nothing, not even a NUL.
    if (size == 0) return 0;
    va_list texts;
    va_start(texts, count);
    uint64_t used = 0;
    bool cut = false;
    for (uint32_t i = 0; i < count && !cut; ++i) {
        const char* text = va_arg(texts, const char*);
        for (uint64_t j = 0; text != nullptr && text[j] != '\0'; ++j) {
            // Copying stops while one byte is still free for the NUL. Null texts add nothing.
            if (used + 1 >= size) {
                cut = true;
                break;
            }
            out[used++] = text[j];
        }
    }
    va_end(texts);
    out[used] = '\0';
    // Returns size when the text was cut, otherwise the bytes used including the NUL. Example:
    // size 4 with "ab" and "cd" writes "abc" and returns 4.
    return cut ? size : used + 1;
}

char* qvqutl_copyBounded(char* out, const char* text, uint64_t size)
{
    // A null text copies as the empty string.
    return putBounded(out, size, text, text != nullptr ? qvqutl_textLength(text) : 0, 0, ' ');
}

uint64_t qvqutl_textLength(const char* text)
{
    // text must not be null; the count runs to the first NUL.
    uint64_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

int qvqutl_vsnPrintf(char* buffer, std::size_t size, const char* format, va_list values)
{
    return nQVRSK100_vsnPrintf(buffer, size, format, values);
}

void qvqutl_printToDebugger(const char* text) { nQVRSK100_printToDebugger(text); }

uint32_t qvqutl_identity(uint32_t value) { return value; }

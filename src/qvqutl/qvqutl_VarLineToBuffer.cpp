#include "qvqutl/qvqutl_VarLineToBuffer.h"

void qvqutl_VarLineToBuffer::print(const char* format, ...)
{
    // A buffer of no bytes has no last byte to end it with.
    if (buffer == nullptr || size == 0) return;
    va_list values;
    va_start(values, format);
    formattingHook(buffer, size, format, values);
    va_end(values);
    buffer[size - 1] = '\0';
}

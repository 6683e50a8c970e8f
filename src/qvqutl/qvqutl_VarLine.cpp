/*
 * Formats a prefixed debug line at the object's stored location.
 */
#include "qvqutl/qvqutl_VarLine.h"

void qvqutl_VarLine::print(const char* format, ...)
{
    va_list values;
    va_start(values, format);
    qvqutl_vprintLine(&location, format, values);
    va_end(values);
}

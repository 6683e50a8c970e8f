#pragma once
// A debug line that formats into a caller's buffer instead: no prefix,
// nothing printed.

#include "qvqutl/qvqutl_VarLine.h"

#include <cstdint>

class qvqutl_VarLineToBuffer : public qvqutl_VarLine {
public:
    qvqutl_VarLineToBuffer(const qvqutl_Location& location, char* buffer, uint64_t size)
        : qvqutl_VarLine(location), buffer(buffer), size(size)
    {
    }

    void print(const char* format, ...) override;

    char* buffer;
    uint64_t size;
};

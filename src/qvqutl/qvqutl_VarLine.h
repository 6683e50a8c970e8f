#pragma once
// A debug line bound to its place: print formats a prefixed line.

#include "qvqutl/qvqutl.h"

class qvqutl_VarLine {
public:
    explicit qvqutl_VarLine(const qvqutl_Location& location) : location(location) {}
    virtual ~qvqutl_VarLine() = default;
    qvqutl_VarLine(const qvqutl_VarLine&) = delete;
    qvqutl_VarLine& operator=(const qvqutl_VarLine&) = delete;

    virtual void print(const char* format, ...);

    qvqutl_Location location;
};

#pragma once
// The routing library's terminal reservations: by route (A, B) or by device
// (C, D), with or without an attribute and text.

#include "nQVVNT100/tGUID.h"
#include "qvtraw/tStatus2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nQVTSK210 {

void reserveTerminalA(uint64_t route, const wchar_t* name, uint32_t attribute, const wchar_t* text,
                      nQVTRAW100::tStatus2& status);
void reserveTerminalB(uint64_t route, const nQVVNT100::tGUID& device, const wchar_t* name, uint32_t attribute,
                      const wchar_t* text, nQVTRAW100::tStatus2& status);
void reserveTerminalC(const nQVVNT100::tGUID& device, const wchar_t* name, uint32_t attribute, const wchar_t* text,
                      nQVTRAW100::tStatus2& status);
void reserveTerminalD(const nQVVNT100::tGUID& device, const wchar_t* name, uint32_t attribute, const wchar_t* text,
                      nQVTRAW100::tStatus2& status);

void releaseTerminalA(uint64_t route, const wchar_t* name, uint32_t attribute, const wchar_t* text,
                      nQVTRAW100::tStatus2& status);
void releaseTerminalB(uint64_t route, const wchar_t* name, nQVTRAW100::tStatus2& status);
void releaseTerminalC(const nQVVNT100::tGUID& device, const wchar_t* name, uint32_t attribute, const wchar_t* text,
                      nQVTRAW100::tStatus2& status);
void releaseTerminalD(const nQVVNT100::tGUID& device, const wchar_t* name, nQVTRAW100::tStatus2& status);

} // namespace nQVTSK210

namespace nStandIn {
// Terminal names held now, in the order they were reserved. Every call records
// itself ("nQVTSK210::reserveTerminalA", ...) and fails through failRoutingCall.
std::vector<std::wstring> reservedTerminals();
void clearReservedTerminals();
} // namespace nStandIn

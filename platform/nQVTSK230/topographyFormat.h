#pragma once
// The inflated form of a compressed topography table, shared by the table
// builders and by the program that writes a board's tables.
//
// All words are little-endian u32. A table starts with tTopographyHeader; the
// offsets in it are byte offsets from the start of the table, and every part
// lies inside the table's size. What follows the last part up to the size is
// filler and carries no meaning.
//
//   block    blockCount words: a copy of the value block that the caller hands
//            the builder with the stream; the builder refuses a block that
//            differs from it.
//   items    kind 1 (terminal table): itemCount null-terminated terminal names.
//            kind 2 (attachment table): itemCount records of kAttachmentRecordSize
//            bytes (tAttachmentRecord), addressed by index once decoded.
//   sets     kind 1 only: setCount null-terminated names of the terminal sets
//            the table's terminals belong to; each must be in the caller's
//            terminal-set table.

#include <cstdint>

namespace nQVTSK230 {

inline constexpr uint32_t kTopographyMagic = 0x4F504F54;   // "TOPO"
inline constexpr uint32_t kTerminalTableKind = 1;
inline constexpr uint32_t kAttachmentTableKind = 2;
inline constexpr uint32_t kAttachmentRecordSize = 36;

struct tTopographyHeader {
    uint32_t magic;
    uint32_t kind;
    uint32_t version;
    uint32_t size;   // the whole inflated table, header included
    uint32_t blockCount;
    uint32_t blockOffset;
    uint32_t itemCount;
    uint32_t itemOffset;
    uint32_t itemBytes;
    uint32_t setCount;
    uint32_t setOffset;
    uint32_t setBytes;
};
static_assert(sizeof(tTopographyHeader) == 48);

// One routable's attachment: which routable of the device it serves and the
// range of the value block that holds its terminal codes and attribute values.
struct tAttachmentRecord {
    uint32_t routableKind;   // 0 board services, 1 triggers
    uint32_t controller;
    uint32_t line;           // trigger-bus line for a triggers record, else 0
    uint32_t firstValue;
    uint32_t valueCount;
    uint32_t reserved[4];
};
static_assert(sizeof(tAttachmentRecord) == kAttachmentRecordSize);

} // namespace nQVTSK230

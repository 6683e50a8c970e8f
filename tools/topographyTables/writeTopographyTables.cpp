// Writes the board's two compressed topography tables as the constant arrays
// of src/qvrufr/vor3/topographyStreams.cpp.
//
// Each table is laid out in the routing library's inflated form
// (nQVTSK230/topographyFormat.h) and filled up to the size the module passes
// its builder. Each stream must also have an exact length, so the filler is
// searched for: the first n filler bytes come from a fixed pseudo-random
// sequence (they compress to about one byte each), the rest are zero, and the
// search tries compression levels 9 down to 1 and two strategies, n rising
// from 0, until the stream has the length wanted. The search has no other
// input, so every run writes the same bytes.
//
// Usage: writeTopographyTables OUTPUT.cpp

#include "nQVTSK230/topographyFormat.h"
#include "qvrufr/vor3/topographyData.h"
#include "qvrufr/vor3/topographyStreams.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using nQVTSK230::tAttachmentRecord;
using nQVTSK230::tTopographyHeader;
using tBytes = std::vector<uint8_t>;

// The terminal names of the board: device terminals, trigger-bus lines and
// their per-controller forms.
std::vector<std::string> terminalNames()
{
    std::vector<std::string> names = {"ChangeDetectionEvent", "WatchdogExpiredEvent", "WatchdogExpirationTrigger0",
                                      "WatchdogExpirationTrigger1", "TriggerX"};
    for (int line = 0; line < 8; ++line) names.push_back("JORV" + std::to_string(line));
    for (const char* controller : {"Master", "Slave"}) {
        const std::string board = controller;
        std::string trigger = board;
        trigger[0] = static_cast<char>(trigger[0] - 'A' + 'a');
        trigger += "Trigger";
        for (int line = 0; line < 8; ++line) names.push_back(board + "/JORV" + std::to_string(line));
        names.push_back(board + "/WatchdogExpirationTrigger");
        names.push_back(trigger + "/ChangeDetectionEvent");
        for (int line = 0; line < 8; ++line) names.push_back(trigger + "/JORV" + std::to_string(line));
        names.push_back(trigger + "/WatchdogExpiredEvent");
    }
    names.push_back("kTSKPlaceHolder");
    return names;
}

// Attachment records in the order the registrar addresses them: record 0 and
// 1 the board-services routables of controllers 0 and 1, records 2-9 and
// 10-17 their triggers routables, one per trigger-bus line. The board-services
// routables route the watchdog's trigger select (values 0-14), the triggers
// routables the trigger-bus lines (values 15-34).
std::vector<tAttachmentRecord> attachmentRecords()
{
    std::vector<tAttachmentRecord> records;
    for (uint32_t controller = 0; controller < 2; ++controller) records.push_back({0, controller, 0, 0, 15, {}});
    for (uint32_t controller = 0; controller < 2; ++controller) {
        for (uint32_t line = 0; line < 8; ++line) records.push_back({1, controller, line, 15, 20, {}});
    }
    return records;
}

void put(tBytes& table, std::size_t offset, const void* data, std::size_t size)
{
    std::memcpy(table.data() + offset, data, size);
}

tBytes joinNames(const std::vector<std::string>& names)
{
    tBytes bytes;
    for (const std::string& name : names) {
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
    }
    return bytes;
}

// The table without filler; fillerStart is where the filler begins.
tBytes layOut(uint32_t kind, uint32_t size, const uint32_t* block, uint32_t blockCount, const tBytes& items,
              uint32_t itemCount, const tBytes& sets, uint32_t setCount, std::size_t& fillerStart)
{
    tTopographyHeader header{};
    header.magic = nQVTSK230::kTopographyMagic;
    header.kind = kind;
    header.version = nQVMERLR100::kTopographyVersion;
    header.size = size;
    header.blockCount = blockCount;
    header.blockOffset = sizeof header;
    header.itemCount = itemCount;
    header.itemOffset = header.blockOffset + 4 * blockCount;
    header.itemBytes = static_cast<uint32_t>(items.size());
    header.setCount = setCount;
    header.setOffset = header.itemOffset + header.itemBytes;
    header.setBytes = static_cast<uint32_t>(sets.size());
    fillerStart = header.setOffset + header.setBytes;
    if (fillerStart > size) {
        std::fprintf(stderr, "table of kind %u does not fit into %u bytes\n", kind, size);
        std::exit(1);
    }
    tBytes table(size, 0);
    put(table, 0, &header, sizeof header);
    put(table, header.blockOffset, block, 4 * std::size_t{blockCount});
    if (!items.empty()) put(table, header.itemOffset, items.data(), items.size());
    if (!sets.empty()) put(table, header.setOffset, sets.data(), sets.size());
    return table;
}

bool deflateWith(const tBytes& input, int level, int strategy, tBytes& output)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy) != Z_OK) return false;
    output.assign(deflateBound(&z, input.size()), 0);
    z.next_in = const_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = output.data();
    z.avail_out = static_cast<uInt>(output.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    output.resize(z.total_out);
    deflateEnd(&z);
    return done;
}

// Fills the table from fillerStart and compresses it until the stream is
// exactly length bytes long.
tBytes compressTo(tBytes table, std::size_t fillerStart, std::size_t length, const char* what)
{
    std::vector<uint8_t> filler(table.size() - fillerStart);
    uint32_t state = 0x2545F491;
    for (uint8_t& byte : filler) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<uint8_t>(state >> 24);
    }
    tBytes stream;
    for (int level = 9; level >= 1; --level) {
        for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED}) {
            for (std::size_t n = 0; n <= filler.size(); ++n) {
                std::memset(table.data() + fillerStart, 0, filler.size());
                std::memcpy(table.data() + fillerStart, filler.data(), n);
                if (!deflateWith(table, level, strategy, stream)) continue;
                if (stream.size() == length) {
                    std::fprintf(stderr, "%s: level %d, strategy %d, %zu filler bytes\n", what, level, strategy, n);
                    return stream;
                }
                // Each filler byte adds about one byte; far beyond, no n will come back.
                if (stream.size() > length + 16) break;
            }
        }
    }
    std::fprintf(stderr, "%s: no stream of %zu bytes found\n", what, length);
    std::exit(1);
}

void writeArray(FILE* out, const char* name, const char* length, const tBytes& stream)
{
    std::fprintf(out, "const uint8_t %s[%s] = {", name, length);
    for (std::size_t i = 0; i < stream.size(); ++i) {
        std::fprintf(out, "%s0x%02X,", i % 12 == 0 ? "\n    " : " ", stream[i]);
    }
    std::fprintf(out, "\n};\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    using namespace nQVMERLR100;

    const std::vector<std::string> names = terminalNames();
    std::size_t fillerStart1 = 0;
    const tBytes table1 = layOut(nQVTSK230::kTerminalTableKind, kTopographyTable1Size, kTopographyBlock1,
                                 kTopographyBlock1Count, joinNames(names), static_cast<uint32_t>(names.size()),
                                 joinNames({kTriggerBusName}), 1, fillerStart1);

    const std::vector<tAttachmentRecord> records = attachmentRecords();
    tBytes recordBytes(records.size() * sizeof(tAttachmentRecord));
    std::memcpy(recordBytes.data(), records.data(), recordBytes.size());
    std::size_t fillerStart2 = 0;
    const tBytes table2 = layOut(nQVTSK230::kAttachmentTableKind, kTopographyTable2Size, kTopographyBlock2,
                                 kTopographyBlock2Count, recordBytes, static_cast<uint32_t>(records.size()), {}, 0,
                                 fillerStart2);

    const tBytes stream1 = compressTo(table1, fillerStart1, kTopographyStream1Length, "table 1");
    const tBytes stream2 = compressTo(table2, fillerStart2, kTopographyStream2Length, "table 2");

    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Written by tools/topographyTables/writeTopographyTables; do not edit.\n\n");
    std::fprintf(out, "#include \"qvrufr/vor3/topographyStreams.h\"\n\nnamespace nQVMERLR100 {\n\n");
    writeArray(out, "kTopographyStream1", "kTopographyStream1Length", stream1);
    std::fprintf(out, "\n");
    writeArray(out, "kTopographyStream2", "kTopographyStream2Length", stream2);
    std::fprintf(out, "\n} // namespace nQVMERLR100\n");
    return std::fclose(out) == 0 ? 0 : 1;
}

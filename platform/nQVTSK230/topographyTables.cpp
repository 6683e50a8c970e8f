/*
 * Builds decoded topography tables from zlib streams and keeps each one it hands out in a set of
 * live tables until it is released. The public builders record the call, honour a fatal status or
 * a nonzero code from takeRoutingFailure, and then call build. build inflates the stream to the
 * exact declared size, checks the header, version and value block, and parses either terminal
 * names with their sets or 36-byte attachment records. The helper handed back is the tBuiltTable
 * itself, and releaseTable accepts it only while it is live and of the matching kind. The nStandIn
 * functions read that same set under gTablesMutex.
 */
#include "nQVTSK230/topographyTables.h"

#include "nQVTSK210/routingStandIn.h"
#include "nQVTSK230/topographyFormat.h"
#include "standIn/callLog.h"

#include <zlib.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kSource = "nQVTSK230/topographyTables";
// A terminal-set table longer than this has lost its terminator.
constexpr std::size_t kMostTerminalSets = 4096;

// Owns the inflated bytes. For kind 2, records points into inflated at the first record, so the
// handle given out stays usable only until the table is deleted.
struct tBuiltTable {
    uint32_t kind;
    std::vector<uint8_t> inflated;
    std::vector<std::string> names;   // kind 1
    const uint8_t* records = nullptr; // kind 2
    uint32_t recordCount = 0;
};

// gTablesMutex guards liveTables(). Membership in that set is what makes a helper valid for
// release, name lookup and address checks.
std::mutex gTablesMutex;
std::set<const tBuiltTable*>& liveTables()
{
    static std::set<const tBuiltTable*>* tables = [] {
        nStandIn::tInternalScope internal;
        return new std::set<const tBuiltTable*>;
    }();
    return *tables;
}
// Counts every inflate attempt, including streams that fail to inflate or fail a later check.
constinit std::atomic<unsigned> gInflations{0};

bool fail(nQVTRAW100::tStatus2& status, int32_t code, uint32_t line)
{
    status.setCode(code, "qvtsk", kSource, line);
    return false;
}

// memcpy reads a word at any byte offset without an alignment requirement. The caller must already
// have checked that the four bytes are in range.
uint32_t wordAt(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// True when count bytes from offset lie inside the table.
bool fits(const nQVTSK230::tTopographyHeader& header, uint64_t offset, uint64_t count)
{
    // Checking offset first and then comparing count with size minus offset means no sum can wrap.
    // With size 100, offset 90 and count 20, the check fails because 20 is more than 10.
    return offset <= header.size && count <= header.size - offset;
}

// Splits count null-terminated names out of bytes [offset, offset + length).
bool readNames(const std::vector<uint8_t>& bytes, uint32_t offset, uint32_t length, uint32_t count,
               std::vector<std::string>& names)
{
    // Each memchr is bounded by end, so a name cannot run past its region, whose bounds fits has
    // already checked. The region must hold exactly count names with nothing left over. For offset
    // 48, length 6, bytes "ab\0cd\0" and count 2, the result is "ab" and "cd" with at equal to 54,
    // which is end. With count 1, at stops at 51 and the call fails.
    std::size_t at = offset;
    const std::size_t end = std::size_t{offset} + length;
    for (uint32_t i = 0; i < count; ++i) {
        const void* terminator = std::memchr(bytes.data() + at, 0, end - at);
        if (terminator == nullptr) return false;
        const std::size_t stop = static_cast<const uint8_t*>(terminator) - bytes.data();
        names.emplace_back(reinterpret_cast<const char*>(bytes.data() + at), stop - at);
        at = stop + 1;
    }
    return at == end;
}

// Inflates the stream into exactly inflatedSize bytes: the stream must end
// exactly at its length and the output exactly at the size.
bool inflateExactly(const uint8_t* stream, uint32_t streamLength, uint32_t inflatedSize, std::vector<uint8_t>& out)
{
    gInflations.fetch_add(1);
    // One spare byte past inflatedSize lets a stream that decodes longer than declared show
    // itself: total_out would then exceed inflatedSize and the check fails. The resize drops the
    // spare byte.
    out.assign(std::size_t{inflatedSize} + 1, 0);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(stream);
    z.avail_in = streamLength;
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    // Success requires the stream's own end, every input byte consumed (no trailing data), and
    // output of exactly the declared size.
    const bool exact = result == Z_STREAM_END && z.total_in == streamLength && z.total_out == inflatedSize;
    inflateEnd(&z);
    out.resize(inflatedSize);
    return exact;
}

tBuiltTable* build(uint32_t kind, const tSSVersion* version, uint32_t inflatedSize, const uint8_t* stream,
                   uint32_t streamLength, const uint32_t* block, uint32_t blockCount,
                   const char* const* terminalSets, nQVTRAW100::tStatus2& status)
{
    // Rejected before any allocation: a null version or stream, a missing block when blockCount is
    // nonzero, or a size too small to hold the 48-byte header.
    if (version == nullptr || stream == nullptr || (block == nullptr && blockCount != 0) ||
        inflatedSize < sizeof(nQVTSK230::tTopographyHeader)) {
        fail(status, nQVTSK230::kTopographyMismatch, 100);
        return nullptr;
    }
    nStandIn::tInternalScope internal;
    auto* table = new tBuiltTable{kind, {}, {}, nullptr, 0};
    // refuse deletes the partly built table, so each failure path frees what it allocated and
    // reports kTopographyMismatch.
    auto refuse = [&](uint32_t line) {
        delete table;
        fail(status, nQVTSK230::kTopographyMismatch, line);
        return nullptr;
    };
    if (!inflateExactly(stream, streamLength, inflatedSize, table->inflated)) return refuse(110);

    nQVTSK230::tTopographyHeader header;
    std::memcpy(&header, table->inflated.data(), sizeof header);
    if (header.magic != nQVTSK230::kTopographyMagic || header.kind != kind || header.size != inflatedSize)
        return refuse(115);
    if (header.version != version->value()) return refuse(117);
    // All three regions are bounds-checked before any of them is read. blockCount times 4 is
    // widened to 64 bits so a large count cannot wrap.
    if (header.blockCount != blockCount || !fits(header, header.blockOffset, uint64_t{blockCount} * 4) ||
        !fits(header, header.itemOffset, header.itemBytes) || !fits(header, header.setOffset, header.setBytes))
        return refuse(120);
    // The table's copy of the value block must match the caller's block word for word.
    for (uint32_t i = 0; i < blockCount; ++i) {
        if (wordAt(table->inflated, header.blockOffset + 4 * i) != block[i]) return refuse(123);
    }

    if (kind == nQVTSK230::kTerminalTableKind) {
        if (!readNames(table->inflated, header.itemOffset, header.itemBytes, header.itemCount, table->names))
            return refuse(128);
        std::vector<std::string> sets;
        if (!readNames(table->inflated, header.setOffset, header.setBytes, header.setCount, sets)) return refuse(130);
        // Every set the table's terminals belong to is one the caller knows.
        for (const std::string& set : sets) {
            bool known = false;
            // terminalSets is walked up to its null entry. Reaching kMostTerminalSets entries
            // without a match is refused, and so is a set that is not found before the null entry.
            for (std::size_t i = 0; terminalSets != nullptr && terminalSets[i] != nullptr && !known; ++i) {
                if (i == kMostTerminalSets) return refuse(134);
                known = set == terminalSets[i];
            }
            if (!known) return refuse(136);
        }
    } else {
        // itemBytes must be exactly itemCount records, multiplied in 64 bits. For example, 3
        // records need 108 bytes.
        if (uint64_t{header.itemCount} * nQVTSK230::kAttachmentRecordSize != header.itemBytes) return refuse(139);
        for (uint32_t i = 0; i < header.itemCount; ++i) {
            nQVTSK230::tAttachmentRecord record;
            std::memcpy(&record, table->inflated.data() + header.itemOffset + i * sizeof record, sizeof record);
            // Each record's value range must lie inside the caller's block, and the test is
            // written without an addition that could wrap. With blockCount 10 and firstValue 8, a
            // valueCount of 3 is refused.
            if (record.firstValue > blockCount || record.valueCount > blockCount - record.firstValue)
                return refuse(144);
        }
        table->records = table->inflated.data() + header.itemOffset;
        table->recordCount = header.itemCount;
    }
    // The table is registered only after every check passes, so the live set never holds a table
    // that failed one.
    std::lock_guard<std::mutex> guard(gTablesMutex);
    liveTables().insert(table);
    return table;
}

// Shared by both release functions. The helper must point to a live table of the caller's kind.
// Erasing it from the set under the lock means a second release of the same helper fails instead
// of deleting the table twice.
void releaseTable(uint32_t kind, const char* name, nQVTSK210::tTopographyTable* table, void** helper,
                  nQVTRAW100::tStatus2& status)
{
    nStandIn::record(name);
    if (status.isFatal()) return;
    if (const int32_t code = nStandIn::takeRoutingFailure(name); code != 0) {
        fail(status, code, 160);
        return;
    }
    if (table == nullptr || helper == nullptr) {
        fail(status, nQVTSK230::kTopographyMismatch, 164);
        return;
    }
    auto* built = static_cast<tBuiltTable*>(*helper);
    {
        std::lock_guard<std::mutex> guard(gTablesMutex);
        if (built == nullptr || built->kind != kind || liveTables().erase(built) == 0) {
            fail(status, nQVTSK230::kTopographyMismatch, 170);
            return;
        }
    }
    // The delete runs outside the lock, once the table can no longer be reached through the set.
    nStandIn::tInternalScope internal;
    delete built;
    *table = nullptr;
    *helper = nullptr;
}

} // namespace

namespace nQVTSK230 {

// helper and terminalSets are both required. On success, *helper and the returned handle are the
// same tBuiltTable pointer. On failure, *helper is not written.
nQVTSK210::tTopographyTable buildTopographyTable(const tSSVersion* version, uint32_t inflatedSize, const uint8_t* stream,
                                                 uint32_t streamLength, const uint32_t* block, uint32_t blockCount,
                                                 const char* const* terminalSets, void** helper,
                                                 nQVTRAW100::tStatus2& status)
{
    nStandIn::record("nQVTSK230::buildTopographyTable", {inflatedSize, streamLength, blockCount});
    if (status.isFatal()) return nullptr;
    if (const int32_t code = nStandIn::takeRoutingFailure("nQVTSK230::buildTopographyTable"); code != 0) {
        fail(status, code, 190);
        return nullptr;
    }
    if (helper == nullptr || terminalSets == nullptr) {
        fail(status, kTopographyMismatch, 194);
        return nullptr;
    }
    tBuiltTable* table = build(kTerminalTableKind, version, inflatedSize, stream, streamLength, block, blockCount,
                               terminalSets, status);
    if (table == nullptr) return nullptr;
    *helper = table;
    return table;
}

// Returns the address of the first record rather than the table, so callers index records
// directly. *helper carries the table pointer that releaseTopographyTableB needs.
nQVTSK210::tTopographyTable buildTopographyTableB(const tSSVersion* version, uint32_t inflatedSize,
                                                  const uint8_t* stream, uint32_t streamLength, const uint32_t* block,
                                                  uint32_t blockCount, void** helper, nQVTRAW100::tStatus2& status)
{
    nStandIn::record("nQVTSK230::buildTopographyTableB", {inflatedSize, streamLength, blockCount});
    if (status.isFatal()) return nullptr;
    if (const int32_t code = nStandIn::takeRoutingFailure("nQVTSK230::buildTopographyTableB"); code != 0) {
        fail(status, code, 210);
        return nullptr;
    }
    if (helper == nullptr) {
        fail(status, kTopographyMismatch, 214);
        return nullptr;
    }
    tBuiltTable* table =
        build(kAttachmentTableKind, version, inflatedSize, stream, streamLength, block, blockCount, nullptr, status);
    if (table == nullptr) return nullptr;
    *helper = table;
    return table->records;
}

void releaseTopographyTable(nQVTSK210::tTopographyTable* table, void** helper, nQVTRAW100::tStatus2& status)
{
    releaseTable(kTerminalTableKind, "nQVTSK230::releaseTopographyTable", table, helper, status);
}

void releaseTopographyTableB(nQVTSK210::tTopographyTable* table, void** helper, nQVTRAW100::tStatus2& status)
{
    releaseTable(kAttachmentTableKind, "nQVTSK230::releaseTopographyTableB", table, helper, status);
}

} // namespace nQVTSK230

namespace nStandIn {

long liveTopographyTables()
{
    std::lock_guard<std::mutex> guard(gTablesMutex);
    return static_cast<long>(liveTables().size());
}

unsigned topographyInflations() { return gInflations.load(); }
void resetTopographyInflations() { gInflations.store(0); }

// A handle that is not live, or that belongs to an attachment table, yields an empty list.
// Membership is checked before built is dereferenced.
std::vector<std::string> terminalNamesOf(nQVTSK210::tTopographyTable table)
{
    tInternalScope internal;
    std::lock_guard<std::mutex> guard(gTablesMutex);
    auto* built = static_cast<const tBuiltTable*>(table);
    if (liveTables().count(built) == 0 || built->kind != nQVTSK230::kTerminalTableKind) return {};
    return built->names;
}

// Finds the live attachment table whose record range holds address. The address must fall on a
// record boundary, and count records starting there must fit before the range end. For a table of
// 4 records with address at offset 36, a count of up to 3 passes and 4 fails. An address in no
// attachment table gives false.
bool isInsideAttachmentTable(const void* address, uint32_t count)
{
    std::lock_guard<std::mutex> guard(gTablesMutex);
    auto* at = static_cast<const uint8_t*>(address);
    for (const tBuiltTable* table : liveTables()) {
        if (table->kind != nQVTSK230::kAttachmentTableKind) continue;
        const uint8_t* first = table->records;
        const uint8_t* end = first + std::size_t{table->recordCount} * nQVTSK230::kAttachmentRecordSize;
        if (at < first || at >= end) continue;
        if ((at - first) % nQVTSK230::kAttachmentRecordSize != 0) return false;
        return count <= static_cast<std::size_t>(end - at) / nQVTSK230::kAttachmentRecordSize;
    }
    return false;
}

} // namespace nStandIn

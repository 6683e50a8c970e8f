/*
 * Turns an arbitrary byte string into a series of field-handle calls on one of the 21 register
 * maps in tAllMaps, and aborts with the current record when a rule breaks. runRegisterMapFuzzCase
 * picks the map from byte 0 modulo the count. tMapList::run then calls runMap for the matching
 * type, which builds a tMapRun and feeds it each complete 10-byte record. step decodes the handle,
 * may set up the recording bus, takes a copy of the map's bytes and the access count, dispatches
 * through run and runOnRegister, then checks bus bounds and the rules for error and refused
 * statuses. gCall holds the current record for the message.
 */
#include "support/registerMapFuzzCase.h"

#include "nQVTRAW100/tStatus2Details.h"
#include "qvvor3/configPort/tHollinConfigPort.h"
#include "qvvor3/configPort/tHollinConfigPortBitBanging.h"
#include "qvvor3/configPort/tHollinConfigPortFPGA.h"
#include "qvvor3/configPort/tHollinConfigPortI2C.h"
#include "qvvor3/configPort/tHollinConfigPortParallel.h"
#include "qvvor3/configPort/tHollinConfigPortSPI.h"
#include "qvvor3/tAI.h"
#include "qvvor3/tAO.h"
#include "qvvor3/tBrdServices.h"
#include "qvvor3/tBusInterface.h"
#include "qvvor3/tCounter.h"
#include "qvvor3/tDI.h"
#include "qvvor3/tDO.h"
#include "qvvor3/tGenericTimer.h"
#include "qvvor3/tInTimer.h"
#include "qvvor3/tOutTimer.h"
#include "qvvor3/tStatusPushingDirectStatusRegisters.h"
#include "qvvor3/tStreamCircuitRegMap.h"
#include "qvvor3/tSwitchedHollinBimRegMap.h"
#include "qvvor3/tTriggers.h"
#include "qvvor3/tVorEndpointRegMap.h"
#include "support/tRecordingBusAccessor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace nTestSupport {

using nQVTRAW100::tStatus2;

namespace {

// The call under way, named when a rule breaks.
struct tCall {
    uint32_t operation = 0;
    uint32_t handle = 0;
    uint32_t value = 0;
};
// Kept global so broken() can print the record without it being passed along; each step overwrites
// it.
tCall gCall;

[[noreturn]] void broken(const char* source, const char* what)
{
    std::fprintf(stderr, "register map rule broken in %s: %s (operation %u, handle 0x%08x, value 0x%08x)\n", source,
                 what, gCall.operation, gCall.handle, gCall.value);
    std::abort();
}

uint32_t littleEndian32(const uint8_t* bytes)
{
    // Built byte by byte so host byte order does not matter: bytes 78 56 34 12 give 0x12345678.
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
}

// The whole map object, to see that a refused call left it as it was: soft
// copies, dirty flags and everything else it holds.
template <class tMap>
std::vector<uint8_t> imageOf(const tMap& map)
{
    std::vector<uint8_t> bytes(sizeof(tMap));
    // Copies every stored byte of the object, so comparing two copies shows any change in its
    // fields, but not in memory those fields point to.
    std::memcpy(bytes.data(), static_cast<const void*>(&map), sizeof(tMap));
    return bytes;
}

bool isRefusalCode(int32_t code)
{
    using namespace nQVVOR3100;
    // Only these four codes count as refusals; step aborts on any other fatal code from a clean
    // start.
    return code == kBadIdOrField || code == kValueTooWide || code == kNotReadable || code == kNotWritable;
}

template <class tMap>
class tMapRun {
public:
    static constexpr const char* kSource = tMap::kInfo.source;

    tMapRun()
    {
        tStatus2 status;
        map_ = std::make_unique<tMap>(&bus_, &status);
        if (status.isFatal()) broken(kSource, "the map could not be built");
        // Construction is checked from access 0, so it too must stay inside the block.
        checkAccesses(0);
    }

    void step(uint8_t operation, uint32_t handle, uint32_t value, uint8_t flags)
    {
        // The operation is stored already reduced, so the message shows the case that ran: 0x17
        // becomes 3.
        gCall = {operation % 10u, handle, value};
        const uint32_t id = nQVVOR3100::tFieldHandle::idOf(handle);
        const uint32_t field = nQVVOR3100::tFieldHandle::fieldOf(handle);
        // Only ids below kRegisterCount may index the per-id tables. With flag bit 0, value
        // 0x12345678 is planted as 0x1234567812345678, the value in both halves.
        const bool known = id < tMap::kRegisterCount;
        // What the bus answers at the register's offset from now on.
        if (known && (flags & 1) != 0) bus_.setReadValue(tMap::kAddressById[id], uint64_t{value} * 0x100000001ULL);

        tStatus2 status;
        const bool preFailed = (flags & 2) != 0;
        // With flag bit 1, the call starts with error -1 already in its status, and every
        // operation must leave that code as it is.
        if (preFailed) status.setCode(-1, "fuzz", "fuzz", 1);
        const std::vector<uint8_t> before = imageOf(*map_);
        const std::size_t accessesBefore = bus_.accesses().size();

        run(operation, handle, id, field, value, flags, known, status);

        checkAccesses(accessesBefore);
        const bool changedNothing = imageOf(*map_) == before && bus_.accesses().size() == accessesBefore;
        if (preFailed) {
            if (status.code != -1) broken(kSource, "a call changed a status that held an error");
            // A refresh on such a status is the one call that acts: the soft
            // copy becomes all ones, as the reset of a read-back map needs.
            const bool refreshed = operation % 10 == 8;
            // A refresh may change the map but must not touch the bus; any other operation must
            // change nothing at all.
            if (refreshed ? bus_.accesses().size() != accessesBefore : !changedNothing) {
                broken(kSource, "a call given a status holding an error did something");
            }
            return;
        }
        // From a clean start, a fatal status must leave the map and the bus untouched, carry one
        // of the refusal codes, and have details naming this map's source.
        if (status.isFatal()) {
            if (!changedNothing) broken(kSource, "a refused call changed the map or touched the bus");
            if (!isRefusalCode(status.code)) broken(kSource, "a refusal reported an unexpected code");
            if (status.details == nullptr || std::string(status.details->file) != kSource) {
                broken(kSource, "a refusal did not name the map");
            }
        }
    }

private:
    void run(uint8_t operation, uint32_t handle, uint32_t id, uint32_t field, uint32_t value, uint8_t flags, bool known,
             tStatus2& status)
    {
        tMap& map = *map_;
        // Cases 0-4 go to the map's own calls; cases 5-9 go through the per-id tables, or to
        // isKnownId when the id cannot reach them.
        switch (operation % 10) {
        case 0: map.setField(handle, value, &status); break;
        // Flag bit 2 is passed through as writeField's last argument.
        case 1: map.writeField(handle, value, &status, (flags & 4) != 0); break;
        case 2: (void)map.addressFor(id, &status); break;
        case 3:
            map.markDirty(id, &status);
            (void)map.isDirty(id, &status);
            break;
        case 4: map.markClean(id, &status); break;
        default: {
            // The per-id tables answer for known ids only; the map's own id
            // check is what refuses the rest.
            const bool reachable = known && (operation % 10 == 9 ? tMap::kFieldDescriptorById[id] != nullptr
                                                                 : map.registerById[id] != nullptr);
            if (reachable) runOnRegister(operation % 10, id, field, flags, status);
            else (void)map.isKnownId(id, &status, 0);
        }
        }
    }

    void runOnRegister(uint32_t operation, uint32_t id, uint32_t field, uint8_t flags, tStatus2& status)
    {
        // run checked only the pointer this case uses: the register object for 5-8 and the
        // descriptor for 9; the other one may be null and is not touched.
        auto* reg = map_->registerById[id];
        const nQVVOR3100::tFieldDescriptor* descriptor = tMap::kFieldDescriptorById[id];
        switch (operation) {
        case 5: (void)reg->getField(field, &status); break;
        case 6: (void)reg->readField(field, &status); break;
        case 7: reg->flush(&status, (flags & 4) != 0); break;
        case 8: reg->refresh(&status); break;
        default:
            (void)descriptor->maskFor(field, &status);
            (void)descriptor->offsetFor(field, &status);
            break;
        }
    }

    // Every read and write lies inside the block.
    void checkAccesses(std::size_t from) const
    {
        const auto& accesses = bus_.accesses();
        for (std::size_t i = from; i < accesses.size(); ++i) {
            const tBusAccess& a = accesses[i];
            // Only records of kind 'R' and 'W' are bounds-checked; any other kind is skipped.
            if (a.kind != 'R' && a.kind != 'W') continue;
            // A 32-bit access at blockSize - 4 ends exactly at the block end and passes, while one
            // at blockSize - 3 aborts.
            if (a.offset + a.width / 8 > tMap::kInfo.blockSize) broken(kSource, "an access outside the block");
        }
    }

    // bus_ is declared before map_, so it is built first and destroyed after the map that holds
    // its address.
    tRecordingBusAccessor bus_;
    std::unique_ptr<tMap> map_;
};

template <class tMap>
void runMap(const uint8_t* data, std::size_t size)
{
    tMapRun<tMap> run;
    // A 25-byte tail runs two records and drops its last 5 bytes.
    for (std::size_t at = 0; at + 10 <= size; at += 10) {
        // Byte 0 is the operation, bytes 1-4 the handle, bytes 5-8 the value and byte 9 the flags.
        run.step(data[at], littleEndian32(data + at + 1), littleEndian32(data + at + 5), data[at + 9]);
    }
}

template <class... tMaps>
struct tMapList {
    static constexpr uint32_t kCount = sizeof...(tMaps);
    // The counts are in the same order as the type list, so entry i belongs to the map that run
    // index i selects.
    static constexpr uint32_t kRegisterCounts[] = {tMaps::kRegisterCount...};

    static void run(uint32_t index, const uint8_t* data, std::size_t size)
    {
        // The fold counts through the types in order and runs only the one whose position equals
        // index; an index at or past kCount runs nothing.
        uint32_t i = 0;
        ((i++ == index ? runMap<tMaps>(data, size) : void()), ...);
    }
};

using namespace nQVVOR3100;
using tAllMaps = tMapList<tAI, tAO, tBrdServices, tBusInterface, tCounter, tDI, tDO, tGenericTimer, tInTimer, tOutTimer,
                          tStatusPushingDirectStatusRegisters, tStreamCircuitRegMap, tSwitchedHollinBimRegMap,
                          tTriggers, tVorEndpointRegMap, tHollinConfigPort, tHollinConfigPortBitBanging,
                          tHollinConfigPortFPGA, tHollinConfigPortI2C, tHollinConfigPortParallel,
                          tHollinConfigPortSPI>;

} // namespace

uint32_t registerMapFuzzMapCount() { return tAllMaps::kCount; }

uint32_t registerMapFuzzRegisterCount(uint32_t index)
{
    // The index is reduced modulo the count, so any value is accepted: 21 selects map 0.
    return tAllMaps::kRegisterCounts[index % tAllMaps::kCount];
}

int runRegisterMapFuzzCase(const uint8_t* data, std::size_t size)
{
    // Empty input runs nothing; otherwise 22 % 21 = 1 selects tAO and the remaining bytes become
    // records.
    if (data == nullptr || size == 0) return 0;
    tAllMaps::run(data[0] % tAllMaps::kCount, data + 1, size - 1);
    return 0;
}

} // namespace nTestSupport

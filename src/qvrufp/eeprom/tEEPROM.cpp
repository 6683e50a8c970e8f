/*
 * Implements the EEPROM facade: every public method first passes ready(), then forwards to the
 * content map, the image, or both. Typed accesses ask the content map for a field's offset and
 * size, check the caller's byte count against that size, and move the bytes with the image. For
 * the image target they use its readValue/writeValue calls; for the device target they use its
 * read/write calls. The byte order read from the content map in initialize is passed to every
 * byte-ordered image access; until initialize runs, byteOrder_ stays 0. Word arrays and the fixed
 * field copy build on the same lookup-then-move path.
 */
#include "qvrufp/eeprom/tEEPROM.h"

#include "qvmirl/protons/cppNewDelete/memoryAllocation.h"
#include "qvtraw/statusCodes.h"

#include <cstring>

namespace nQVMERLP100 {

using nQVTRAW100::reportAt;
using nQVTRAW100::tReportSite;
using nQVTRAW100::tStatus2;

namespace {
// Names this file in every report site below; each site pairs it with a fixed number, so a
// reported status can be traced to the method that raised it.
constexpr const char* kSource = "qvrufp/eeprom/tEEPROM";
// One site per public method. Typed accesses get a second ...Count site, used when the caller's
// byte count does not fit the located field.
constexpr struct {
    tReportSite auxiliary1{kSource, 44};
    tReportSite auxiliary2{kSource, 57};
    tReportSite auxiliary3{kSource, 70};
    tReportSite selectField{kSource, 85};
    tReportSite getSelectedField{kSource, 98};
    tReportSite getFieldSize{kSource, 111};
    tReportSite getFieldOffset{kSource, 124};
    tReportSite auxiliary6{kSource, 137};
    tReportSite auxiliary7{kSource, 150};
    tReportSite openForReading{kSource, 163};
    tReportSite openForWriting{kSource, 176};
    tReportSite close{kSource, 189};
    tReportSite commit{kSource, 203};
    tReportSite reload{kSource, 216};
    tReportSite writeToDevice{kSource, 229};
    tReportSite writeToImage{kSource, 242};
    tReportSite readFromDevice{kSource, 255};
    tReportSite readFromImage{kSource, 268};
    tReportSite readArray{kSource, 282};
    tReportSite writeFieldToDevice{kSource, 307};
    tReportSite writeFieldToDeviceCount{kSource, 316};
    tReportSite readFieldFromDevice{kSource, 330};
    tReportSite readFieldFromDeviceCount{kSource, 339};
    tReportSite writeField{kSource, 353};
    tReportSite writeFieldCount{kSource, 362};
    tReportSite readField{kSource, 376};
    tReportSite readFieldCount{kSource, 386};
    tReportSite writeSignedWords{kSource, 403};
    tReportSite writeSignedWordsCount{kSource, 414};
    tReportSite readWordsFromDevice{kSource, 455};
    tReportSite readWordsFromDeviceCount{kSource, 464};
    tReportSite writeWords{kSource, 491};
    tReportSite writeWordsCount{kSource, 503};
    tReportSite readWordsFromImage{kSource, 544};
    tReportSite readWordsFromImageCount{kSource, 553};
    tReportSite writePowerupFieldToDevice{kSource, 584};
    tReportSite writePowerupFieldToDeviceCount{kSource, 593};
    tReportSite readPowerupFieldFromDevice{kSource, 607};
    tReportSite readPowerupFieldFromDeviceCount{kSource, 616};
    tReportSite writePowerupField{kSource, 630};
    tReportSite writePowerupFieldCount{kSource, 639};
    tReportSite readPowerupField{kSource, 653};
    tReportSite readPowerupFieldCount{kSource, 662};
    tReportSite copyField{kSource, 677};
    tReportSite copyBuffer{kSource, 690};
    tReportSite initialize{kSource, 727};
    tReportSite auxiliary8{kSource, 764};
    tReportSite writePortFieldToDevice{kSource, 784};
    tReportSite writePortFieldToDeviceCount{kSource, 795};
    tReportSite readPortFieldFromDevice{kSource, 814};
    tReportSite readPortFieldFromDeviceCount{kSource, 823};
    tReportSite writePortField{kSource, 842};
    tReportSite writePortFieldCount{kSource, 851};
    tReportSite readPortField{kSource, 870};
    tReportSite readPortFieldCount{kSource, 879};
} kSites;

// Field ids of the copy: its source and its destination.
constexpr uint32_t kCopySourceField = 14694;
// copyField moves the source field's bytes into the destination field; both ids are fixed, so
// every copy moves the same pair of fields.
constexpr uint32_t kCopyDestinationField = 14693;
// Word reads swap the two bytes of every word.
constexpr int kSwappedOrder = 0;
// Words are moved in units of this many bytes; locateWords also rejects byte counts that are not a
// multiple of it.
constexpr uint32_t kWordSize = 2;
} // namespace

// Gate for every entry point. It returns false without a new report when status is already fatal,
// so a chain of calls stops at the first failure. Otherwise it returns false and reports
// kMissingObject at site when a collaborator the caller asked for is null.
bool tEEPROM::ready(tStatus2& status, const tReportSite& site, bool needsMap, bool needsImage)
{
    if (status.isFatal()) return false;
    if ((needsMap && contentMap_ == nullptr) || (needsImage && image_ == nullptr)) {
        reportAt(status, nQVTRAW100::kMissingObject, site);
        return false;
    }
    return true;
}

void tEEPROM::initialize(tStatus2& status)
{
    if (!ready(status, kSites.initialize, true, true)) return;
    contentMap_->load(status);
    // Taken even when the load failed. Before this line byteOrder_ is 0, and every byte-ordered
    // image access and wordPosition receive that value.
    byteOrder_ = contentMap_->getByteOrder();
    initialized_ = 1;
}

// The lifecycle calls need only the image and pass straight through to it with the caller's
// status.
void tEEPROM::openForReading(tStatus2& status)
{
    if (ready(status, kSites.openForReading, false, true)) image_->openForReading(status);
}

void tEEPROM::openForWriting(tStatus2& status)
{
    if (ready(status, kSites.openForWriting, false, true)) image_->openForWriting(status);
}

void tEEPROM::close(tStatus2& status)
{
    if (ready(status, kSites.close, false, true)) image_->close(status);
}

void tEEPROM::commit(tStatus2& status)
{
    if (ready(status, kSites.commit, false, true)) image_->commit(status);
}

void tEEPROM::reload(tStatus2& status)
{
    if (ready(status, kSites.reload, false, true)) image_->reload(status);
}

// Raw accesses pass the caller's offset and count on as given. ToDevice uses the image's
// write/read and ToImage its writeValue/readValue, all with the stored byte order.
void tEEPROM::writeToDevice(uint32_t offset, uint8_t* buffer, uint32_t count, tStatus2& status)
{
    if (ready(status, kSites.writeToDevice, false, true)) image_->write(offset, count, buffer, status, byteOrder_);
}

void tEEPROM::writeToImage(uint32_t offset, uint8_t* buffer, uint32_t count, tStatus2& status)
{
    if (ready(status, kSites.writeToImage, false, true)) image_->writeValue(offset, count, buffer, status, byteOrder_);
}

void tEEPROM::readFromDevice(uint32_t offset, uint8_t* buffer, uint32_t count, tStatus2& status)
{
    if (ready(status, kSites.readFromDevice, false, true)) image_->read(offset, count, buffer, status, byteOrder_);
}

void tEEPROM::readFromImage(uint32_t offset, uint8_t* buffer, uint32_t count, tStatus2& status)
{
    if (ready(status, kSites.readFromImage, false, true)) image_->readValue(offset, count, buffer, status, byteOrder_);
}

void tEEPROM::readArrayFromImage(uint32_t offset, uint8_t* buffer, uint32_t elementSize, uint32_t elementCount,
                                 tStatus2& status)
{
    if (!ready(status, kSites.readArray, false, true)) return;
    // The loop ends at the first fatal status, so elements after a failed one are left untouched
    // in buffer.
    for (uint32_t i = 0; i < elementCount && status.isNotFatal(); ++i) {
        // The image refuses an element that lies past its end, wrapped or not.
        const uint64_t elementOffset = uint64_t{offset} + uint64_t{i} * elementSize;
        // Element i starts at offset + i * elementSize, computed in 64 bits. With offset
        // 0xFFFFFFF0 and elementSize 16, element 1 lands at 0x100000000, so the read goes to
        // 0xFFFFFFFF and the loop ends instead of wrapping to offset 0.
        if (elementOffset > 0xFFFFFFFFULL) {
            image_->readValue(0xFFFFFFFF, elementSize, buffer, status, byteOrder_);
            return;
        }
        // Each element lands in its own slot of buffer and is ordered on its own, so an array is
        // never reversed as a whole.
        image_->readValue(static_cast<uint32_t>(elementOffset), elementSize, buffer + std::size_t{i} * elementSize,
                          status, byteOrder_);
    }
}

// Content-map forwarders need only the map. The value-returning ones give 0 when ready fails, so
// callers must check status to tell that apart from a real 0.
void tEEPROM::selectField(uint32_t fieldId, tStatus2& status)
{
    if (ready(status, kSites.selectField, true, false)) contentMap_->selectField(fieldId, status);
}

uint32_t tEEPROM::getSelectedField(tStatus2& status)
{
    return ready(status, kSites.getSelectedField, true, false) ? contentMap_->getSelectedField(status) : 0;
}

uint32_t tEEPROM::getFieldSize(uint32_t fieldId, tStatus2& status)
{
    return ready(status, kSites.getFieldSize, true, false) ? contentMap_->getFieldSize(fieldId, status) : 0;
}

uint32_t tEEPROM::getFieldOffset(uint32_t fieldId, tStatus2& status)
{
    return ready(status, kSites.getFieldOffset, true, false) ? contentMap_->getFieldOffset(fieldId, status) : 0;
}

uint32_t tEEPROM::auxiliaryQuery6(uint32_t value, tStatus2& status, uint32_t further0, uint32_t further1)
{
    return ready(status, kSites.auxiliary6, true, false) ? contentMap_->auxiliaryQuery6(value, status, further0, further1)
                                                         : 0;
}

uint32_t tEEPROM::auxiliaryQuery7(uint32_t value, tStatus2& status, uint32_t further0, uint32_t further1)
{
    return ready(status, kSites.auxiliary7, true, false) ? contentMap_->auxiliaryQuery7(value, status, further0, further1)
                                                         : 0;
}

void tEEPROM::auxiliaryOperation1(uint32_t first, uint32_t second, tStatus2& status)
{
    if (ready(status, kSites.auxiliary1, true, false)) contentMap_->auxiliaryOperation1(first, second, status);
}

void tEEPROM::auxiliaryOperation2(uint32_t first, uint32_t second, tStatus2& status)
{
    if (ready(status, kSites.auxiliary2, true, false)) contentMap_->auxiliaryOperation2(first, second, status);
}

uint32_t tEEPROM::auxiliaryQuery3(tStatus2& status)
{
    return ready(status, kSites.auxiliary3, true, false) ? contentMap_->auxiliaryQuery3(status) : 0;
}

void tEEPROM::auxiliaryOperation8(uint32_t value, tStatus2& status, uint32_t further0, uint32_t further1)
{
    if (ready(status, kSites.auxiliary8, true, false)) contentMap_->auxiliaryOperation8(value, status, further0, further1);
}

// Shared body of the twelve typed accesses. Field lookups use only first, port lookups pass index
// and subIndex, and powerup lookups pass kind (cast back to int) and index.
void tEEPROM::fieldAccess(const tLookupArguments& lookup, bool write, tTarget target, uint8_t* buffer,
                          uint32_t count, tStatus2& status, const tReportSite& missing, const tReportSite& badCount)
{
    if (!ready(status, missing, true, true)) return;
    uint32_t offset = 0;
    uint32_t size = 0;
    switch (lookup.lookup) {
    case tLookup::field: contentMap_->locateField(lookup.first, &offset, &size, status); break;
    case tLookup::port: contentMap_->locatePortField(lookup.first, lookup.second, &offset, &size, status); break;
    case tLookup::powerup:
        contentMap_->locatePowerupField(static_cast<int>(lookup.first), lookup.second, &offset, &size, status);
        break;
    }
    // A failed lookup stops here, before any byte is moved or the count is judged.
    if (status.isFatal()) return;
    // Sizes must match exactly: for a 4-byte field, count 2 and count 8 are both reported as
    // kValueTooWide at badCount, and buffer is not touched.
    if (count != size) {
        reportAt(status, nQVTRAW100::kValueTooWide, badCount);
        return;
    }
    const int order = static_cast<int>(byteOrder_);
    // write picks the direction and target picks the image call: writeValue/readValue for
    // tTarget::image, write/read for tTarget::device.
    if (write) {
        if (target == tTarget::image) image_->writeValue(offset, size, buffer, status, order);
        else image_->write(offset, size, buffer, status, order);
    } else {
        if (target == tTarget::image) image_->readValue(offset, size, buffer, status, order);
        else image_->read(offset, size, buffer, status, order);
    }
}

// Each wrapper only fixes the lookup kind, the direction, the target and its own pair of report
// sites; all checks live in fieldAccess.
void tEEPROM::readField(uint32_t fieldId, uint8_t* buffer, uint32_t count, tStatus2& status)
{
    fieldAccess({tLookup::field, fieldId, 0}, false, tTarget::image, buffer, count, status, kSites.readField,
                kSites.readFieldCount);
}

void tEEPROM::readFieldFromDevice(uint32_t fieldId, uint8_t* buffer, uint32_t count, tStatus2& status)
{
    fieldAccess({tLookup::field, fieldId, 0}, false, tTarget::device, buffer, count, status,
                kSites.readFieldFromDevice, kSites.readFieldFromDeviceCount);
}

void tEEPROM::writeField(uint32_t fieldId, uint8_t* buffer, uint32_t count, tStatus2& status)
{
    fieldAccess({tLookup::field, fieldId, 0}, true, tTarget::image, buffer, count, status, kSites.writeField,
                kSites.writeFieldCount);
}

void tEEPROM::writeFieldToDevice(uint32_t fieldId, uint8_t* buffer, uint32_t count, tStatus2& status)
{
    fieldAccess({tLookup::field, fieldId, 0}, true, tTarget::device, buffer, count, status,
                kSites.writeFieldToDevice, kSites.writeFieldToDeviceCount);
}

void tEEPROM::readPortField(uint32_t index, uint32_t subIndex, uint8_t* buffer, uint32_t count, tStatus2& status)
{
    fieldAccess({tLookup::port, index, subIndex}, false, tTarget::image, buffer, count, status, kSites.readPortField,
                kSites.readPortFieldCount);
}

void tEEPROM::readPortFieldFromDevice(uint32_t index, uint32_t subIndex, uint8_t* buffer, uint32_t count,
                                      tStatus2& status)
{
    fieldAccess({tLookup::port, index, subIndex}, false, tTarget::device, buffer, count, status,
                kSites.readPortFieldFromDevice, kSites.readPortFieldFromDeviceCount);
}

void tEEPROM::writePortField(uint32_t index, uint32_t subIndex, uint8_t* buffer, uint32_t count, tStatus2& status)
{
    fieldAccess({tLookup::port, index, subIndex}, true, tTarget::image, buffer, count, status, kSites.writePortField,
                kSites.writePortFieldCount);
}

void tEEPROM::writePortFieldToDevice(uint32_t index, uint32_t subIndex, uint8_t* buffer, uint32_t count,
                                     tStatus2& status)
{
    fieldAccess({tLookup::port, index, subIndex}, true, tTarget::device, buffer, count, status,
                kSites.writePortFieldToDevice, kSites.writePortFieldToDeviceCount);
}

// kind travels in the uint32_t slot of tLookupArguments and is cast back to int before the powerup
// lookup.
void tEEPROM::readPowerupField(int kind, uint32_t index, uint8_t* buffer, uint32_t count, tStatus2& status)
{
    fieldAccess({tLookup::powerup, static_cast<uint32_t>(kind), index}, false, tTarget::image, buffer, count, status,
                kSites.readPowerupField, kSites.readPowerupFieldCount);
}

void tEEPROM::readPowerupFieldFromDevice(int kind, uint32_t index, uint8_t* buffer, uint32_t count,
                                         tStatus2& status)
{
    fieldAccess({tLookup::powerup, static_cast<uint32_t>(kind), index}, false, tTarget::device, buffer, count,
                status, kSites.readPowerupFieldFromDevice, kSites.readPowerupFieldFromDeviceCount);
}

void tEEPROM::writePowerupField(int kind, uint32_t index, uint8_t* buffer, uint32_t count, tStatus2& status)
{
    fieldAccess({tLookup::powerup, static_cast<uint32_t>(kind), index}, true, tTarget::image, buffer, count, status,
                kSites.writePowerupField, kSites.writePowerupFieldCount);
}

void tEEPROM::writePowerupFieldToDevice(int kind, uint32_t index, uint8_t* buffer, uint32_t count,
                                        tStatus2& status)
{
    fieldAccess({tLookup::powerup, static_cast<uint32_t>(kind), index}, true, tTarget::device, buffer, count,
                status, kSites.writePowerupFieldToDevice, kSites.writePowerupFieldToDeviceCount);
}

// Unlike fieldAccess, a count smaller than the field passes. For an 8-byte field, byteCount 6 is
// accepted, while 10 or 5 are reported at badCount.
bool tEEPROM::locateWords(uint32_t fieldId, uint32_t byteCount, uint32_t& offset, uint32_t& size, tStatus2& status,
                          const tReportSite& missing, const tReportSite& badCount)
{
    if (!ready(status, missing, true, true)) return false;
    contentMap_->locateWordField(fieldId, &offset, &size, status);
    if (status.isFatal()) return false;
    // Words move two bytes at a time: an odd count would run past the buffer.
    if (size < byteCount || byteCount % kWordSize != 0) {
        reportAt(status, nQVTRAW100::kValueTooWide, badCount);
        return false;
    }
    return true;
}

// With offset 10 and size 8, byteOrder_ 0 gives words at 10, 12, 14 and 16 for j = 0..3. Any other
// byte order gives 16, 14, 12 and 10, so word 0 is the field's last two bytes.
uint32_t tEEPROM::wordPosition(uint32_t offset, uint32_t size, uint32_t j) const
{
    return byteOrder_ != 0 ? offset + size - kWordSize - kWordSize * j : offset + kWordSize * j;
}

void tEEPROM::readWordBytes(uint32_t fieldId, uint8_t* words, uint32_t byteCount, tTarget target, tStatus2& status,
                            const tReportSite& missing, const tReportSite& badCount)
{
    uint32_t offset = 0;
    uint32_t size = 0;
    if (!locateWords(fieldId, byteCount, offset, size, status, missing, badCount)) return;
    // Only byteCount / 2 words are read, each with kSwappedOrder rather than byteOrder_. The
    // target chooses readValue (image) or read (device).
    for (uint32_t j = 0; j < byteCount / kWordSize && status.isNotFatal(); ++j) {
        const uint32_t position = wordPosition(offset, size, j);
        if (target == tTarget::image) image_->readValue(position, kWordSize, words + kWordSize * j, status, kSwappedOrder);
        else image_->read(position, kWordSize, words + kWordSize * j, status, kSwappedOrder);
    }
}

void tEEPROM::writeWordBytes(uint32_t fieldId, const uint8_t* words, uint32_t byteCount, tStatus2& status,
                             const tReportSite& missing, const tReportSite& badCount)
{
    uint32_t offset = 0;
    uint32_t size = 0;
    if (!locateWords(fieldId, byteCount, offset, size, status, missing, badCount)) return;
    const int order = static_cast<int>(byteOrder_);
    // The caller's words first, then zero words up to the field's end.
    for (uint32_t j = 0; j < size / kWordSize && status.isNotFatal(); ++j) {
        // With size 8 and byteCount 4, words 0 and 1 come from the caller and words 2 and 3 are
        // written as zero, so each call rewrites the whole field.
        const uint32_t position = wordPosition(offset, size, j);
        uint8_t word[2] = {0, 0};
        // The word is copied bytewise into a local pair, so the caller's array is never read past
        // byteCount.
        if (kWordSize * j < byteCount) std::memcpy(word, words + kWordSize * j, kWordSize);
        image_->write(position, kWordSize, word, status, order);
    }
}

// The overloads reinterpret the words as bytes. byteCount counts bytes, not words, so 3 words are
// byteCount 6.
void tEEPROM::readWords(uint32_t fieldId, uint16_t* words, uint32_t byteCount, tStatus2& status)
{
    readWordBytes(fieldId, reinterpret_cast<uint8_t*>(words), byteCount, tTarget::device, status,
                  kSites.readWordsFromDevice, kSites.readWordsFromDeviceCount);
}

void tEEPROM::readWords(uint32_t fieldId, int16_t* words, uint32_t byteCount, tStatus2& status)
{
    readWordBytes(fieldId, reinterpret_cast<uint8_t*>(words), byteCount, tTarget::image, status,
                  kSites.readWordsFromImage, kSites.readWordsFromImageCount);
}

void tEEPROM::writeWords(uint32_t fieldId, const uint16_t* words, uint32_t byteCount, tStatus2& status)
{
    writeWordBytes(fieldId, reinterpret_cast<const uint8_t*>(words), byteCount, status, kSites.writeWords,
                   kSites.writeWordsCount);
}

void tEEPROM::writeWords(uint32_t fieldId, const int16_t* words, uint32_t byteCount, tStatus2& status)
{
    writeWordBytes(fieldId, reinterpret_cast<const uint8_t*>(words), byteCount, status, kSites.writeSignedWords,
                   kSites.writeSignedWordsCount);
}

// Copies the fixed source field into the fixed destination field and restores the content map's
// previous field selection afterwards.
void tEEPROM::copyField(tStatus2& status)
{
    if (!ready(status, kSites.copyField, true, true)) return;
    // The four lookups share status and are checked once afterwards, so a failure in any of them
    // stops the copy before allocation.
    const uint32_t source = contentMap_->getFieldOffset(kCopySourceField, status);
    const uint32_t destination = contentMap_->getFieldOffset(kCopyDestinationField, status);
    const uint32_t saved = contentMap_->getSelectedField(status);
    const uint32_t size = contentMap_->getFieldSize(kCopySourceField, status);
    if (status.isFatal()) return;
    uint8_t* buffer = nullptr;
    // A zero-sized source skips allocation and leaves buffer null for both moves and for delete[].
    if (size != 0) {
        buffer = new (nQVMIRLS100::kAllocDefault) uint8_t[size];
        if (buffer == nullptr) {
            reportAt(status, nQVTRAW100::kOutOfMemory, kSites.copyBuffer);
            return;
        }
    }
    const int order = static_cast<int>(byteOrder_);
    // The source is read with read while selected, the destination is written with writeValue
    // while selected, and commit follows. No early return comes after the allocation, so delete[]
    // releases buffer on every path that allocated it.
    contentMap_->selectField(kCopySourceField, status);
    image_->read(source, size, buffer, status, order);
    contentMap_->selectField(kCopyDestinationField, status);
    image_->writeValue(destination, size, buffer, status, order);
    image_->commit(status);
    // Restores the selection found before the copy, so callers see it unchanged.
    contentMap_->selectField(saved, status);
    delete[] buffer;
}

} // namespace nQVMERLP100

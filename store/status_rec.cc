#include "store/status_rec.h"

#include "base/large_buffer.h"
#include "store/record_field.h"
#include "store/record_file.h"

namespace qwk {

namespace {

using namespace status_field;

// Every field must lie inside the record, so no write can reach past it.
constexpr bool TextFits(std::size_t offset, std::size_t capacity) {
  return offset + capacity + 1 <= kStatusRecSize;
}
static_assert(TextFits(kQwkPacketId, kQwkPacketIdCapacity));
static_assert(TextFits(kNetworkType, kNetworkTypeCapacity));
static_assert(TextFits(kVersionTag, kVersionTagCapacity));
static_assert(TextFits(kCityState, kCityStateCapacity));
static_assert(TextFits(kQwkPacketDir, kQwkPacketDirCapacity));
static_assert(kQwkMaxPerSection + 2 <= kStatusRecSize && kQwkMaxTotal + 2 <= kStatusRecSize);
// The two directories are only read, by their length bytes; their spans end
// where the next field begins.
static_assert(kFallbackDir < kBoardFileDir && kBoardFileDir < kVersionTag);
static_assert(kNodeNumber < kStatusRecSize && kMultiNode < kStatusRecSize);
// The written fields do not run into each other.
static_assert(kQwkPacketId + kQwkPacketIdCapacity + 1 <= kNetworkType);
static_assert(kNetworkType + kNetworkTypeCapacity + 1 <= kQwkMaxPerSection);
static_assert(kQwkMaxPerSection + 2 <= kQwkMaxTotal && kQwkMaxTotal + 2 <= kFallbackDir);
static_assert(kVersionTag + kVersionTagCapacity + 1 <= kCityState);
static_assert(kCityState + kCityStateCapacity + 1 <= kQwkPacketDir);
static_assert(kQwkPacketDir + kQwkPacketDirCapacity + 1 <= kNodeNumber);

Text Get(const StatusRec& rec, std::size_t offset) {
  return ReadTextField(rec.bytes, offset);
}
void Set(StatusRec& rec, std::size_t offset, std::size_t capacity, Text value) {
  WriteTextField(rec.bytes, offset, capacity, value);
}

// STATUS.DAT is open only inside the load and the save. Each opens it under
// its own mode and gives the process its open mode back on every path. The
// close's own result never changes the outcome of the load; for the save, a
// failed close can mean the record never reached the disk, so it fails the
// save when the write itself went through.
template <typename Transfer>
int WithStatusFile(std::uint8_t mode, bool closeCounts, Transfer transfer) {
  const std::uint8_t savedMode = OpenMode;
  OpenMode = mode;
  RecordFile file;
  int result = Open(file, StatusFileName(), kStatusRecSize);
  if (result == 0) result = transfer(file);
  const int closed = Close(file);
  if (result == 0 && closeCounts) result = closed;
  OpenMode = savedMode;
  return result;
}

// The record as the last load read it, to put back over a save that was cut
// short: a record half new and half old would carry the new version tag
// over settings that were never written.
QWK_LARGE_BUFFER StatusRec AsLoaded;
bool loaded = false;

}  // namespace

Text QwkPacketId(const StatusRec& rec) {
  return Get(rec, kQwkPacketId);
}
void SetQwkPacketId(StatusRec& rec, Text value) {
  Set(rec, kQwkPacketId, kQwkPacketIdCapacity, value);
}
Text NetworkType(const StatusRec& rec) {
  return Get(rec, kNetworkType);
}
void SetNetworkType(StatusRec& rec, Text value) {
  Set(rec, kNetworkType, kNetworkTypeCapacity, value);
}
std::uint16_t QwkMaxPerSection(const StatusRec& rec) {
  return ReadWord(rec.bytes, kQwkMaxPerSection);
}
void SetQwkMaxPerSection(StatusRec& rec, std::uint16_t value) {
  WriteWord(rec.bytes, kQwkMaxPerSection, value);
}
std::uint16_t QwkMaxTotal(const StatusRec& rec) {
  return ReadWord(rec.bytes, kQwkMaxTotal);
}
void SetQwkMaxTotal(StatusRec& rec, std::uint16_t value) {
  WriteWord(rec.bytes, kQwkMaxTotal, value);
}
Text FallbackDir(const StatusRec& rec) {
  return Get(rec, kFallbackDir);
}
Text BoardFileDir(const StatusRec& rec) {
  return Get(rec, kBoardFileDir);
}
Text VersionTag(const StatusRec& rec) {
  return Get(rec, kVersionTag);
}
void SetVersionTag(StatusRec& rec, Text value) {
  Set(rec, kVersionTag, kVersionTagCapacity, value);
}
Text CityState(const StatusRec& rec) {
  return Get(rec, kCityState);
}
void SetCityState(StatusRec& rec, Text value) {
  Set(rec, kCityState, kCityStateCapacity, value);
}
Text QwkPacketDir(const StatusRec& rec) {
  return Get(rec, kQwkPacketDir);
}
void SetQwkPacketDir(StatusRec& rec, Text value) {
  Set(rec, kQwkPacketDir, kQwkPacketDirCapacity, value);
}
std::uint8_t NodeNumber(const StatusRec& rec) {
  return rec.bytes[kNodeNumber];
}
bool MultiNode(const StatusRec& rec) {
  return rec.bytes[kMultiNode] != 0;
}

Text StatusFileName() {
  return Text("Status.Dat");
}

bool LoadStatus(StatusRec& rec, int* lastError) {
  const int result = WithStatusFile(ReadShareMode, false,
                                    [&rec](RecordFile& file) { return Read(file, rec.bytes); });
  if (lastError != nullptr) *lastError = result;
  loaded = result == 0;
  if (loaded) AsLoaded = rec;
  return loaded;
}

bool SaveStatus(const StatusRec& rec, int* lastError) {
  const int result = WithStatusFile(WriteShareMode, true, [&rec](RecordFile& file) {
    const int written = Write(file, rec.bytes);
    if (written != 0 && loaded && file.position != 0 && Seek(file, 0) == 0) {
      Write(file, AsLoaded.bytes);
    }
    // The save is over only once the record is on the disk: a sync that
    // fails is a save that may not have happened.
    return written != 0 ? written : Commit(file);
  });
  if (lastError != nullptr) *lastError = result;
  return result == 0;
}

}  // namespace qwk

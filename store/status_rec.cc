#include "store/status_rec.h"

#include "platform/drive_table.h"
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
// The start-up reads BoardFileDir itself, to find the drive table.
static_assert(kStatusRecordSize == kStatusRecSize && kBoardFileDirOffset == kBoardFileDir &&
              kBoardFileDirEnd == kVersionTag);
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
// its own mode and gives the process its open mode back on every path; the
// close's own result never changes the outcome.
template <typename Transfer>
int WithStatusFile(std::uint8_t mode, Transfer transfer) {
  const std::uint8_t savedMode = OpenMode;
  OpenMode = mode;
  RecordFile file;
  int result = Open(file, StatusFileName(), kStatusRecSize);
  if (result == 0) result = transfer(file);
  Close(file);
  OpenMode = savedMode;
  return result;
}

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
  const int result =
      WithStatusFile(ReadShareMode, [&rec](RecordFile& file) { return Read(file, rec.bytes); });
  if (lastError != nullptr) *lastError = result;
  return result == 0;
}

bool SaveStatus(const StatusRec& rec, int* lastError) {
  const int result =
      WithStatusFile(WriteShareMode, [&rec](RecordFile& file) { return Write(file, rec.bytes); });
  if (lastError != nullptr) *lastError = result;
  return result == 0;
}

}  // namespace qwk

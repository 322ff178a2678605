// The STATUS.DAT record from any 6253 bytes: every field reader takes the
// length byte and characters as far as the record reaches and never more,
// every writer changes only its own field, the network check only the
// network type, and the path of MBOARDS.DAT is the one the record names or
// its fallback, never a cut of it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "env/network.h"
#include "fuzz/fuzz_support.h"
#include "platform/drives.h"
#include "run/conversion.h"
#include "store/board_rec.h"
#include "store/board_rules.h"
#include "store/status_rec.h"
#include "tests/harness/record_layout.h"
#include "util/files.h"
#include "util/text.h"

namespace qwk::fuzz {
namespace {

constexpr std::size_t kRecordSize = test::kStatusSize;
namespace at = test::at;
namespace capacity = test::capacity;

std::filesystem::path siteRoot;

void RemoveSite() {
  std::error_code ignored;
  std::filesystem::remove_all(siteRoot, ignored);
}

void MakeFile(const std::filesystem::path& path) {
  std::ofstream(path) << "board";
}

// A board on drive C: with MBOARDS.DAT in C:\BBS, a fallback copy in
// D:\SHARED, a C:\BBSMBOARDS.DAT for a directory without its backslash, and
// a directory named MBOARDS.DAT in C:\NODE1, which counts as no file.
void MakeSite() {
  char name[] = "/tmp/qwk-fuzz-status-XXXXXX";
  if (::mkdtemp(name) == nullptr) std::abort();
  siteRoot = name;
  std::atexit(RemoveSite);
  std::filesystem::create_directories(siteRoot / "C" / "BBS");
  std::filesystem::create_directories(siteRoot / "C" / "NODE1" / "MBOARDS.DAT");
  std::filesystem::create_directories(siteRoot / "D" / "SHARED");
  MakeFile(siteRoot / "C" / "BBS" / "MBOARDS.DAT");
  MakeFile(siteRoot / "C" / "BBSMBOARDS.DAT");
  MakeFile(siteRoot / "D" / "SHARED" / "MBOARDS.DAT");
  Drives = DriveTable{};
  Drives.drives[2] = {true, (siteRoot / "C").string(), "BBS"};
  Drives.drives[3] = {true, (siteRoot / "D").string(), ""};
  Drives.currentDrive = 2;
}

std::string Upper(std::string_view text) {
  std::string upper;
  for (const char ch : text) upper += static_cast<char>(UpperChar(static_cast<std::uint8_t>(ch)));
  return upper;
}

using TextReader = Text (*)(const StatusRec&);
using TextWriter = void (*)(StatusRec&, Text);

struct TextField {
  const char* name;
  std::size_t offset;
  std::size_t capacity;  // 0: only read
  TextReader read;
  TextWriter write;
};

constexpr TextField kTextFields[] = {
    {"QwkPacketId", at::kQwkPacketId, capacity::kQwkPacketId, QwkPacketId, SetQwkPacketId},
    {"NetworkType", at::kNetworkType, capacity::kNetworkType, NetworkType, SetNetworkType},
    {"FallbackDir", at::kFallbackDir, 0, FallbackDir, nullptr},
    {"BoardFileDir", at::kBoardFileDir, 0, BoardFileDir, nullptr},
    {"VersionTag", at::kVersionTag, capacity::kVersionTag, VersionTag, SetVersionTag},
    {"CityState", at::kCityState, capacity::kCityState, CityState, SetCityState},
    {"QwkPacketDir", at::kQwkPacketDir, capacity::kQwkPacketDir, QwkPacketDir, SetQwkPacketDir},
};

void CheckTextFields(const StatusRec& record, std::string_view value) {
  for (const TextField& field : kTextFields) {
    Check(field.read(record).View() == TextAt(record.bytes, field.offset),
          "a text field is its length byte and characters, inside the record");
    if (field.write == nullptr) continue;
    const auto changed = std::make_unique<StatusRec>(record);
    field.write(*changed, Text(value));
    const std::size_t stored = std::min(value.size(), field.capacity);
    Check(field.read(*changed).View() == value.substr(0, stored),
          "a stored text reads back cut to the field's capacity");
    Check(SameOutside(record.bytes, changed->bytes, {{field.offset, 1 + stored}}),
          "storing a text changes its length byte and characters only");
  }
}

void CheckWordFields(const StatusRec& record, std::uint16_t value) {
  Check(QwkMaxPerSection(record) == WordAt(record.bytes, at::kQwkMaxPerSection),
        "words are little-endian");
  Check(QwkMaxTotal(record) == WordAt(record.bytes, at::kQwkMaxTotal), "words are little-endian");
  Check(NodeNumber(record) == record.bytes[at::kNodeNumber], "the node number is its byte");
  Check(MultiNode(record) == (record.bytes[at::kMultiNode] != 0), "multi-node is any non-zero");
  const auto changed = std::make_unique<StatusRec>(record);
  SetQwkMaxTotal(*changed, value);
  SetQwkMaxPerSection(*changed, static_cast<std::uint16_t>(~value));
  Check(QwkMaxTotal(*changed) == value && QwkMaxPerSection(*changed) == std::uint16_t(~value),
        "a stored word reads back");
  Check(SameOutside(record.bytes, changed->bytes, {{at::kQwkMaxPerSection, 4}}),
        "storing the limits changes their four bytes only");
}

void CheckNetworkCheck(const StatusRec& record) {
  const auto checked = std::make_unique<StatusRec>(record);
  Text statusLine;
  const bool passed = CheckNetwork(*checked, statusLine);
  const std::string normal =
      Upper(Trimmed(TextAt(record.bytes, at::kNetworkType))).substr(0, capacity::kNetworkType);
  Check(NetworkType(*checked).View() == normal, "the network type is trimmed and upper-cased");
  Check(SameOutside(record.bytes, checked->bytes, {{at::kNetworkType, 21}}),
        "the network check changes the network type only");
  bool known = false;
  for (const char* type : {"NOVELL", "MSNETMACHNAME", "MSNET", "CBISNET", "PCMOS386", "VINESNET",
                           "NTNXNET", "DESQVIEW"}) {
    known = known || normal == type;
  }
  Check(passed == (!MultiNode(record) || known),
        "only a multi-node system with an unknown network type is refused");
  const std::string tag = Upper(TextAt(record.bytes, at::kVersionTag));
  Check(IsOldVersion(VersionTag(record)) == (tag == kVersion26D || tag == kVersion26E),
        "only 2.6D and 2.6E are old versions");
}

// The board file is the path the record names, whole, or the same file
// name in the fallback directory when that is where the file is.
void CheckBoardFileName(const StatusRec& record) {
  const Text joined = BoardFileDir(record) + std::string_view("Mboards.Dat");
  const Text path = BoardFileName(record);
  if (path == joined) return;
  Check(MultiNode(record) && !FileExists(joined),
        "the fallback is taken only on a multi-node system without the file");
  const Text fallback = FallbackDir(record) + FileNamePart(joined);
  Check(path == fallback, "another path can only be the fallback");
  Check(path.Length() <= 79, "a fallback path too long to open is never taken");
  Check(FileExists(path), "the fallback is taken only where the file is");
}

}  // namespace
}  // namespace qwk::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qwk::fuzz::MakeSite();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qwk;
  using namespace qwk::fuzz;
  // Its own allocation, so a read past the record's end is caught.
  const auto record = std::make_unique<StatusRec>();
  std::copy_n(data, std::min(size, kRecordSize), record->bytes.begin());
  // A value to store: the text the record holds at its far end.
  const std::string_view value = TextAt(record->bytes, 6000);
  CheckTextFields(*record, value);
  CheckWordFields(*record, WordAt(record->bytes, 6100));
  CheckNetworkCheck(*record);
  CheckBoardFileName(*record);
  return 0;
}

#include "tools/sample_board.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <random>
#include <span>
#include <system_error>

#include "base/ascii.h"
#include "platform/host_entry.h"
#include "platform/process.h"
#include "store/board_rules.h"
#include "store/record_field.h"

namespace qwk {
namespace {

// Room behind the length byte of the fields the conversion only reads: up to
// the next field of the record.
constexpr std::size_t kFallbackDirCapacity =
    status_field::kBoardFileDir - status_field::kFallbackDir - 1;
constexpr std::size_t kBoardFileDirCapacity =
    status_field::kVersionTag - status_field::kBoardFileDir - 1;
constexpr std::size_t kTitleCapacity = board_field::kAltName - board_field::kTitle - 1;
constexpr std::size_t kAltNameCapacity = board_field::kQwkConference - board_field::kAltName - 1;

// Filler from a fixed generator: minstd_rand is defined to the last bit, so
// every machine makes the same sample.
void Fill(std::span<std::uint8_t> bytes, std::uint32_t seed) {
  std::minstd_rand random(seed);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random() >> 7);
}

struct SampleBoard {
  std::string_view title;  // code page 437, with code pairs (byte 3 and a colour digit)
  std::string_view altName;
  std::string_view qwkName;  // as the operator leaves it after the board pass
};

// Titles as a 2.6E sysop typed them. The code pairs colour the title on the
// board's own screens; the conversion shows the title without them.
constexpr std::array<SampleBoard, 12> kSampleBoards = {{
    {"\x03"
     "1General \x03"
     "2Discussion",
     "General", "GENERAL"},
    {"\x03"
     "4\xCD\xCD Sysop's Corner \xCD\xCD",
     "", "SYSOP"},
    {"Programming Languages", "Programming Languages", "PROGRAMMIN"},
    {"Caf\x82 Fran\x87"
     "ais",
     "Cafe", "CAFE"},
    {"\x03"
     "3Amiga & Atari ST",
     "   ", "RETRO COMP"},
    {"M\x81nchen & Z\x81rich", "Alps", "ALPS"},
    {"Espa\xA4ol", "espanol", "ESPANOL"},
    {"\xC4\xC4 Buy & Sell \xC4\xC4", "For Sale", "FOR SALE"},
    {"\xC9\xCD\xBB Files & Uploads \xC8\xCD\xBC", "Files & Uploads Area", "FILES & UP"},
    {"\x03"
     "5Ham Radio \x03"
     "6\xB3 Packet",
     "HAMRADIO", "HAMRADIO"},
    {"\x03\x03"
     "Sm\x94rg\x86sbord",
     "Kitchen Table Talk", "KITCHEN TA"},
    {"\x03"
     "7Local Events\x03",
     "", "EVENTS"},
}};

bool SameNameIgnoringCase(std::string_view name, std::string_view upper) {
  return name.size() == upper.size() &&
         std::equal(name.begin(), name.end(), upper.begin(),
                    [](char ch, char up) { return AsciiUpper(ch) == up; });
}

}  // namespace

StatusRec MakeSampleStatus() {
  StatusRec status;
  Fill(status.bytes, 0x26E);
  SetVersionTag(status, Text(kVersion26E));
  WriteTextField(status.bytes, status_field::kBoardFileDir, kBoardFileDirCapacity, "C:\\BBS\\");
  WriteTextField(status.bytes, status_field::kFallbackDir, kFallbackDirCapacity, "");
  SetNetworkType(status, "NONET");
  status.bytes[status_field::kNodeNumber] = 1;
  status.bytes[status_field::kMultiNode] = 0;
  // 2.6E has no QWK settings yet: the fields are empty, the limits zero.
  SetCityState(status, "");
  SetQwkPacketId(status, "");
  SetQwkPacketDir(status, "");
  SetQwkMaxTotal(status, 0);
  SetQwkMaxPerSection(status, 0);
  return status;
}

std::vector<BoardRec> MakeSampleBoards() {
  std::vector<BoardRec> boards;
  boards.reserve(kSampleBoards.size());
  for (std::size_t i = 0; i < kSampleBoards.size(); ++i) {
    BoardRec board;
    Fill(board.bytes, static_cast<std::uint32_t>(0xB0A2D + i));
    WriteTextField(board.bytes, board_field::kTitle, kTitleCapacity, kSampleBoards[i].title);
    WriteTextField(board.bytes, board_field::kAltName, kAltNameCapacity, kSampleBoards[i].altName);
    // Boards from before QWK: no conference number, no QWK name.
    SetQwkConference(board, 0);
    SetQwkName(board, "");
    boards.push_back(board);
  }
  return boards;
}

StatusRec MakeConvertedSampleStatus() {
  StatusRec status = MakeSampleStatus();
  SetVersionTag(status, Text(kConvertedVersion));
  SetCityState(status, "Millbrook, VT");
  SetQwkPacketId(status, "MILLBRK");
  SetQwkPacketDir(status, "C:\\BBS\\QWK\\");
  SetQwkMaxTotal(status, 2000);
  SetQwkMaxPerSection(status, 2000);
  return status;
}

std::vector<BoardRec> MakeConvertedSampleBoards() {
  std::vector<BoardRec> boards = MakeSampleBoards();
  for (std::size_t i = 0; i < boards.size(); ++i) {
    SetQwkConference(boards[i], static_cast<std::uint16_t>(i));
    // A board without an AltName was offered QWK and its number; the name
    // typed over it is shorter, and the offer's last bytes stay behind it.
    if (kSampleBoards[i].altName.find_first_not_of(' ') == std::string_view::npos) {
      SetQwkName(boards[i], NumberedQwkName(static_cast<std::uint16_t>(i)));
    }
    SetQwkName(boards[i], kSampleBoards[i].qwkName);
  }
  return boards;
}

namespace {

// Host names are UTF-8 on every host. A path made from a plain string takes
// it in the C library's code page, which on Windows is not UTF-8 unless the
// program says so, so the path is made from and read back as UTF-8 itself.
std::filesystem::path PathOfHostText(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
std::string HostTextOfPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

bool WriteSampleBoard(const std::string& hostDirectory, std::string& error, int* writeError) {
  if (writeError != nullptr) *writeError = 0;
  const auto write = [&](const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const int failed = WriteHostFile(HostTextOfPath(path), bytes);
    if (failed == 0) return true;
    error = HostTextOfPath(path) + ": " + HostErrorText(failed);
    if (writeError != nullptr) *writeError = failed;
    return false;
  };
  const std::filesystem::path directory = PathOfHostText(hostDirectory);
  std::error_code failure;
  std::filesystem::create_directories(directory, failure);
  if (failure) {
    error = "cannot create " + hostDirectory + ": " + failure.message();
    return false;
  }
  // A real board's files are the operator's only copy: the sample goes only
  // where none lies, in any letter case, since the board finds them so.
  for (const auto& entry : std::filesystem::directory_iterator(directory, failure)) {
    const std::string name = HostTextOfPath(entry.path().filename());
    for (const std::string_view dataFile : {kSampleStatusFile, kSampleBoardsFile}) {
      if (SameNameIgnoringCase(name, dataFile)) {
        error = hostDirectory + " already holds " + name +
                "; the sample is only made where no board is";
        return false;
      }
    }
  }
  if (failure) {
    error = "cannot read " + hostDirectory + ": " + failure.message();
    return false;
  }
  const StatusRec status = MakeSampleStatus();
  if (!write(directory / kSampleStatusFile, status.bytes)) return false;
  std::vector<std::uint8_t> boards;
  for (const BoardRec& board : MakeSampleBoards())
    boards.insert(boards.end(), board.bytes.begin(), board.bytes.end());
  return write(directory / kSampleBoardsFile, boards);
}

}  // namespace qwk

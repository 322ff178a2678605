// qwkinfo --check on any STATUS.DAT record and any MBOARDS.DAT bytes: the
// report is UTF-8 with no control character but its line ends, one line a
// finding and a verdict, errors before warnings, the JSON array holds every
// finding with nothing raw in its strings, and what the record plainly holds
// (the version tag in any letter case, an empty QWK name, a partial record)
// is judged so.
//
// Input: the system record (6253 bytes, short input padded with zeros), then
// the board file: whole records of 505 bytes and a partial one behind.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/cp437.h"
#include "platform/drives.h"
#include "store/board_rules.h"
#include "tests/harness/record_layout.h"
#include "tools/board_check.h"

namespace qwk::fuzz {
namespace {

namespace at = test::at;

// Drive C: lies on a host directory that is not there, so a packet
// directory is looked up on the host but never found, and nothing of the
// host is read.
void SetUpDrives() {
  static bool done = false;
  if (done) return;
  Drives = DriveTable{};
  Drives.drives[2].present = true;
  Drives.drives[2].hostRoot = "/nonexistent/qwk-board-check-fuzz";
  Drives.drives[2].currentDir = "BBS";
  Drives.currentDrive = 2;
  done = true;
}

bool IsUtf8WithoutControls(std::string_view text) {
  std::span<const std::uint8_t> rest = AsBytes(text);
  while (!rest.empty()) {
    const Utf8Character ch = DecodeUtf8(rest);
    if (ch.status != Utf8Character::Status::kComplete) return false;
    if ((ch.codePoint < 0x20 && ch.codePoint != '\n') || ch.codePoint == 0x7F) return false;
    rest = rest.subspan(ch.length);
  }
  return true;
}

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size()))
    ++count;
  return count;
}

void CheckReport(const std::vector<Finding>& findings) {
  const std::string text = CheckText(findings);
  Check(IsUtf8WithoutControls(text), "the report is UTF-8 with no control character");
  Check(Count(text, "\n") == findings.size() + 1, "one line a finding and the verdict");
  const std::size_t verdict = text.rfind('\n', text.size() - 2) + 1;
  Check(std::string_view(text).substr(verdict).starts_with("ready for QWK") ||
            std::string_view(text).substr(verdict).starts_with("not ready for QWK"),
        "the last line is the verdict");
  const auto firstWarning = std::find_if(findings.begin(), findings.end(), [](const Finding& f) {
    return f.severity == Severity::kWarning;
  });
  Check(std::none_of(firstWarning, findings.end(),
                     [](const Finding& f) { return f.severity == Severity::kError; }),
        "errors come before warnings");
  const int exitCode = CheckExitCode(findings);
  Check(exitCode == (findings.empty()                   ? 0
                     : firstWarning == findings.begin() ? 1
                                                        : 2),
        "the exit code is the most serious finding's");

  const std::string json = CheckJson(findings);
  Check(IsUtf8WithoutControls(json), "the JSON is UTF-8 with nothing raw in its strings");
  Check(json.starts_with("[") && json.ends_with("]\n"), "the JSON is one array");
  // A quote inside a string is escaped, so the key only opens an object.
  Check(Count(json, "{\"severity\": ") == findings.size(), "the JSON holds every finding");
}

void CheckJudgement(const BoardInfo& info, std::span<const BoardRec> boards,
                    const std::vector<Finding>& findings) {
  const std::string_view version = TextAt(info.status.bytes, at::kVersionTag);
  // Matched at the ends of the texts, where no byte of a record stands.
  const auto has = [&findings](auto matches) {
    return std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
      return f.severity == Severity::kError && matches(std::string_view(f.what));
    });
  };
  Check(has([](std::string_view what) { return what.starts_with("not converted yet: "); }) ==
            (AsciiUpperString(version) != kConvertedVersion),
        "a board is not converted exactly when its version tag is not 2.6F in any letter case");
  Check(has([](std::string_view what) { return what.starts_with("ends in "); }) ==
            (info.trailingBytes != 0),
        "a partial record is an error");
  const bool unnamed = std::any_of(boards.begin(), boards.end(), [](const BoardRec& board) {
    return board.bytes[at::kQwkName] == 0;
  });
  Check(has([](std::string_view what) { return what.ends_with(" no QWK name"); }) == unnamed,
        "a board without a QWK name is an error");
}

}  // namespace
}  // namespace qwk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qwk;
  using namespace qwk::fuzz;
  SetUpDrives();
  const auto info = std::make_unique<BoardInfo>();
  info->statusFile = "C:\\BBS\\STATUS.DAT";
  info->boardFile = "C:\\BBS\\MBOARDS.DAT";
  std::copy_n(data, std::min(size, kStatusRecSize), info->status.bytes.begin());
  const std::size_t boardBytes = size > kStatusRecSize ? size - kStatusRecSize : 0;
  std::vector<BoardRec> boards(boardBytes / kBoardRecSize);
  BoardTally tally;
  for (std::size_t i = 0; i < boards.size(); ++i) {
    std::copy_n(data + kStatusRecSize + i * kBoardRecSize, kBoardRecSize, boards[i].bytes.begin());
    TallyBoard(tally, static_cast<std::uint32_t>(i), boards[i]);
  }
  info->boardCount = static_cast<std::uint32_t>(boards.size());
  info->trailingBytes = static_cast<std::uint32_t>(boardBytes % kBoardRecSize);

  const std::vector<Finding> findings = CheckBoard(*info, tally);
  CheckReport(findings);
  CheckJudgement(*info, boards, findings);
  return 0;
}

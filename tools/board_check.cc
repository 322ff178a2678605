/*
 * Turns the settings and boards of a QWK bulletin board into a list of findings, then into text,
 * JSON or an exit code. The caller feeds board records to TallyBoard one at a time; it sorts
 * record numbers into the lists of a BoardTally. CheckBoard then runs the checks on the status
 * record, the host's directories and that tally, and puts errors before warnings. CheckText,
 * CheckJson and CheckExitCode read only the finished findings, so the three agree. Nothing is
 * shared between calls beyond what is passed in.
 */
#include "tools/board_check.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>

#include "platform/dos_errors.h"
#include "platform/drives.h"
#include "platform/process.h"
#include "store/board_rec.h"
#include "store/board_rules.h"
#include "store/status_rec.h"
#include "tools/info_output.h"
#include "util/files.h"
#include "util/text.h"

namespace qwk {
namespace {

// A long list of records is cut after this many runs; the count stays.
constexpr std::size_t kListedRuns = 10;

// Ends without punctuation because one finding appends a clause to it, and CheckText closes the
// whole line itself.
const char* const kBoardQuestionHint =
    "run qwkconv and answer Y to \"Update QWK message board fields (Y/N) ? \"";

using Records = std::vector<std::uint32_t>;

std::string Number(std::uint64_t value) {
  return std::to_string(value);
}

// Only 1 takes the singular, so 0 reads as a plural: Counted(1, "board has", "boards have") gives
// "1 board has".
std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
  return Number(count) + " " + std::string(count == 1 ? one : many);
}

// Built piece by piece: GCC 12 warns wrongly about "\"" + a temporary.
std::string Quoted(Text text) {
  std::string out(1, '"');
  out += Utf8Text(text);
  out += '"';
  return out;
}

// The parameters put where before what, while Finding is filled with what first. Both are strings,
// so a swapped pair would compile and go unnoticed.
void Add(std::vector<Finding>& findings, Severity severity, std::string where, std::string what,
         std::string hint) {
  findings.push_back({severity, std::move(what), std::move(where), std::move(hint)});
}

// "record 4", "records 0-11", "records 1, 4-6, 11": runs of neighbours as
// ranges, so a board file of thousands of unconverted boards stays one line.
std::string RecordList(const Records& records) {
  // Expects a non-empty list in ascending order: runs are found by comparing each record with the
  // one before it. An empty list would give a bare "records ".
  std::string out = records.size() == 1 ? "record " : "records ";
  std::size_t runs = 0;
  std::size_t i = 0;
  while (i < records.size() && runs < kListedRuns) {
    // For 1, 4, 5, 6, 11 the second pass starts at index 1 and stops with last at 3, which prints
    // "4-6"; i then moves to index 4, the 11.
    std::size_t last = i;
    while (last + 1 < records.size() && records[last + 1] == records[last] + 1) ++last;
    if (runs != 0) out += ", ";
    out += Number(records[i]);
    if (last != i) {
      out += '-';
      out += Number(records[last]);
    }
    ++runs;
    i = last + 1;
  }
  // After the cut, i is the index of the first record not listed, so the rest is counted in
  // records, not runs. Twelve records with gaps between them show ten and then "and 2 more".
  if (i < records.size()) out += " and " + Number(records.size() - i) + " more";
  return out;
}

// A failure here does not stop the other checks, so an unconverted board gets its remaining
// findings in the same run.
void CheckVersion(const BoardInfo& info, std::vector<Finding>& findings) {
  if (IsConverted(info.status)) return;
  Add(findings, Severity::kError, Utf8Text(info.statusFile),
      "not converted yet: version tag " + Quoted(VersionTag(info.status)) + ", not " +
          std::string(kConvertedVersion),
      "run qwkconv");
}

// Why the ID cannot name the board's packet file ID.QWK, or "" when it can.
std::string PacketIdFaultText(Text id) {
  // An empty ID also yields "", so the caller must deal with it first, as CheckPacketId does.
  const PacketIdVerdict verdict = JudgePacketId(id);
  switch (verdict.fault) {
    case PacketIdFault::kNone:
    case PacketIdFault::kEmpty:
      return "";
    case PacketIdFault::kTooLong:
      return "it is " + Number(id.Length()) + " characters long, and a DOS file name has at most " +
             Number(status_field::kQwkPacketIdCapacity);
    case PacketIdFault::kBadCharacter:
      return "it holds " +
             (verdict.character == ' ' ? std::string("a blank")
                                       : Quoted(Text(std::string_view(&verdict.character, 1)))) +
             ", which no DOS file name may hold";
    case PacketIdFault::kDeviceName:
      // A packet named CON.QWK would go to the screen, not to a file.
      return "DOS takes " + std::string(verdict.device) + " for a device, not a file";
  }
  return "";
}

void CheckPacketId(const BoardInfo& info, std::vector<Finding>& findings) {
  const Text id = QwkPacketId(info.status);
  if (id.Empty()) {
    Add(findings, Severity::kError, Utf8Text(info.statusFile),
        "no QWK packet ID: QWK packets are named after it",
        "run qwkconv and give the board's packet ID");
    return;
  }
  const std::string fault = PacketIdFaultText(id);
  if (fault.empty()) return;
  Add(findings, Severity::kError, Utf8Text(info.statusFile),
      "the QWK packet ID " + Quoted(id) + " cannot name a packet file: " + fault,
      "run qwkconv and give an ID of up to " + Number(status_field::kQwkPacketIdCapacity) +
          " letters and digits");
}

// Stops at its first finding, since each step relies on the one before: a path is there, it fits
// its field, its drive is mapped, and the directory exists.
void CheckPacketDir(const BoardInfo& info, std::vector<Finding>& findings) {
  const Text dir = QwkPacketDir(info.status);
  const std::string where = Utf8Text(info.statusFile);
  if (dir.Empty()) {
    Add(findings, Severity::kError, where, "no QWK packet directory",
        "run qwkconv and name the directory for the board's QWK packets");
    return;
  }
  if (dir.Length() > status_field::kQwkPacketDirCapacity) {
    Add(findings, Severity::kError, where,
        "the QWK packet directory is " + Number(dir.Length()) + " characters long, more than the " +
            Number(status_field::kQwkPacketDirCapacity) + " its field holds",
        "run qwkconv and give a shorter path");
    return;
  }
  // Text counts characters from 1, so At(1) is the drive letter and At(2) the colon. A path
  // without a drive skips this step and goes straight to the directory test.
  if (dir.Length() >= 2 && dir.At(2) == ':') {
    const std::uint8_t letter = UpperChar(dir.At(1));
    Text unused;
    // The range test must come first: it keeps the drive number within 0 to 25 (C gives 2) before
    // DosCurrentDirectory is asked. The directory it returns is not needed, only whether the drive
    // has one.
    if (letter < 'A' || letter > 'Z' || !DosCurrentDirectory(letter - 'A', unused)) {
      const std::string drive = Utf8Text(Text(dir.View().substr(0, 2)));
      Add(findings, Severity::kError, where,
          "the QWK packet directory " + Quoted(dir) + " is on drive " + drive +
              ", which the drive table does not map",
          "map " + drive +
              " in QWKCONV_DRIVES, or run qwkconv and give a directory on a mapped "
              "drive");
      return;
    }
  }
  if (DirectoryExists(dir)) return;
  std::string host;
  // The directory is already known to fail; resolving it only picks the wording. The host path is
  // shown for the two results below that name one, so the operator sees which real directory was
  // tried.
  const int found = ResolveDosDirectory(dir, host);
  std::string what = "the QWK packet directory " + Quoted(dir);
  if (found == kNoError) {
    what += " is no directory that can be entered (" + PrintableText(host) + ")";
  } else if (found == kFileNotFound) {
    what += " does not exist (" + PrintableText(host) + ")";
  } else {
    what += " does not exist";
  }
  Add(findings, Severity::kError, where, what, "run qwkconv, which creates it, or create it");
}

void CheckLimits(const BoardInfo& info, std::vector<Finding>& findings) {
  const std::uint16_t total = QwkMaxTotal(info.status);
  const std::uint16_t perSection = QwkMaxPerSection(info.status);
  const std::string where = Utf8Text(info.statusFile);
  if (total == 0) {
    Add(findings, Severity::kWarning, where, "the QWK message limit in total is 0",
        "run qwkconv and give the most messages a packet may carry");
  }
  if (perSection == 0) {
    Add(findings, Severity::kWarning, where, "the QWK message limit per section is 0",
        "run qwkconv and give the most messages a packet may carry from one board");
  }
  // A total of 0 is left out because it has its own warning and any positive section limit would
  // exceed it. With a total of 500, a section limit of 600 is reported and one of 500 is not.
  if (total != 0 && perSection > total) {
    Add(findings, Severity::kWarning, where,
        "the QWK message limit per section (" + Number(perSection) + ") is above the total (" +
            Number(total) + "), so it never applies",
        "run qwkconv and give a limit per section no higher than the total");
  }
}

// Boards sharing a name, in the order of their first board.
std::vector<std::pair<std::string, Records>> SharedNames(const BoardTally& tally) {
  std::vector<std::pair<std::string, Records>> shared;
  for (const auto& [name, records] : tally.byName) {
    if (records.size() > 1) shared.emplace_back(name, records);
  }
  // A record is filed under one name only, so no two lists start with the same record and the
  // order is the same on every run.
  std::sort(shared.begin(), shared.end(),
            [](const auto& a, const auto& b) { return a.second.front() < b.second.front(); });
  return shared;
}

// The lists in the tally hold only records below kMaxBoards; boards past that are reported from
// info.boardCount at the end.
void CheckBoards(const BoardInfo& info, const BoardTally& sorted, std::vector<Finding>& findings) {
  const std::string file = Utf8Text(info.boardFile);
  const auto where = [&file](const Records& records) { return file + ", " + RecordList(records); };
  if (!sorted.noName.empty()) {
    Add(findings, Severity::kError, where(sorted.noName),
        Counted(sorted.noName.size(), "board has", "boards have") + " no QWK name",
        kBoardQuestionHint);
  }
  if (!sorted.noConference.empty()) {
    Add(findings, Severity::kError, where(sorted.noConference),
        Counted(sorted.noConference.size(), "board has", "boards have") +
            " no conference number yet: conference 0 is board 0's",
        std::string(kBoardQuestionHint) + ", which numbers them");
  }
  if (!sorted.misnumbered.empty()) {
    Add(findings, Severity::kError, where(sorted.misnumbered),
        Counted(sorted.misnumbered.size(), "board has", "boards have") +
            " a conference number other than its record number",
        "qwkinfo shows the numbers, and qwkconv's board pass numbers a board anew once its QWK "
        "name is empty");
  }
  if (info.trailingBytes != 0) {
    Add(findings, Severity::kError, file,
        "ends in " + Number(info.trailingBytes) + " bytes that make no whole board record of " +
            Number(kBoardRecSize) + " bytes: the copy may be cut short",
        "copy MBOARDS.DAT again from the board's own machine");
  }
  // The names are kept as the stored bytes and converted to UTF-8 only here, by Quoted.
  for (const auto& [name, records] : SharedNames(sorted)) {
    Add(findings, Severity::kWarning, where(records),
        Number(records.size()) + " boards share the QWK name " + Quoted(Text(name)),
        "run qwkconv and give each of them a name of its own");
  }
  if (!sorted.defaultName.empty()) {
    Add(findings, Severity::kWarning, where(sorted.defaultName),
        Counted(sorted.defaultName.size(), "board keeps its default QWK name",
                "boards keep their default QWK names") +
            " (QWK and the record number) though " +
            (sorted.defaultName.size() == 1 ? "it has a title" : "they have titles"),
        sorted.defaultName.size() == 1
            ? "run qwkconv and type a name at the board's \"QWK Board Name\" question"
            : "run qwkconv and type a name at each such board's \"QWK Board Name\" question");
  }
  if (info.boardCount > kMaxBoards) {
    // Records count from 0, so 65,537 boards end at record 65536 and are shown as "record 65536";
    // 65,540 boards give "records 65536-65539".
    const std::uint32_t last = info.boardCount - 1;
    Add(findings, Severity::kWarning,
        file + (last == kMaxBoards ? ", record " : ", records 65536-") + Number(last),
        "holds " + Number(info.boardCount) +
            " board records: those after board 65535 have no conference",
        "a QWK conference number ends at 65535: keep at most 65,536 boards in the file");
  }
}

std::size_t ErrorCount(const std::vector<Finding>& findings) {
  return static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(),
                    [](const auto& f) { return f.severity == Severity::kError; }));
}

// Anything that is not an error counts as a warning, so a third severity would be miscounted here
// and misnamed in SeverityName.
std::string Verdict(const std::vector<Finding>& findings) {
  const std::size_t errors = ErrorCount(findings);
  const std::size_t warnings = findings.size() - errors;
  if (findings.empty()) return "ready for QWK";
  const std::string warned = Counted(warnings, "warning", "warnings");
  if (errors == 0) return "ready for QWK, but look at the " + warned + " above";
  return "not ready for QWK: " + Counted(errors, "error", "errors") +
         (warnings != 0 ? " and " + warned : "");
}

const char* SeverityName(Severity severity) {
  return severity == Severity::kError ? "error" : "warning";
}

}  // namespace

// Call it once for each record, in ascending order: RecordList joins only rising neighbours, and
// SharedNames takes the front of a list as its first board. A second call for a record would make
// a board share its name with itself.
void TallyBoard(BoardTally& tally, std::uint32_t record, const BoardRec& board) {
  if (record >= kMaxBoards) return;
  const Text name = QwkName(board);
  // A board without a name has not been set up: its number says nothing.
  if (name.Empty()) {
    tally.noName.push_back(record);
    return;
  }
  const std::uint16_t conference = QwkConference(board);
  // Board 0 with conference 0 matches and passes. Board 7 with 0 counts as not numbered yet, and
  // board 7 with 3 as misnumbered.
  if (conference != record) {
    (conference == 0 ? tally.noConference : tally.misnumbered).push_back(record);
  }
  tally.byName[std::string(name.View())].push_back(record);
  // A default name matters only when there is a title to make a better one from; a title of
  // nothing but code pairs and blanks counts as none. The early return on kMaxBoards keeps the
  // narrowing cast from wrapping a record number round.
  if (name == NumberedQwkName(static_cast<std::uint16_t>(record)) &&
      !TrimBlanks(StripCodePairs(Title(board))).Empty())
    tally.defaultName.push_back(record);
}

std::vector<Finding> CheckBoard(const BoardInfo& info, const BoardTally& boards) {
  std::vector<Finding> findings;
  CheckVersion(info, findings);
  CheckPacketId(info, findings);
  CheckPacketDir(info, findings);
  CheckLimits(info, findings);
  CheckBoards(info, boards, findings);
  // The limit warnings are added before the board errors, so errors have to be moved up. The
  // stable form keeps the order of the checks within each group.
  std::stable_partition(findings.begin(), findings.end(),
                        [](const Finding& f) { return f.severity == Severity::kError; });
  return findings;
}

std::string CheckText(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) {
    out += std::string(SeverityName(f.severity)) + ": " + f.where + ": " + f.what + "; " + f.hint +
           "\n";
  }
  return out + Verdict(findings) + "\n";
}

std::string CheckJson(const std::vector<Finding>& findings) {
  std::string out = "[";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& f = findings[i];
    out += i == 0 ? "\n" : ",\n";
    out += "  {\"severity\": " + JsonUtf8String(SeverityName(f.severity)) +
           ", \"what\": " + JsonUtf8String(f.what) + ", \"where\": " + JsonUtf8String(f.where) +
           ", \"hint\": " + JsonUtf8String(f.hint) + "}";
  }
  // An empty list prints as "[]" on one line; otherwise the bracket closes on a line of its own
  // after the last object, which has no comma.
  out += findings.empty() ? "]\n" : "\n]\n";
  return out;
}

// Gives 0 for no findings, 1 for warnings alone and 2 once there is an error, so a script can tell
// a usable board from an unready one.
int CheckExitCode(const std::vector<Finding>& findings) {
  if (findings.empty()) return 0;
  return ErrorCount(findings) == 0 ? 1 : 2;
}

}  // namespace qwk

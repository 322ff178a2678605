// qwkinfo: shows the QWK settings of a board's STATUS.DAT and the QWK
// conference and name of every board in its MBOARDS.DAT, so the operator can
// check a conversion before and after. It only reads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/arguments.h"
#include "platform/host_entry.h"
#include "platform/host_names.h"
#include "platform/process.h"
#include "store/board_rules.h"
#include "tools/board_check.h"
#include "tools/board_info.h"
#include "tools/info_output.h"
#include "util/text.h"
#include "util/version_text.h"

namespace {

constexpr std::string_view kHelpText =
    "Usage: qwkinfo [--check] [--json] [DIRECTORY]\n"
    "       qwkinfo -h | --help | -V | --version\n"
    "\n"
    "Shows what a ZELBOR board holds for QWK off-line mail: the settings in\n"
    "STATUS.DAT (version tag, city and state, packet ID, packet directory, the\n"
    "two message limits, network type, multi-node, node number) and, for every\n"
    "board in MBOARDS.DAT, its record number, QWK conference number, QWK name\n"
    "and title (without its colour codes). It only reads: both files are\n"
    "opened read only and nothing is written.\n"
    "\n"
    "DIRECTORY is the board's directory: a host directory ({board}, or bbs\n"
    "below the current one), from anywhere, or a DOS one (C:\\BBS, quoted for\n"
    "the shell); without it the current directory is the board's. Drives are\n"
    "found as qwkconv finds them: from QWKCONV_DRIVES when it is set, else from\n"
    "the board's STATUS.DAT (one line on standard error says which and why).\n"
    "The report shows the drives in effect, the host path beside each DOS\n"
    "path (STATUS.DAT, MBOARDS.DAT, the packet directory) or that it does not\n"
    "exist, and \"not converted yet\" beside a version tag other than 2.6F:\n"
    "    qwkinfo {board}\n"
    "\n"
    "  --check        judge whether QWK mail can work on the board: one line a\n"
    "                 finding (an error or a warning) and what to do, then the\n"
    "                 verdict\n"
    "  --json         the report, or the check, as JSON, for scripts\n"
    "  -h, --help     this text\n"
    "  -V, --version  the version\n"
    "\n"
    "Exit codes:\n"
    "    0  the report was shown; with --check: ready for QWK, no finding\n"
    "    1  STATUS.DAT or MBOARDS.DAT is missing or cannot be read, STATUS.DAT\n"
    "       is shorter than one record, or the directory does not exist (the\n"
    "       reason on standard error); with --check: warnings only, QWK works,\n"
    "       but perhaps not as you meant\n"
    "    2  with --check: at least one error, QWK cannot work yet; a file or a\n"
    "       directory that is missing or cannot be read is such an error\n"
    "    3  the report was shown, but MBOARDS.DAT ends in a partial record\n"
    "       (with --check that is an error: 2)\n"
    "   64  an unknown argument, a bad drive table, or a copy beside its original\n"
    "       that the drive search cannot tell from it (nothing was read)\n"
    "   74  the report, the check or the text of --help or --version could\n"
    "       not be written (the reason on standard error)\n";

constexpr std::string_view kProgram = "qwkinfo";

void Fail(const std::string& message) {
  qwk::WriteStandardError("qwkinfo: " + message + "\n");
}

// The report goes out in pieces of this size as the boards are read, so its
// memory does not grow with MBOARDS.DAT.
constexpr std::size_t kReportPiece = std::size_t{64} * 1024;

// What has been made of the report and not written yet, and the first host
// error of a write: a report that did not reach its reader is a failure.
struct ReportOutput {
  std::string kept;
  int error = 0;
};

void Send(ReportOutput& out) {
  if (out.error == 0 && !out.kept.empty()) out.error = qwk::WriteStandardOutput(out.kept);
  out.kept.clear();
}

void SendWhenFull(ReportOutput& out) {
  if (out.kept.size() >= kReportPiece) Send(out);
}

// The text in one piece, and the end when it could not be written.
std::optional<int> SendWhole(std::string text) {
  ReportOutput out{std::move(text)};
  Send(out);
  if (out.error != 0) return qwk::RefuseUnwrittenOutput(kProgram, out.error);
  return std::nullopt;
}

struct Options {
  bool json = false;
  bool check = false;
  bool haveDirectory = false;
  bool directoryTooLong = false;
  qwk::Text directory;        // a DOS directory argument
  std::string hostDirectory;  // a host directory argument
};

// The command line; an end when it says everything (help, version, a
// refused argument).
std::optional<int> ReadOptions(int argc, char** argv, Options& options) {
  const auto help = [] { return qwk::HostText(kHelpText); };
  const auto version = [] { return qwk::VersionText(kProgram); };
  return qwk::ReadArguments({kProgram, help, version}, argc, argv, [&](std::string_view arg) {
    if (arg == "--json") {
      options.json = true;
      return true;
    }
    if (arg == "--check") {
      options.check = true;
      return true;
    }
    if (arg.starts_with('-') || options.haveDirectory) return false;
    options.haveDirectory = true;
    if (!qwk::IsDosDirectoryArgument(arg)) {
      options.hostDirectory = arg;
      return true;
    }
    // Typed in the terminal's UTF-8, as the dialogue's answers are, a
    // DOS path is taken in its code-page-437 form; bytes that are not
    // UTF-8 are taken as they stand.
    std::string dosForm;
    if (!qwk::DosNameOfHost(arg, dosForm)) dosForm = arg;
    // Cut short, the path could name another directory.
    options.directoryTooLong = dosForm.size() > qwk::Text::kCapacity;
    options.directory = dosForm;
    return true;
  });
}

// Under --check a board that cannot be read is not ready: one error finding.
// The line on standard error is "WHERE: WHAT" or, for a directory, "no such
// directory: WHERE".
int Unreadable(const Options& options, const std::string& error) {
  Fail(error);
  if (!options.check) return 1;
  constexpr std::string_view kNoDirectory = "no such directory: ";
  std::string where = "qwkinfo";
  std::string what = error;
  if (error.starts_with(kNoDirectory)) {
    where = error.substr(kNoDirectory.size());
    what = "no such directory";
  } else if (const std::size_t colon = error.find(": "); colon != std::string::npos) {
    where = error.substr(0, colon);
    what = error.substr(colon + 2);
  }
  const std::vector<qwk::Finding> findings = {
      {qwk::Severity::kError, what, where,
       "give qwkinfo the board's directory, which holds STATUS.DAT, or copy the missing file "
       "there"}};
  if (const auto end =
          SendWhole(options.json ? qwk::CheckJson(findings) : qwk::CheckText(findings)))
    return *end;
  return qwk::CheckExitCode(findings);
}

// The drives, found or given, and the board's directory current; an end
// when the board cannot be reached.
std::optional<int> EnterTheBoard(const Options& options, qwk::BoardInfo& info) {
  std::string error;
  std::string start;
  if (!options.hostDirectory.empty() &&
      !qwk::CanonicalHostDirectory(options.hostDirectory, start)) {
    // With a host directory the working directory plays no part.
    return Unreadable(options, "no such directory: " + qwk::PrintableText(options.hostDirectory));
  }
  qwk::FoundDrive found;
  if (!qwk::InitBoardDrives(found, error, start)) {
    Fail(error);
    return qwk::kExitUsage;
  }
  if (found.found) {
    info.drivesFound = qwk::FoundDriveNotice(found);
    Fail(info.drivesFound);
  }
  qwk::BuildUpperTable();
  if (!qwk::EnterBoardDirectory(options.directory, error)) return Unreadable(options, error);
  return std::nullopt;
}

int Report(const Options& options, qwk::BoardInfo& info) {
  std::string error;
  if (options.check) {
    qwk::BoardTally tally;
    if (!qwk::VisitBoards(
            info,
            [&tally](std::uint32_t record, const qwk::BoardRec& board) {
              qwk::TallyBoard(tally, record, board);
            },
            error)) {
      return Unreadable(options, error);
    }
    // A partial record is one of the findings here, not a flag of its own.
    const std::vector<qwk::Finding> findings = qwk::CheckBoard(info, tally);
    if (const auto end =
            SendWhole(options.json ? qwk::CheckJson(findings) : qwk::CheckText(findings)))
      return *end;
    return qwk::CheckExitCode(findings);
  }
  ReportOutput out;
  out.kept.reserve(kReportPiece + 4096);
  out.kept = qwk::InfoHead(info, options.json);
  const bool read = qwk::VisitBoards(
      info,
      [&](std::uint32_t record, const qwk::BoardRec& board) {
        qwk::AddInfoBoard(out.kept, record, board, options.json);
        SendWhenFull(out);
      },
      error);
  if (!read) {
    Send(out);
    Fail(error);
    return 1;
  }
  out.kept += qwk::InfoTail(info, options.json);
  Send(out);
  if (out.error != 0) return qwk::RefuseUnwrittenOutput(kProgram, out.error);
  if (info.trailingBytes != 0) {
    Fail(qwk::Utf8Text(info.boardFile) + ": ends in " + std::to_string(info.trailingBytes) +
         " bytes that make no whole board record of " + std::to_string(qwk::kBoardRecSize) +
         " bytes; the copy may be cut short");
    return 3;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const auto end = ReadOptions(argc, argv, options)) return *end;
  if (options.directoryTooLong) {
    Fail("directory path longer than 255 characters");
    return qwk::kExitUsage;
  }
  if (options.haveDirectory && options.directory.Empty() && options.hostDirectory.empty()) {
    // An empty name, from a variable that was not set, is not the current
    // directory.
    Fail("the directory name is empty");
    return 1;
  }
  qwk::BoardInfo info;
  if (const auto end = EnterTheBoard(options, info)) return *end;
  std::string error;
  if (!qwk::ReadBoardInfo(info, error)) return Unreadable(options, error);
  return Report(options, info);
}

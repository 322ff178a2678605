// qwkinfo: shows the QWK settings of a board's STATUS.DAT and the QWK
// conference and name of every board in its MBOARDS.DAT, so the operator can
// check a conversion before and after. It only reads.

#include <string>
#include <string_view>
#include <vector>

#include "platform/arguments.h"
#include "platform/drive_table.h"
#include "platform/host_entry.h"
#include "platform/process.h"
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
    "DIRECTORY is the board's directory: a host directory (/srv/bbs, or bbs\n"
    "below the current one), from anywhere, or a DOS one (C:\\BBS, quoted for\n"
    "the shell); without it the current directory is the board's. Drives are\n"
    "found as qwkconv finds them: from QWKCONV_DRIVES when it is set, else from\n"
    "the board's STATUS.DAT (one line on standard error says which and why).\n"
    "The report shows the drives in effect, the host path beside each DOS\n"
    "path (STATUS.DAT, MBOARDS.DAT, the packet directory) or that it does not\n"
    "exist, and \"not converted yet\" beside a version tag other than 2.6F:\n"
    "    qwkinfo /srv/bbs\n"
    "\n"
    "  --json         the same report as JSON, for scripts\n"
    "  -h, --help     this text\n"
    "  -V, --version  the version\n"
    "\n"
    "Exit codes:\n"
    "    0  the report was shown\n"
    "    1  STATUS.DAT or MBOARDS.DAT is missing or cannot be read, STATUS.DAT\n"
    "       is shorter than one record, or the directory does not exist (the\n"
    "       reason on standard error)\n"
    "    3  the report was shown, but MBOARDS.DAT ends in a partial record\n"
    "   64  an unknown argument or a bad drive table (nothing was read)\n"
    "   74  --help or --version could not write their text\n"
    "With --check, when both files could be read:\n"
    "    0  ready for QWK: no finding\n"
    "    1  warnings only: QWK works, but perhaps not as you meant\n"
    "    2  at least one error: QWK cannot work yet\n";

void Fail(const std::string& message) {
  qwk::WriteStandardError("qwkinfo: " + message + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  bool check = false;
  bool haveDirectory = false;
  bool directoryTooLong = false;
  qwk::Text directory;
  std::string hostDirectory;
  const std::string version = qwk::VersionText("qwkinfo");
  const auto end =
      qwk::ReadArguments({"qwkinfo", kHelpText, version}, argc, argv, [&](std::string_view arg) {
        if (arg == "--json") {
          json = true;
          return true;
        }
        if (arg == "--check") {
          check = true;
          return true;
        }
        if (arg.starts_with('-') || haveDirectory) return false;
        haveDirectory = true;
        if (!qwk::IsDosDirectoryArgument(arg)) {
          hostDirectory = arg;
          return true;
        }
        // Cut short, the path could name another directory.
        directoryTooLong = arg.size() > qwk::Text::kCapacity;
        directory = arg;
        return true;
      });
  if (end) return *end;
  if (directoryTooLong) {
    Fail("directory path longer than 255 characters");
    return qwk::kExitUsage;
  }

  std::string error;
  std::string start;
  if (!hostDirectory.empty() && !qwk::CanonicalHostDirectory(hostDirectory, start)) {
    // With a host directory the working directory plays no part.
    Fail("no such directory: " + qwk::PrintableText(hostDirectory));
    return 1;
  }
  qwk::BoardInfo info;
  if (!qwk::InitDrives(error, info.drivesFound, start)) {
    Fail(error);
    return qwk::kExitUsage;
  }
  if (!info.drivesFound.empty()) Fail(info.drivesFound);
  qwk::BuildUpperTable();
  if (!qwk::EnterBoardDirectory(directory, error)) {
    Fail(error);
    return 1;
  }
  if (!qwk::ReadBoardInfo(info, error)) {
    Fail(error);
    return 1;
  }
  if (check) {
    // A partial record is one of the findings here, not a flag of its own.
    const std::vector<qwk::Finding> findings = qwk::CheckBoard(info);
    qwk::WriteStandardOutput(json ? qwk::CheckJson(findings) : qwk::CheckText(findings));
    return qwk::CheckExitCode(findings);
  }
  qwk::WriteStandardOutput(json ? qwk::InfoJson(info) : qwk::InfoText(info));
  if (info.trailingBytes != 0) {
    Fail(qwk::Utf8Text(info.boardFile) + ": ends in " + std::to_string(info.trailingBytes) +
         " bytes that make no whole board record of " + std::to_string(qwk::kBoardRecSize) +
         " bytes; the copy may be cut short");
    return 3;
  }
  return 0;
}

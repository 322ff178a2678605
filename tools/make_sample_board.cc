// make_sample_board: writes the sample 2.6E board (STATUS.DAT and
// MBOARDS.DAT) into a host directory, for trying qwkconv on files that no
// operator depends on.

#include <string>
#include <string_view>

#include "platform/arguments.h"
#include "platform/process.h"
#include "tools/sample_board.h"
#include "util/version_text.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: make_sample_board DIRECTORY\n"
    "       make_sample_board -h | --help | -V | --version\n"
    "\n"
    "Writes STATUS.DAT (version 2.6E, BoardFileDir C:\\BBS\\) and MBOARDS.DAT\n"
    "(12 boards) into DIRECTORY, creating it when missing. A directory that\n"
    "holds either file already is refused, so no board is ever overwritten.\n"
    "Name the directory BBS (as in {sample}) and qwkconv, run in it, finds\n"
    "its drive C: from STATUS.DAT by itself.\n"
    "\n"
    "Exit codes: 0 written, 1 refused, 64 a wrong command line, 74 a file could\n"
    "not be written (the reason on standard error).\n";

constexpr qwk::HostWord kUsageWords[] = {{"sample", "/tmp/try/BBS", "C:\\Try\\BBS"}};

}  // namespace

int main(int argc, char** argv) {
  std::string_view directory;
  const auto usage = [] { return qwk::HostText(kUsage, kUsageWords); };
  const auto version = [] { return qwk::VersionText("make_sample_board"); };
  const auto end = qwk::ReadArguments(
      {"make_sample_board", usage, version}, argc, argv, [&](std::string_view arg) {
        // One directory; a name that looks like
        // an option is taken for a mistyped one.
        if (!directory.empty() || arg.empty() || arg.starts_with('-')) return false;
        directory = arg;
        return true;
      });
  if (end) return *end;
  if (directory.empty()) {
    qwk::WriteStandardError(usage());
    return qwk::kExitUsage;
  }
  std::string error;
  int writeError = 0;
  if (!qwk::WriteSampleBoard(std::string(directory), error, &writeError)) {
    // A sample written in part is no sample: a script must not go on with it.
    qwk::WriteStandardError(std::string("make_sample_board: ") +
                            (writeError != 0 ? "write error: " : "") + error + "\n");
    return writeError != 0 ? qwk::kExitOutputNotWritten : 1;
  }
  return 0;
}

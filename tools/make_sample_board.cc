// make_sample_board: writes the sample 2.6E board (STATUS.DAT and
// MBOARDS.DAT) into a host directory, for trying qwkconv on files that no
// operator depends on.

#include <string>
#include <string_view>

#include "platform/process.h"
#include "tools/sample_board.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: make_sample_board DIRECTORY\n"
    "\n"
    "Writes STATUS.DAT (version 2.6E, BoardFileDir C:\\BBS\\) and MBOARDS.DAT\n"
    "(12 boards) into DIRECTORY, creating it when missing. A directory that\n"
    "holds either file already is refused, so no board is ever overwritten.\n"
    "Map the directory's parent as drive C: to see it as C:\\BBS.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    qwk::WriteStandardOutput(kUsage);
    return 0;
  }
  if (argc != 2 || std::string_view(argv[1]).empty()) {
    qwk::WriteStandardError(kUsage);
    return 2;
  }
  std::string error;
  if (!qwk::WriteSampleBoard(argv[1], error)) {
    qwk::WriteStandardError("make_sample_board: " + error + "\n");
    return 1;
  }
  return 0;
}

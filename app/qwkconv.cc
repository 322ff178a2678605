// qwkconv: start-up in the order the modules need it, then the conversion run.

#include <string>
#include <string_view>

#include "console/console.h"
#include "env/dos_env.h"
#include "platform/drives.h"
#include "platform/process.h"
#include "run/conversion.h"
#include "util/text.h"

namespace {

constexpr std::string_view kVersionText = "qwkconv 1.0.0\n";

constexpr std::string_view kHelpText =
    "Usage: qwkconv [--help | --version]\n"
    "\n"
    "Upgrades the data files of a ZELBOR 2.6D or 2.6E board to version 2.6F by\n"
    "adding the settings that QWK off-line mail needs. Run it in the board's\n"
    "directory, the one that holds STATUS.DAT; it asks its questions on the\n"
    "terminal, writes the answers into STATUS.DAT and, if you agree, gives every\n"
    "board in MBOARDS.DAT a QWK conference number and a QWK name.\n"
    "\n"
    "Drives: the board's DOS paths (C:\\BBS\\...) are mapped onto host directories\n"
    "by the environment variable QWKCONV_DRIVES, entries LETTER=HOSTDIR separated\n"
    "by ';'. Unset, it is C=/. Example, for a board copied from C:\\BBS into\n"
    "/srv/bbs:\n"
    "    cd /srv/bbs && QWKCONV_DRIVES='C=/srv' qwkconv\n"
    "\n"
    "Exit codes:\n"
    "    0    the run ended in order (also STATUS.DAT not found, network refused)\n"
    "    1    you declined to continue\n"
    "    2    bad drive table (or a DOS error 2: file not found)\n"
    "    255  Ctrl-C, or the terminal went away\n"
    "    n    a failed operation, with 'Runtime error n at ...' on standard output;\n"
    "         a failed save of STATUS.DAT ends with its DOS error number\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      qwk::WriteStandardOutput(kHelpText);
      return 0;
    }
    if (arg == "--version") {
      qwk::WriteStandardOutput(kVersionText);
      return 0;
    }
  }
  std::string error;
  if (!qwk::InitDrives(error)) {
    qwk::WriteStandardError("qwkconv: " + error + "\n");
    return 2;
  }
  qwk::BuildUpperTable();
  qwk::ConsoleStart();
  qwk::RecordDosVersion();
  qwk::RunConversion();
}

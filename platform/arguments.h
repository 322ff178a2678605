#pragma once

// The command line of the board's programs. Each does its work without
// options of its own beyond a few; --help/-h and --version/-V print their
// text and end it, and anything it does not take is refused before a file is
// read, so that a guessed option never starts real work.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/host_path.h"

namespace qwk {

// sysexits' EX_USAGE: the command line, the drive table or the working
// directory was refused before anything was opened.
inline constexpr int kExitUsage = 64;
// sysexits' EX_IOERR: an output could not be written (the text of --help or
// --version, a report, a file).
inline constexpr int kExitOutputNotWritten = 74;

// A word of a program's text that differs between hosts: a path or a
// command in the host's own terms.
struct HostWord {
  std::string_view name;     // "board" stands as "{board}" in the text
  std::string_view posix;    // "/srv/bbs"
  std::string_view windows;  // "D:\Boards\BBS"
};

// The text with every "{name}" of a word given, or of the words every
// program shares, in the host's own terms: {board} a board's directory
// (/srv/bbs), {run} qwkconv run in it, {terminal} where the questions are
// asked (/dev/tty).
std::string HostText(std::string_view text, std::span<const HostWord> words = {},
                     HostPathStyle style = kHostPathStyle);

// The texts are made only when asked for: a run that shows neither does not
// pay for them at its start.
struct ProgramTexts {
  std::string_view name;     // "qwkconv"
  std::string (*help)();     // the --help text
  std::string (*version)();  // the --version text
};

// Writes the text of --help or --version to standard output: the exit code,
// 0, or, when it could not be written, kExitOutputNotWritten after one line
// on standard error (`qwkconv: write error: No space left on device`), since
// a script that asked for the text must not take nothing for it.
int ShowProgramText(std::string_view program, std::string_view text);

// The end of a program whose output could not be written, whatever the
// output (a help text, a report, a file): `PROG: write error: <reason>` on
// standard error, where the reason is the host's text for `error`; the exit
// code, kExitOutputNotWritten.
int RefuseUnwrittenOutput(std::string_view program, int error);

// `qwkconv: unknown argument "--dry-run"; try 'qwkconv --help'` on standard
// error: the exit code, kExitUsage.
int RefuseArgument(std::string_view program, std::string_view arg);

// Reads every argument before acting on any: one that the program does not
// take is refused wherever it stands, even behind --help, so that a script's
// mistyped option is never hidden. Then --help/-h or --version/-V, the first
// of them given, shows its text. Every other argument is offered to `take`,
// which refuses it by returning false. The exit code when the program is to
// end now, nothing when it is to go on with its work.
template <typename Take>
std::optional<int> ReadArguments(const ProgramTexts& program, int argc, char** argv, Take take) {
  std::string (*shown)() = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      if (shown == nullptr) shown = program.help;
    } else if (arg == "--version" || arg == "-V") {
      if (shown == nullptr) shown = program.version;
    } else if (!take(arg)) {
      return RefuseArgument(program.name, arg);
    }
  }
  if (shown != nullptr) return ShowProgramText(program.name, shown());
  return std::nullopt;
}

// For a program that takes no argument but the two above.
inline std::optional<int> ReadArguments(const ProgramTexts& program, int argc, char** argv) {
  return ReadArguments(program, argc, argv, [](std::string_view) { return false; });
}

}  // namespace qwk

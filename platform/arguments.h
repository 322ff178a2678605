#pragma once

// The command line of the board's programs. Each does its work without
// options of its own beyond a few; --help/-h and --version/-V print their
// text and end it, and anything it does not take is refused before a file is
// read, so that a guessed option never starts real work.

#include <optional>
#include <string_view>

namespace qwk {

// sysexits' EX_USAGE: the command line, the drive table or the working
// directory was refused before anything was opened.
inline constexpr int kExitUsage = 64;
// sysexits' EX_IOERR: the text of --help or --version could not be written.
inline constexpr int kExitOutputNotWritten = 74;

struct ProgramTexts {
  std::string_view name;     // "qwkconv"
  std::string_view help;     // the --help text
  std::string_view version;  // the --version text
};

// Writes the text of --help or --version to standard output: the exit code,
// 0, or, when it could not be written, kExitOutputNotWritten after one line
// on standard error (`qwkconv: write error: No space left on device`), since
// a script that asked for the text must not take nothing for it.
int ShowProgramText(std::string_view program, std::string_view text);

// `qwkconv: unknown argument "--dry-run"; try 'qwkconv --help'` on standard
// error: the exit code, kExitUsage.
int RefuseArgument(std::string_view program, std::string_view arg);

// Reads the arguments from left to right: --help/-h and --version/-V show
// their text, every other argument is offered to `take`, which refuses it by
// returning false. The exit code when the program is to end now, nothing
// when it is to go on with its work.
template <typename Take>
std::optional<int> ReadArguments(const ProgramTexts& program, int argc, char** argv, Take take) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return ShowProgramText(program.name, program.help);
    if (arg == "--version" || arg == "-V") return ShowProgramText(program.name, program.version);
    if (!take(arg)) return RefuseArgument(program.name, arg);
  }
  return std::nullopt;
}

// For a program that takes no argument but the two above.
inline std::optional<int> ReadArguments(const ProgramTexts& program, int argc, char** argv) {
  return ReadArguments(program, argc, argv, [](std::string_view) { return false; });
}

}  // namespace qwk

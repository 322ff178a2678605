/*
 * Fills host-dependent words into program text and reports output and argument errors. HostText
 * replaces each known {name} with its form for the given path style. ShowProgramText hands a
 * failed write to RefuseUnwrittenOutput, which, like RefuseArgument, writes one line to standard
 * error and returns the exit code.
 */
#include "platform/arguments.h"

#include <string>

#include "platform/process.h"

namespace qwk {

namespace {

constexpr HostWord kSharedWords[] = {
    {"board", "/srv/bbs", "D:\\Boards\\BBS"},
    {"run", "cd /srv/bbs && qwkconv", "cd /d D:\\Boards\\BBS && qwkconv"},
    {"terminal", "/dev/tty", "a console window"},
};

std::string_view WordOn(const HostWord& word, HostPathStyle style) {
  return style == HostPathStyle::kWindows ? word.windows : word.posix;
}

}  // namespace

std::string HostText(std::string_view text, std::span<const HostWord> words, HostPathStyle style) {
  std::string filled;
  while (!text.empty()) {
    const std::size_t open = text.find('{');
    // Searching from the opening brace leaves an earlier stray } as text; without a closing one,
    // the rest is copied unchanged.
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      filled += text;
      break;
    }
    filled += text.substr(0, open);
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const HostWord* found = nullptr;
    // The caller's words come first and the first match wins, so they can override a shared word.
    for (const auto list : {words, std::span<const HostWord>(kSharedWords)}) {
      for (const HostWord& word : list) {
        if (found == nullptr && word.name == name) found = &word;
      }
    }
    // A brace that names no word is text.
    filled += found != nullptr ? WordOn(*found, style) : text.substr(open, close - open + 1);
    // Only the remaining input is searched, so braces inside a filled-in word are not expanded
    // again.
    text.remove_prefix(close + 1);
  }
  return filled;
}

int ShowProgramText(std::string_view program, std::string_view text) {
  const int error = WriteStandardOutput(text);
  if (error == 0) return 0;
  return RefuseUnwrittenOutput(program, error);
}

int RefuseUnwrittenOutput(std::string_view program, int error) {
  std::string line(program);
  line += ": write error: ";
  line += HostErrorText(error);
  line += '\n';
  WriteStandardError(line);
  return kExitOutputNotWritten;
}

int RefuseArgument(std::string_view program, std::string_view arg) {
  std::string line(program);
  line += ": unknown argument ";
  line += QuotedText(arg);
  line += "; try '";
  line += program;
  line += " --help'\n";
  WriteStandardError(line);
  return kExitUsage;
}

}  // namespace qwk

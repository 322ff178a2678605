#include "platform/arguments.h"

#include <string>

#include "platform/process.h"

namespace qwk {

int ShowProgramText(std::string_view text) {
  WriteStandardOutput(text);
  return 0;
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

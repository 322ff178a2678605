#include "platform/arguments.h"

#include <string>

#include "platform/process.h"

namespace qwk {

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

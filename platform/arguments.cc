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
  line += QuotedForMessage(arg);
  line += "; try '";
  line += program;
  line += " --help'\n";
  WriteStandardError(line);
  return kExitUsage;
}

std::string QuotedForMessage(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown(1, '"');
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0F];
    } else {
      shown += ch;
    }
  }
  shown += '"';
  return shown;
}

}  // namespace qwk

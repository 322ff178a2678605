#include "platform/process.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qwk {
namespace {

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

void WriteStandardOutput(std::string_view bytes) {
  WriteAll(STDOUT_FILENO, bytes);
}
void WriteStandardError(std::string_view bytes) {
  WriteAll(STDERR_FILENO, bytes);
}
[[noreturn]] void ExitProcess(int code) {
  std::exit(code);
}

std::string PrintableText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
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
  return shown;
}

std::string QuotedText(std::string_view text) {
  return '"' + PrintableText(text) + '"';
}

}  // namespace qwk

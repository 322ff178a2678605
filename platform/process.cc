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

}  // namespace qwk

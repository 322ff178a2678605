#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <span>

#include "platform/cp437.h"
#include "platform/dos_machine.h"

namespace qwk {
namespace {

// SIGPIPE is held back while the bytes go out; one that the write raised is
// taken off again, so the write's EPIPE is all that is left of it.
int WriteAll(int fd, std::string_view bytes) {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
  sigset_t pending;
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  int error = 0;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        DosBreakCheck();
        continue;
      }
      error = errno;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (error == EPIPE && !alreadyPending) {
    const timespec now{};
    while (::sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return error;
}

}  // namespace

int WriteStandardOutput(std::string_view bytes) {
  return WriteAll(STDOUT_FILENO, bytes);
}
int WriteStandardError(std::string_view bytes) {
  return WriteAll(STDERR_FILENO, bytes);
}
[[noreturn]] void ExitProcess(int code) {
  std::exit(code);
}

std::string PrintableText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto escape = [&](std::string& shown, std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0F];
    }
  };
  std::string shown;
  auto rest = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  while (!rest.empty()) {
    const Utf8Character ch = DecodeUtf8(rest);
    const std::size_t length = std::clamp<std::size_t>(ch.length, 1, rest.size());
    const auto bytes = rest.first(length);
    // C1 controls (U+0080-U+009F) act on terminals as C0 ones do: U+009B
    // opens a control sequence as ESC [ does.
    const bool control = ch.codePoint < 0x20 || (ch.codePoint >= 0x7F && ch.codePoint <= 0x9F);
    if (ch.status != Utf8Character::Status::kComplete || control) {
      escape(shown, bytes);
    } else {
      shown.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    rest = rest.subspan(length);
  }
  return shown;
}

std::string QuotedText(std::string_view text) {
  return '"' + PrintableText(text) + '"';
}

}  // namespace qwk

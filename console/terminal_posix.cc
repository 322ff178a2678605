// The console's terminal on a POSIX host: /dev/tty, its modes, its reads and
// writes, and the signals that stand for Ctrl-Break.

#include "console/terminal_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/terminal.h"

namespace qwk {
namespace {

// How long the last words wait for a terminal whose output is full.
constexpr int kLastWordsWaitMs = 250;

// Attributes back to the terminal's defaults.
constexpr char kResetAttributes[] = "\x1b[0m";

// The modes the terminal had before the console took it over. Whatever way
// the process ends, the terminal gets them back and its attributes reset.
struct SavedModes {
  int fd = -1;
  termios saved{};
  bool holding = false;
  bool resetAttributes = false;
  bool exitHookSet = false;
};
SavedModes savedModes;

// The console's own open of /dev/tty; nothing else in the process uses it.
struct OpenTerminal {
  bool open = false;
  int fd = -1;
  bool utf8 = false;
  bool sequences = false;
  bool colour = false;
};
OpenTerminal terminal;

struct BreakWatch {
  bool watching = false;
  int wakeRead = -1;
  int wakeWrite = -1;
  struct sigaction oldInterrupt {};
  struct sigaction oldTerminate {};
  struct sigaction oldHangup {};
};
BreakWatch watch;

volatile std::sig_atomic_t interruptSeen = 0;
volatile std::sig_atomic_t hangupSeen = 0;

void WriteRaw(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

// A process that leaves without ConsoleStop (a plain exit somewhere) still
// hands the terminal back.
void RestoreAtExit() {
  TerminalRestore();
}

void NoteBreak(int signal) {
  const int savedErrno = errno;
  if (signal == SIGHUP) {
    hangupSeen = 1;
  } else {
    interruptSeen = 1;
  }
  if (watch.wakeWrite >= 0) {
    const char byte = 0;
    // A full pipe already wakes the reader.
    [[maybe_unused]] const ssize_t ignored = ::write(watch.wakeWrite, &byte, 1);
  }
  errno = savedErrno;
}

// Notes SIGINT, SIGTERM and SIGHUP from now on instead of ending at once; the
// wait for keys also watches the wake pipe, which becomes readable when one
// arrives. False when the watch cannot be set up.
bool WatchBreakSignals() {
  if (watch.watching) return true;
  std::array<int, 2> wake{};
  if (::pipe2(wake.data(), O_CLOEXEC | O_NONBLOCK) != 0) return false;
  watch.wakeRead = wake[0];
  watch.wakeWrite = wake[1];
  interruptSeen = 0;
  hangupSeen = 0;

  struct sigaction action {};
  action.sa_handler = NoteBreak;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGHUP);
  // No SA_RESTART: a blocked read or write must come back so the break is
  // acted on.
  action.sa_flags = 0;
  ::sigaction(SIGINT, &action, &watch.oldInterrupt);
  ::sigaction(SIGTERM, &action, &watch.oldTerminate);
  ::sigaction(SIGHUP, &action, &watch.oldHangup);
  watch.watching = true;
  return true;
}

// Puts back the handlers that were there before.
void UnwatchBreakSignals() {
  if (!watch.watching) return;
  ::sigaction(SIGINT, &watch.oldInterrupt, nullptr);
  ::sigaction(SIGTERM, &watch.oldTerminate, nullptr);
  ::sigaction(SIGHUP, &watch.oldHangup, nullptr);
  ::close(watch.wakeRead);
  ::close(watch.wakeWrite);
  watch = BreakWatch{};
}

bool LocaleIsUtf8() {
  return LocaleNamesUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

// A dumb terminal, or none named, shows escape sequences as text.
bool TermTakesSequences() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

bool NoColourAsked() {
  const char* noColour = std::getenv("NO_COLOR");
  return noColour != nullptr && *noColour != '\0';
}

}  // namespace

bool LocaleNamesUtf8(const char* all, const char* ctype, const char* lang) {
  const char* name = all;
  if (name == nullptr || *name == '\0') name = ctype;
  if (name == nullptr || *name == '\0') name = lang;
  if (name == nullptr) return false;
  // language_territory.codeset@modifier; the codeset compared as the C
  // library compares it, in lower case without its punctuation.
  std::string_view codeset = name;
  const std::size_t dot = codeset.find('.');
  if (dot == std::string_view::npos) return false;
  codeset.remove_prefix(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  constexpr std::string_view kUtf8 = "utf8";
  std::size_t matched = 0;
  for (const char ch : codeset) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) continue;
    if (matched == kUtf8.size() || std::tolower(static_cast<unsigned char>(ch)) != kUtf8[matched]) {
      return false;
    }
    ++matched;
  }
  return matched == kUtf8.size();
}

bool TerminalTakeOver(int fd, bool resetAttributes) {
  termios modes{};
  if (::tcgetattr(fd, &modes) != 0) return false;
  savedModes.fd = fd;
  savedModes.saved = modes;
  savedModes.resetAttributes = resetAttributes;
  savedModes.holding = true;
  if (!savedModes.exitHookSet) {
    std::atexit(RestoreAtExit);
    savedModes.exitHookSet = true;
  }

  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | INPCK);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_cflag |= CS8;
  // ISIG stays: the interrupt key is Ctrl-Break. NOFLSH keeps the kernel
  // from throwing away output still on its way to the screen when it is
  // pressed; the console empties the keyboard itself when it acts on it.
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  modes.c_lflag |= NOFLSH;
  // A suspended or dumped process would leave the terminal raw.
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  // TCSANOW keeps keys typed before the start for the first read.
  if (::tcsetattr(fd, TCSANOW, &modes) != 0) {
    savedModes.holding = false;
    return false;
  }
  return true;
}

void TerminalRestore() {
  if (!savedModes.holding) return;
  savedModes.holding = false;
  if (savedModes.resetAttributes) {
    WriteRaw(savedModes.fd, kResetAttributes, sizeof kResetAttributes - 1);
  }
  while (::tcsetattr(savedModes.fd, TCSANOW, &savedModes.saved) != 0 && errno == EINTR) {
  }
}

bool TerminalOpen() {
  if (terminal.open) return true;
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  // The watch comes first: a Ctrl-C in between must not end the process with
  // the terminal left raw.
  if (!WatchBreakSignals()) {
    ::close(fd);
    return false;
  }
  const bool sequences = TermTakesSequences();
  const bool colour = sequences && !NoColourAsked();
  if (!TerminalTakeOver(fd, colour)) {
    UnwatchBreakSignals();
    ::close(fd);
    return false;
  }
  terminal = OpenTerminal{true, fd, LocaleIsUtf8(), sequences, colour};
  return true;
}

void TerminalClose() {
  TerminalRestore();
  if (!terminal.open) return;
  UnwatchBreakSignals();
  ::close(terminal.fd);
  terminal = OpenTerminal{};
}

bool TerminalShowsUtf8() {
  return terminal.utf8;
}

bool TerminalTakesSequences() {
  return terminal.sequences;
}

bool TerminalTakesColour() {
  return terminal.colour;
}

TerminalIo TerminalWrite(std::string_view bytes, std::size_t& written) {
  written = 0;
  const ssize_t count = ::write(terminal.fd, bytes.data(), bytes.size());
  if (count < 0 && errno == EAGAIN) {
    // Only the last words write without blocking: a terminal that takes
    // output again within a moment still gets them, one that does not is
    // given up.
    pollfd writable = {terminal.fd, POLLOUT, 0};
    const int ready = ::poll(&writable, 1, kLastWordsWaitMs);
    if (ready > 0) return TerminalIo::kDone;
    return ready < 0 && errno == EINTR ? TerminalIo::kInterrupted : TerminalIo::kGone;
  }
  if (count < 0) return errno == EINTR ? TerminalIo::kInterrupted : TerminalIo::kGone;
  written = static_cast<std::size_t>(count);
  return TerminalIo::kDone;
}

TerminalIo TerminalWaitForKeys(int timeoutMs, std::vector<std::uint8_t>& typed) {
  std::array<pollfd, 2> watched = {{{terminal.fd, POLLIN, 0}, {watch.wakeRead, POLLIN, 0}}};
  const int ready = ::poll(watched.data(), watched.size(), timeoutMs);
  if (ready < 0) return errno == EINTR ? TerminalIo::kInterrupted : TerminalIo::kGone;
  if (ready == 0) return TerminalIo::kTimedOut;
  // A break is acted on before the keys that came with it.
  if (PendingBreak() != BreakKind::kNone || watched[0].revents == 0) {
    return TerminalIo::kInterrupted;
  }
  std::array<std::uint8_t, 1024> block;
  const ssize_t got = ::read(terminal.fd, block.data(), block.size());
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return TerminalIo::kInterrupted;
  if (got <= 0) return TerminalIo::kGone;
  typed.insert(typed.end(), block.begin(), block.begin() + got);
  return TerminalIo::kDone;
}

void TerminalPrepareLastWords() {
  // The last words must not wait on a terminal that no longer takes output.
  // The descriptor is the console's own open of /dev/tty, so nothing else
  // sees the change.
  ::fcntl(terminal.fd, F_SETFL, ::fcntl(terminal.fd, F_GETFL) | O_NONBLOCK);
  ::tcflush(terminal.fd, TCIFLUSH);
}

BreakKind PendingBreak() {
  if (hangupSeen) return BreakKind::kHangup;
  if (interruptSeen) return BreakKind::kInterrupt;
  return BreakKind::kNone;
}

}  // namespace qwk

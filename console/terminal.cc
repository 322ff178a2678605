#include "console/terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace qwk {
namespace {

struct Guard {
  int fd = -1;
  termios saved{};
  bool holding = false;
  bool exitHookSet = false;
};
Guard guard;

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

}  // namespace

bool TerminalTakeOver(int fd) {
  termios modes{};
  if (::tcgetattr(fd, &modes) != 0) return false;
  guard.fd = fd;
  guard.saved = modes;
  guard.holding = true;
  if (!guard.exitHookSet) {
    std::atexit(RestoreAtExit);
    guard.exitHookSet = true;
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
    guard.holding = false;
    return false;
  }
  return true;
}

void TerminalRestore() {
  if (!guard.holding) return;
  guard.holding = false;
  WriteRaw(guard.fd, kResetAttributes, sizeof kResetAttributes - 1);
  while (::tcsetattr(guard.fd, TCSANOW, &guard.saved) != 0 && errno == EINTR) {
  }
}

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

void UnwatchBreakSignals() {
  if (!watch.watching) return;
  ::sigaction(SIGINT, &watch.oldInterrupt, nullptr);
  ::sigaction(SIGTERM, &watch.oldTerminate, nullptr);
  ::sigaction(SIGHUP, &watch.oldHangup, nullptr);
  ::close(watch.wakeRead);
  ::close(watch.wakeWrite);
  watch = BreakWatch{};
}

BreakKind PendingBreak() {
  if (hangupSeen) return BreakKind::kHangup;
  if (interruptSeen) return BreakKind::kInterrupt;
  return BreakKind::kNone;
}

int BreakWakeFd() {
  return watch.wakeRead;
}

ShortString<16> ColourSequence(std::uint8_t colour) {
  static constexpr std::array<const char*, 16> kForeground = {
      "30", "34", "32", "36", "31", "35", "33", "37",
      "90", "94", "92", "96", "91", "95", "93", "97",
  };
  ShortString<16> sequence("\x1b[");
  sequence.Append(kForeground[colour % 16]);
  sequence.Append(colour >= 16 ? ";5m" : ";25m");
  return sequence;
}

}  // namespace qwk

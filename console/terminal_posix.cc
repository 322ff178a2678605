// The console's terminal on a POSIX host: /dev/tty, its modes, its reads and
// writes, and the signals that stand for Ctrl-Break.

#include "console/terminal_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/ascii.h"
#include "console/terminal.h"

namespace qwk {
namespace {

// How long the final flush waits for a terminal whose output is full.
constexpr int kFinalFlushWaitMs = 250;

// Attributes back to the terminal's defaults.
constexpr char kResetAttributes[] = "\x1b[0m";

// The modes the terminal had before the console took it over. Whatever way
// the process ends, the terminal gets them back and its attributes reset.
struct SavedModes {
  int fd = -1;
  termios saved{};
  termios raw{};  // the console's modes, set again when the process goes on after a stop
  bool holding = false;
  bool resetAttributes = false;
  bool exitHookSet = false;
  // The colour sequence sent last, sent again after a stop.
  std::array<char, 16> colour{};
  std::size_t colourLength = 0;
};
SavedModes savedModes;

// The console's output buffer, flushed by a signal that ends the process.
const OutputBuffer* outputBuffer = nullptr;

// The console's own open of /dev/tty; nothing else in the process uses it.
struct OpenTerminal {
  bool open = false;
  int fd = -1;
  bool utf8 = false;
  bool sequences = false;
  bool colour = false;
};
OpenTerminal terminal;

// Why the last open failed when a terminal was there to open: the host's
// words, empty when there is none.
std::array<char, 96> openFailure{};

void NoteOpenFailure(int error) {
  openFailure.fill('\0');
  if (error != EMFILE && error != ENFILE) return;
  const std::string_view text = "no free file descriptor to open the terminal (";
  std::string_view reason = std::strerror(error);
  std::size_t at = 0;
  for (const std::string_view part : {text, reason, std::string_view(")")}) {
    const std::size_t room = openFailure.size() - 1 - at;
    const std::size_t taken = std::min(room, part.size());
    std::copy_n(part.data(), taken, openFailure.data() + at);
    at += taken;
  }
}

struct BreakWatch {
  bool watching = false;
  // The handlers stay for the whole process once set: putting the old ones
  // back on the way out would cost a host call a signal for nothing.
  bool handlersSet = false;
  // SIGINT, SIGTERM and SIGHUP, each blocked while another's handler runs.
  sigset_t breaks{};
  // While a wait for keys with no limit reads: a break then makes the
  // terminal's reads come back at once, so that a read begun just after the
  // last look for a break cannot wait on for the next key.
  volatile std::sig_atomic_t reading = 0;
  volatile std::sig_atomic_t madeNonBlocking = 0;
};
BreakWatch watch;

volatile std::sig_atomic_t interruptSeen = 0;
volatile std::sig_atomic_t hangupSeen = 0;
volatile std::sig_atomic_t continued = 0;

// While a record is being written, a signal that would end or stop the
// process is only noted here, so the record is never left half written; it
// takes effect once the record is whole or put back.
volatile std::sig_atomic_t signalsHeld = 0;
volatile std::sig_atomic_t heldEnding = 0;   // the first ending signal noted while held
volatile std::sig_atomic_t heldStop = 0;     // a stop noted while held
volatile std::sig_atomic_t breakSignal = 0;  // the break signal noted last

// The signals that the process was started with ignored: whoever started it
// asked for that, and the handlers leave them ignored. Noted from the one
// host call that sets the handler, instead of a second call that would put
// the ignoring back. The standard signals are all below 32.
std::array<volatile std::sig_atomic_t, 32> ignoredAtStart{};

bool IgnoredAtStart(int signal) {
  return signal >= 0 && static_cast<std::size_t>(signal) < ignoredAtStart.size() &&
         ignoredAtStart[static_cast<std::size_t>(signal)] != 0;
}

// The signals whose default ends the process, of those that anybody sends to
// a dialogue. Each would leave the terminal raw, so the console restores it
// first and then lets the signal end the process as it would have, for the
// same status. The realtime signals are not among them: like SIGKILL they
// end the run where it stands, which the next run repairs.
constexpr int kEndingSignals[] = {SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM, SIGPIPE, SIGPOLL,
                                  SIGPROF, SIGVTALRM, SIGXCPU, SIGSYS,  SIGTRAP};
// The signals that stop the process from the terminal or from another
// process; each is blocked while another's handler runs, since handing the
// terminal back is itself a terminal operation.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
// The signals of a fault in the program. In the sanitizer build the
// sanitizers catch these themselves, to report the fault.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr bool kSanitizersReport = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr bool kSanitizersReport = true;
#else
constexpr bool kSanitizersReport = false;
#endif
#else
constexpr bool kSanitizersReport = false;
#endif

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
  breakSignal = signal;
  if (signal == SIGHUP) {
    hangupSeen = 1;
  } else {
    interruptSeen = 1;
  }
  if (watch.reading != 0 && watch.madeNonBlocking == 0) {
    const int flags = ::fcntl(terminal.fd, F_GETFL);
    if (flags >= 0 && ::fcntl(terminal.fd, F_SETFL, flags | O_NONBLOCK) == 0) {
      watch.madeNonBlocking = 1;
    }
  }
  errno = savedErrno;
}

// Lets the signal take its default course now.
void Redeliver(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::raise(signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

// The final flush must not wait on a terminal that no longer takes output.
// The descriptor is the console's own open of /dev/tty, so nothing else sees
// the change.
void WriteWithoutWaiting() {
  ::fcntl(terminal.fd, F_SETFL, ::fcntl(terminal.fd, F_GETFL) | O_NONBLOCK);
}

// From the handler of a signal that ends the process: the console's output
// buffer is flushed before the terminal is handed back, as far as the
// terminal takes it within a moment. Async-signal-safe.
void FlushOutputBuffer() {
  if (outputBuffer == nullptr || !terminal.open) return;
  std::size_t flushed = outputBuffer->flushed.load();
  const std::size_t used = outputBuffer->used.load();
  if (flushed >= used) return;
  WriteWithoutWaiting();
  while (flushed < used) {
    std::size_t written = 0;
    const std::string_view rest(outputBuffer->bytes.data() + flushed, used - flushed);
    if (TerminalWrite(rest, written) == TerminalIo::kGone) break;
    flushed += written;
  }
}

void EndNow(int signal) {
  FlushOutputBuffer();
  TerminalRestore();
  Redeliver(signal);
}

void EndBySignal(int signal) {
  if (IgnoredAtStart(signal)) return;
  if (signalsHeld != 0) {
    if (heldEnding == 0) heldEnding = signal;
    return;
  }
  EndNow(signal);
}

// A crash signal is held only when another process sent it: one the program
// raised by a fault would come straight back from the faulting instruction.
void EndByCrash(int signal, siginfo_t* info, void*) {
  const bool sent = info->si_code == SI_USER || info->si_code == SI_QUEUE;
  if (sent && IgnoredAtStart(signal)) return;
  if (signalsHeld != 0 && sent) {
    if (heldEnding == 0) heldEnding = signal;
    return;
  }
  EndNow(signal);
}

void SetColourAgain() {
  WriteRaw(savedModes.fd, savedModes.colour.data(), savedModes.colourLength);
}

void NoteContinue(int signal) {
  if (IgnoredAtStart(signal)) return;
  const int savedErrno = errno;
  continued = 1;
  // A stop that the console did not see coming (SIGSTOP) left the modes as
  // they were; whoever had the terminal meanwhile may have changed them.
  if (savedModes.holding) ::tcsetattr(savedModes.fd, TCSANOW, &savedModes.raw);
  errno = savedErrno;
}

void StopAndGoOn(int signal) {
  if (IgnoredAtStart(signal)) return;
  if (signalsHeld != 0) {
    heldStop = signal;
    return;
  }
  const int savedErrno = errno;
  const bool wasHolding = savedModes.holding;
  TerminalRestore();
  continued = 0;
  Redeliver(signal);
  // A process group with no shell to take it back throws a terminal stop
  // away; a stop asked for from another process still stops.
  if (continued == 0) ::raise(SIGSTOP);
  struct sigaction again {};
  again.sa_handler = StopAndGoOn;
  sigemptyset(&again.sa_mask);
  for (const int stop : kStopSignals) sigaddset(&again.sa_mask, stop);
  ::sigaction(signal, &again, nullptr);
  if (wasHolding) {
    savedModes.holding = true;
    while (::tcsetattr(savedModes.fd, TCSANOW, &savedModes.raw) != 0 && errno == EINTR) {
    }
    SetColourAgain();
  }
  errno = savedErrno;
}

// Takes the signal over, with one host call. A signal the process was
// started with ignored stays ignored: its handler finds it noted and returns
// (a fault of the program's own still ends it, as the host would). The break
// signals are always taken, so that they end the run in order.
void TakeOver(int signal, const struct sigaction& action) {
  struct sigaction old {};
  if (::sigaction(signal, &action, &old) != 0) return;
  if (old.sa_handler == SIG_IGN && action.sa_handler != NoteBreak) {
    if (static_cast<std::size_t>(signal) < ignoredAtStart.size()) {
      ignoredAtStart[static_cast<std::size_t>(signal)] = 1;
    } else {
      ::sigaction(signal, &old, nullptr);
    }
  }
}

// No SA_RESTART: a blocked read or write must come back so the break is
// acted on.
void TakeOver(int signal, void (*handler)(int), const sigset_t& mask) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = mask;
  TakeOver(signal, action);
}

void TakeOverCrash(int signal) {
  struct sigaction action {};
  action.sa_sigaction = EndByCrash;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  TakeOver(signal, action);
}

// Notes SIGINT, SIGTERM and SIGHUP from now on instead of ending at once; the
// wait for keys ends at one, even at one that comes just before the wait
// begins (TerminalWaitForKeys). Every other signal that stops or ends the
// process hands the terminal back first. A write past the file-size limit is
// a failed write of the DOS layer, not an end.
void WatchBreakSignals() {
  if (watch.watching) return;
  interruptSeen = 0;
  hangupSeen = 0;
  watch.watching = true;
  if (watch.handlersSet) return;

  sigemptyset(&watch.breaks);
  sigaddset(&watch.breaks, SIGINT);
  sigaddset(&watch.breaks, SIGTERM);
  sigaddset(&watch.breaks, SIGHUP);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) TakeOver(signal, NoteBreak, watch.breaks);
  sigset_t stops;
  sigemptyset(&stops);
  for (const int signal : kStopSignals) sigaddset(&stops, signal);
  for (const int signal : kStopSignals) TakeOver(signal, StopAndGoOn, stops);
  sigset_t none;
  sigemptyset(&none);
  TakeOver(SIGCONT, NoteContinue, none);
  for (const int signal : kEndingSignals) TakeOver(signal, EndBySignal, none);
  if (!kSanitizersReport) {
    for (const int signal : kCrashSignals) TakeOverCrash(signal);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, nullptr);
  watch.handlersSet = true;
}

// The handlers stay, and with the terminal handed back they only note a
// break or let a signal take its course.
void UnwatchBreakSignals() {
  watch.watching = false;
}

// Reads what has been typed, a block at most, onto the end of `typed`.
TerminalIo ReadTypedKeys(std::vector<std::uint8_t>& typed) {
  std::array<std::uint8_t, 1024> block;
  const ssize_t got = ::read(terminal.fd, block.data(), block.size());
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return TerminalIo::kInterrupted;
  if (got <= 0) return TerminalIo::kGone;
  typed.insert(typed.end(), block.begin(), block.begin() + got);
  return TerminalIo::kDone;
}

// With no limit the wait is the read itself, which a break ends: during the
// read by the signal, just before it by NoteBreak making it come back at
// once. The terminal reads blocking again afterwards. One host call where a
// poll would take three, and a sleep in the read costs less than one in a
// poll.
TerminalIo WaitForKeysWithoutLimit(std::vector<std::uint8_t>& typed) {
  watch.reading = 1;
  const TerminalIo io =
      PendingBreak() == BreakKind::kNone ? ReadTypedKeys(typed) : TerminalIo::kInterrupted;
  watch.reading = 0;
  if (watch.madeNonBlocking != 0) {
    watch.madeNonBlocking = 0;
    ::fcntl(terminal.fd, F_SETFL, ::fcntl(terminal.fd, F_GETFL) & ~O_NONBLOCK);
  }
  // A break is acted on before the keys that came with it.
  return PendingBreak() == BreakKind::kNone ? io : TerminalIo::kInterrupted;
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
  // library compares it, without letter case or punctuation. Plain ASCII
  // tests, not the C library's: its character table would be one more page
  // for the start to touch.
  std::string_view codeset = name;
  const std::size_t dot = codeset.find('.');
  if (dot == std::string_view::npos) return false;
  codeset.remove_prefix(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  constexpr std::string_view kUtf8 = "UTF8";
  std::size_t matched = 0;
  for (const char ch : codeset) {
    if (!IsAsciiLetter(ch) && (ch < '0' || ch > '9')) continue;
    if (matched == kUtf8.size() || AsciiUpper(ch) != kUtf8[matched]) return false;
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
  savedModes.raw = modes;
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
  if (fd < 0) {
    NoteOpenFailure(errno);
    return false;
  }
  // The watch comes first: a Ctrl-C in between must not end the process with
  // the terminal left raw.
  WatchBreakSignals();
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

std::string_view TerminalOpenFailure() {
  return openFailure.data();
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
    // Only the final flush writes without blocking: a terminal that takes
    // output again within a moment still gets them, one that does not is
    // given up.
    pollfd writable = {terminal.fd, POLLOUT, 0};
    const int ready = ::poll(&writable, 1, kFinalFlushWaitMs);
    if (ready > 0) return TerminalIo::kDone;
    return ready < 0 && errno == EINTR ? TerminalIo::kInterrupted : TerminalIo::kGone;
  }
  if (count < 0) return errno == EINTR ? TerminalIo::kInterrupted : TerminalIo::kGone;
  written = static_cast<std::size_t>(count);
  return TerminalIo::kDone;
}

TerminalIo TerminalWaitForKeys(int timeoutMs, std::vector<std::uint8_t>& typed) {
  if (timeoutMs == kWaitForever) return WaitForKeysWithoutLimit(typed);
  // The break signals wait from the last look at them until the wait has
  // begun, and the wait takes them in: one that comes in between ends the
  // wait at once instead of when it times out.
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &watch.breaks, &before);
  int ready = 0;
  int error = 0;
  pollfd watched = {terminal.fd, POLLIN, 0};
  if (PendingBreak() == BreakKind::kNone) {
    const timespec limit = {timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1'000'000};
    ready = ::ppoll(&watched, 1, &limit, &before);
    error = errno;
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  if (ready < 0) return error == EINTR ? TerminalIo::kInterrupted : TerminalIo::kGone;
  // A break is acted on before the keys that came with it.
  if (PendingBreak() != BreakKind::kNone) return TerminalIo::kInterrupted;
  if (ready == 0) return TerminalIo::kTimedOut;
  return ReadTypedKeys(typed);
}

void TerminalPrepareFinalFlush() {
  WriteWithoutWaiting();
  ::tcflush(terminal.fd, TCIFLUSH);
}

void TerminalNoteColour(std::string_view sequence) {
  savedModes.colourLength = std::min(sequence.size(), savedModes.colour.size());
  std::copy_n(sequence.begin(), savedModes.colourLength, savedModes.colour.begin());
}

void TerminalSetOutputBuffer(const OutputBuffer* buffer) {
  outputBuffer = buffer;
}

void TerminalHoldSignals() {
  signalsHeld = 1;
}

void TerminalReleaseSignals() {
  signalsHeld = 0;
  // Taken before they act: a signal that comes now acts by itself.
  if (const int ending = heldEnding; ending != 0) {
    heldEnding = 0;
    EndNow(ending);
  }
  if (const int stop = heldStop; stop != 0) {
    heldStop = 0;
    StopAndGoOn(stop);
  }
}

const char* TerminalHeldSignalName() {
  static constexpr struct {
    int signal;
    const char* name;
  } kNames[] = {
      {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGTERM, "SIGTERM"},
      {SIGTSTP, "SIGTSTP"}, {SIGTTIN, "SIGTTIN"}, {SIGTTOU, "SIGTTOU"}, {SIGUSR1, "SIGUSR1"},
      {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGPIPE, "SIGPIPE"}, {SIGVTALRM, "SIGVTALRM"},
      {SIGPROF, "SIGPROF"}, {SIGXCPU, "SIGXCPU"}, {SIGPOLL, "SIGPOLL"}, {SIGSYS, "SIGSYS"},
      {SIGTRAP, "SIGTRAP"}, {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
      {SIGILL, "SIGILL"},   {SIGABRT, "SIGABRT"},
  };
  const int held = heldEnding != 0 ? heldEnding : heldStop != 0 ? heldStop : breakSignal;
  for (const auto& entry : kNames) {
    if (entry.signal == held) return entry.name;
  }
  return nullptr;
}

BreakKind PendingBreak() {
  if (hangupSeen) return BreakKind::kHangup;
  if (interruptSeen) return BreakKind::kInterrupt;
  return BreakKind::kNone;
}

}  // namespace qwk

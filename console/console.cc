#include "console/console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/keys.h"
#include "console/terminal.h"
#include "platform/dos_errors.h"
#include "platform/process.h"

namespace qwk {
namespace {

constexpr std::size_t kLongestLine = 126;
// How long the rest of an escape sequence may take before a lone Escape is
// taken as the Escape key.
constexpr int kSequenceWaitMs = 50;
constexpr int kWaitForever = -1;

struct Console {
  bool open = false;
  int fd = -1;
  bool utf8 = false;
  // Keys typed ahead: read in blocks, taken in order by every key read.
  std::vector<std::uint8_t> typeAhead;
  // The scan code owed after a 0 from ReadKey.
  bool scanOwed = false;
  std::uint8_t scan = 0;
};
Console console;

bool LocaleIsUtf8() {
  // A locale object of its own, so the process's global locale stays as the
  // rest of the system expects it.
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return false;
  const bool utf8 = std::strcmp(::nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
  ::freelocale(locale);
  return utf8;
}

// The terminal is gone: nothing more can be shown or read.
[[noreturn]] void TerminalGone() {
  ConsoleExit(255);
}

void CheckBreak();

// The whole of the bytes with one write, more only when the terminal takes
// part of them or a signal cuts in. False when the terminal refuses them.
bool WriteWhole(std::string_view bytes, bool actOnBreak) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(console.fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno != EINTR) return false;
      if (actOnBreak) CheckBreak();
      continue;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    // A signal also cuts a write short without an error.
    if (actOnBreak && !bytes.empty()) CheckBreak();
  }
  return true;
}

[[noreturn]] void ActOnBreak() {
  const BreakKind kind = PendingBreak();
  // The last words must not wait on a terminal that no longer takes output.
  // The descriptor is the console's own open of /dev/tty, so nothing else
  // sees the change.
  ::fcntl(console.fd, F_SETFL, ::fcntl(console.fd, F_GETFL) | O_NONBLOCK);
  ::tcflush(console.fd, TCIFLUSH);
  console.typeAhead.clear();
  if (kind != BreakKind::kHangup) WriteWhole("^C\r\n", false);
  ConsoleExit(255);
}

void CheckBreak() {
  if (PendingBreak() != BreakKind::kNone) ActOnBreak();
}

// One write statement; a break noted before it, or arriving while it is
// blocked, ends the process instead.
void Show(std::string_view bytes) {
  CheckBreak();
  if (!WriteWhole(bytes, true)) TerminalGone();
}

void AppendShown(std::string& out, std::string_view text) {
  for (const char ch : text) out.append(ShownForm(static_cast<std::uint8_t>(ch), console.utf8));
}

void AppendData(std::string& out, std::string_view data) {
  for (const char ch : data) out.append(DataForm(static_cast<std::uint8_t>(ch), console.utf8));
}

// Waits up to timeoutMs for keys and adds what has been typed to the
// type-ahead. False when nothing came in time.
bool WaitForKeys(int timeoutMs) {
  for (;;) {
    CheckBreak();
    std::array<pollfd, 2> watched = {{{console.fd, POLLIN, 0}, {BreakWakeFd(), POLLIN, 0}}};
    const int ready = ::poll(watched.data(), watched.size(), timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      TerminalGone();
    }
    if (ready == 0) return false;
    CheckBreak();
    if (watched[0].revents == 0) continue;
    std::array<std::uint8_t, 1024> block;
    const ssize_t got = ::read(console.fd, block.data(), block.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) TerminalGone();
    console.typeAhead.insert(console.typeAhead.end(), block.begin(), block.begin() + got);
    return true;
  }
}

void Consume(std::size_t count) {
  console.typeAhead.erase(console.typeAhead.begin(),
                          console.typeAhead.begin() + static_cast<std::ptrdiff_t>(count));
}

// The next whole key from the keyboard, whatever it is.
DecodedKey NextKey() {
  for (;;) {
    CheckBreak();
    DecodedKey key = DecodeKey(console.typeAhead, false, console.utf8);
    if (key.kind == DecodedKey::Kind::kIncomplete) {
      if (console.typeAhead.empty()) {
        WaitForKeys(kWaitForever);
        continue;
      }
      if (WaitForKeys(kSequenceWaitMs)) continue;
      key = DecodeKey(console.typeAhead, true, console.utf8);
    }
    Consume(key.length);
    return key;
  }
}

}  // namespace

void ConsoleStart() {
  if (console.open) return;
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  // The watch comes first: a Ctrl-C in between must not end the process with
  // the terminal left raw.
  if (!WatchBreakSignals()) {
    ::close(fd);
    return;
  }
  if (!TerminalTakeOver(fd)) {
    UnwatchBreakSignals();
    ::close(fd);
    return;
  }
  console.fd = fd;
  console.utf8 = LocaleIsUtf8();
  console.open = true;
}

int ConsoleWrite(std::string_view text) {
  return ConsoleWrite(text, {}, {});
}

int ConsoleWrite(std::string_view before, std::string_view data, std::string_view after) {
  if (!console.open) return kNotOpenForOutput;
  std::string shown;
  shown.reserve((before.size() + data.size() + after.size()) * 3);
  AppendShown(shown, before);
  AppendData(shown, data);
  AppendShown(shown, after);
  Show(shown);
  return 0;
}

void ClearScreen() {
  if (console.open) Show("\x1b[2J\x1b[H");
}

void TextColor(std::uint8_t colour) {
  if (console.open) Show(ColourSequence(colour).View());
}

std::uint8_t ReadKey() {
  // With no terminal there is no key to wait for; waiting would never end.
  if (!console.open) TerminalGone();
  CheckBreak();
  if (console.scanOwed) {
    console.scanOwed = false;
    return console.scan;
  }
  for (;;) {
    const DecodedKey key = NextKey();
    switch (key.kind) {
      case DecodedKey::Kind::kCharacter:
        return key.code;
      case DecodedKey::Kind::kExtended:
        console.scanOwed = true;
        console.scan = key.code;
        return 0;
      default:
        break;
    }
  }
}

int ReadLine(Text& line) {
  if (!console.open) return kNotOpenForInput;
  // A scan code still owed belongs to an extended key, which line input
  // ignores.
  console.scanOwed = false;
  ShortString<kLongestLine> typed;
  for (;;) {
    const DecodedKey key = NextKey();
    if (key.kind == DecodedKey::Kind::kRefused) {
      Show("\a");
      continue;
    }
    if (key.kind != DecodedKey::Kind::kCharacter) continue;
    const std::uint8_t ch = key.code;
    if (!key.fromGlyph && (ch == '\r' || ch == '\n')) {
      if (ch == '\r') {
        if (console.typeAhead.empty()) WaitForKeys(0);
        if (!console.typeAhead.empty() && console.typeAhead.front() == '\n') Consume(1);
      }
      Show("\r\n");
      break;
    }
    if (!key.fromGlyph && (ch == 0x7F || ch == '\b')) {
      if (!typed.Empty()) {
        typed.Assign(typed.View().substr(0, typed.Length() - 1));
        Show("\b \b");
      }
      continue;
    }
    if (!key.fromGlyph && ch == kEscape) {
      std::string erase;
      for (std::size_t i = 0; i < typed.Length(); ++i) erase.append("\b \b");
      typed = "";
      if (!erase.empty()) Show(erase);
      continue;
    }
    if (!key.fromGlyph && ch < 0x20) continue;
    if (typed.Length() == kLongestLine) {
      Show("\a");
      continue;
    }
    const char typedChar = static_cast<char>(ch);
    typed.Append(typedChar);
    // A control byte gets here only typed as its glyph, and the glyph is
    // what the operator sees again.
    std::string echo;
    AppendData(echo, std::string_view(&typedChar, 1));
    Show(echo);
  }
  line = typed;
  return 0;
}

void ConsoleStop() {
  TerminalRestore();
  if (!console.open) return;
  UnwatchBreakSignals();
  ::close(console.fd);
  console = Console{};
}

[[noreturn]] void ConsoleExit(int code) {
  ConsoleStop();
  ExitProcess(code);
}

}  // namespace qwk

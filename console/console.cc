// The console above the host terminal: output forms, the key loop, line
// input and the break rule, the same on every host.

#include "console/console.h"

#include <array>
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

struct Console {
  bool open = false;
  bool utf8 = false;
  bool sequences = false;
  bool colour = false;
  // Keys typed ahead: read in blocks, taken in order by every key read.
  std::vector<std::uint8_t> typeAhead;
  // The scan code owed after a 0 from ReadKey.
  bool scanOwed = false;
  std::uint8_t scan = 0;
};
Console console;

// The terminal is gone: nothing more can be shown or read.
[[noreturn]] void TerminalGone() {
  ConsoleExit(255);
}

void CheckBreak();

// The whole of the bytes with one write, more only when the terminal takes
// part of them or a signal cuts in. False when the terminal refuses them.
bool WriteWhole(std::string_view bytes, bool actOnBreak) {
  while (!bytes.empty()) {
    std::size_t written = 0;
    const TerminalIo io = TerminalWrite(bytes, written);
    if (io == TerminalIo::kGone) return false;
    bytes.remove_prefix(written);
    // A signal cuts a write short, with an error or without one.
    if (actOnBreak && (io == TerminalIo::kInterrupted || !bytes.empty())) CheckBreak();
  }
  return true;
}

[[noreturn]] void ActOnBreak() {
  const BreakKind kind = PendingBreak();
  TerminalPrepareLastWords();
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
    switch (TerminalWaitForKeys(timeoutMs, console.typeAhead)) {
      case TerminalIo::kDone:
        return true;
      case TerminalIo::kTimedOut:
        return false;
      case TerminalIo::kInterrupted:
        continue;
      case TerminalIo::kGone:
        TerminalGone();
    }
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

bool ConsoleStart() {
  if (console.open) return true;
  if (!TerminalOpen()) return false;
  console.utf8 = TerminalShowsUtf8();
  console.sequences = TerminalTakesSequences();
  console.colour = TerminalTakesColour();
  console.open = true;
  return true;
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
  // A terminal that takes no sequences keeps what it shows; the statement
  // still counts as output, where a break is acted on.
  if (console.open) Show(console.sequences ? "\x1b[2J\x1b[H" : "");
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

void TextColor(std::uint8_t colour) {
  if (console.open) Show(console.colour ? ColourSequence(colour).View() : "");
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
  TerminalClose();
  console = Console{};
}

[[noreturn]] void ConsoleExit(int code) {
  ConsoleStop();
  ExitProcess(code);
}

}  // namespace qwk

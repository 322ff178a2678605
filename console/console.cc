// The console above the host terminal: output forms, the key loop, line
// input and the break rule, the same on every host.

#include "console/console.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <span>
#include <vector>

#include "console/keys.h"
#include "console/terminal.h"
#include "platform/cp437.h"
#include "platform/dos_errors.h"
#include "platform/dos_machine.h"
#include "platform/process.h"

namespace qwk {
namespace {

constexpr std::size_t kLongestLine = 126;
// How long the rest of an escape sequence may take before a lone Escape is
// taken as the Escape key.
constexpr int kSequenceWaitMs = 50;

struct Console {
  bool open = false;
  bool utf8 = false;  // read for every byte shown, so kept here
  // Keys typed ahead: read in blocks, taken in order by every key read from
  // typedFrom on. The taken front is dropped only before the next block
  // comes in, not at every key.
  std::vector<std::uint8_t> typeAhead;
  std::size_t typedFrom = 0;
  // The scan code owed after a 0 from ReadKey.
  bool scanOwed = false;
  std::uint8_t scan = 0;
  // A break is only noted, not acted on, while the record is being saved.
  bool breakHeld = false;
  // The break's final flush is under way: no more waiting on the terminal.
  bool finalFlush = false;
  std::uint32_t waits = 0;  // waits for a key not typed yet
};
Console console;

// What the write statements show waits in the output buffer. It is flushed
// in one write when a key must be waited for that has not been typed yet,
// when it fills, and before every way out, so a board whose answer is typed
// ahead costs no write of its own, and the screen is the same byte for byte
// as if every write statement were sent when it ends.
OutputBuffer output;
bool flushAtExitSet = false;

// The terminal is gone: nothing more can be shown or read.
[[noreturn]] void TerminalGone() {
  ConsoleExit(255);
}

void CheckBreak();

// Writes out all the buffer holds. A break noted meanwhile makes the rest the
// final flush, which no longer waits on a terminal that has stopped taking
// output; with actOnBreak the break then ends the process. A terminal that
// refuses the bytes is gone: that ends the process too, unless it is ending
// already.
void FlushOutput(bool actOnBreak) {
  bool gone = false;
  for (;;) {
    const std::size_t flushed = output.flushed.load();
    const std::size_t used = output.used.load();
    if (gone || flushed >= used) break;
    std::size_t written = 0;
    const TerminalIo io =
        TerminalWrite(std::string_view(output.bytes.data() + flushed, used - flushed), written);
    output.flushed.store(flushed + written);
    gone = io == TerminalIo::kGone;
    // A signal cuts a write short, with an error or without one.
    if (!console.finalFlush && (io == TerminalIo::kInterrupted || flushed + written < used) &&
        PendingBreak() != BreakKind::kNone) {
      TerminalPrepareFinalFlush();
      console.finalFlush = true;
    }
  }
  output.used.store(0);
  output.flushed.store(0);
  if (!actOnBreak) return;
  if (gone && !console.finalFlush) TerminalGone();
  CheckBreak();
}

void BufferOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t used = output.used.load(std::memory_order_relaxed);
    const std::size_t room = std::min(bytes.size(), output.bytes.size() - used);
    std::copy_n(bytes.data(), room, output.bytes.data() + used);
    // The bytes are in place before the count says so, for a signal that
    // flushes the buffer. A release store is a plain store on the hosts we
    // build for; the default, sequentially consistent one fences the
    // processor at every byte, which took a fifth of a long board pass.
    output.used.store(used + room, std::memory_order_release);
    bytes.remove_prefix(room);
    if (used + room == output.bytes.size()) FlushOutput(true);
  }
}

[[noreturn]] void ActOnBreak() {
  const BreakKind kind = PendingBreak();
  TerminalPrepareFinalFlush();
  console.finalFlush = true;
  console.typeAhead.clear();
  console.typedFrom = 0;
  // What was written before the break is on the screen before the ^C.
  FlushOutput(false);
  if (kind != BreakKind::kHangup) {
    BufferOutput("^C\r\n");
    FlushOutput(false);
  }
  ConsoleExit(255);
}

void CheckBreak() {
  if (!console.breakHeld && PendingBreak() != BreakKind::kNone) ActOnBreak();
}

// What the DOS layer calls when a signal interrupted one of its services.
void BreakFromDos() {
  if (console.open) CheckBreak();
}

// A plain exit somewhere still shows what was written, before the terminal
// is handed back.
void FlushOutputAtExit() {
  if (console.open) FlushOutput(false);
}

// One write statement, buffered; a break noted before it ends the process
// instead.
void Show(std::string_view bytes) {
  CheckBreak();
  BufferOutput(bytes);
}

// Text in the form the terminal is sent, by runs of the bytes that are sent
// as they are. Most text is printable ASCII, which both forms send as it is.
void BufferInForm(std::string_view text, std::string_view (*form)(std::uint8_t, bool)) {
  std::size_t run = 0;  // where the bytes sent as they are begin
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] >= ' ' && text[at] <= '~') continue;
    const std::string_view sent = form(static_cast<std::uint8_t>(text[at]), console.utf8);
    if (sent.size() == 1 && sent[0] == text[at]) continue;
    BufferOutput(text.substr(run, at - run));
    BufferOutput(sent);
    run = at + 1;
  }
  BufferOutput(text.substr(run));
}

void BufferShown(std::string_view text) {
  BufferInForm(text, ShownForm);
}

void BufferData(std::string_view data) {
  BufferInForm(data, DataForm);
}

std::span<const std::uint8_t> TypedAhead() {
  return std::span<const std::uint8_t>(console.typeAhead).subspan(console.typedFrom);
}

// Waits up to timeoutMs for keys and adds what has been typed to the
// type-ahead. False when nothing came in time.
bool WaitForKeys(int timeoutMs) {
  // The question must be on the screen before its key is waited for.
  if (timeoutMs != 0) {
    FlushOutput(true);
    ++console.waits;
  }
  if (console.typedFrom != 0) {
    console.typeAhead.erase(
        console.typeAhead.begin(),
        console.typeAhead.begin() + static_cast<std::ptrdiff_t>(console.typedFrom));
    console.typedFrom = 0;
  }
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
  console.typedFrom += count;
  if (console.typedFrom == console.typeAhead.size()) {
    console.typeAhead.clear();
    console.typedFrom = 0;
  }
}

// The next whole key from the keyboard, whatever it is.
DecodedKey NextKey() {
  for (;;) {
    CheckBreak();
    DecodedKey key = DecodeKey(TypedAhead(), false, console.utf8);
    if (key.kind == DecodedKey::Kind::kIncomplete) {
      if (TypedAhead().empty()) {
        WaitForKeys(kWaitForever);
        continue;
      }
      if (WaitForKeys(kSequenceWaitMs)) continue;
      key = DecodeKey(TypedAhead(), true, console.utf8);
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
  console.open = true;
  // Only the counts: every page of the bytes touched at start-up would cost
  // the start a page fault each.
  output.used.store(0);
  output.flushed.store(0);
  TerminalSetOutputBuffer(&output);
  // Registered after the terminal's own hook, so it runs before it.
  if (!flushAtExitSet) {
    std::atexit(FlushOutputAtExit);
    flushAtExitSet = true;
  }
  Machine.breakHandler = BreakFromDos;
  return true;
}

std::string_view ConsoleStartFailure() {
  return TerminalOpenFailure();
}

int ConsoleWrite(std::string_view text) {
  return ConsoleWrite(text, {}, {});
}

int ConsoleWrite(std::string_view before, std::string_view data, std::string_view after) {
  if (!console.open) return kNotOpenForOutput;
  CheckBreak();
  BufferShown(before);
  BufferData(data);
  BufferShown(after);
  return 0;
}

void ClearScreen() {
  // A terminal that takes no sequences keeps what it shows; the statement
  // still counts as output, where a break is acted on.
  if (console.open) Show(TerminalTakesSequences() ? "\x1b[2J\x1b[H" : "");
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
  if (!console.open) return;
  // Without colour the statement still stands, with nothing to show.
  const ShortString<16> sequence =
      TerminalTakesColour() ? ColourSequence(colour) : ShortString<16>();
  Show(sequence.View());
  TerminalNoteColour(sequence.View());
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
        if (TypedAhead().empty()) WaitForKeys(0);
        if (!TypedAhead().empty() && TypedAhead().front() == '\n') Consume(1);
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
      CheckBreak();
      for (std::size_t i = 0; i < typed.Length(); ++i) BufferOutput("\b \b");
      typed = "";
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
    CheckBreak();
    BufferData(std::string_view(&typedChar, 1));
  }
  line = typed;
  return 0;
}

std::uint32_t ConsoleWaits() {
  return console.waits;
}

void ConsoleFlush() {
  if (console.open) FlushOutput(true);
}

void ConsoleHoldBreak() {
  console.breakHeld = true;
  TerminalHoldSignals();
}

void ConsoleReleaseBreak() {
  console.breakHeld = false;
  TerminalReleaseSignals();
}

std::string_view ConsoleHeldSignal() {
  const char* name = TerminalHeldSignalName();
  return name != nullptr ? name : "";
}

void ConsoleStop() {
  // Whatever way the run ends, what it wrote is on the screen before the
  // terminal is handed back and before any report.
  if (console.open) FlushOutput(false);
  TerminalClose();
  Machine.breakHandler = nullptr;
  console = Console{};
}

namespace {
EndingNote endingNote = nullptr;
}  // namespace

void ConsoleSetEndingNote(EndingNote note) {
  endingNote = note;
}

[[noreturn]] void ConsoleExit(int code) {
  ConsoleStop();
  if (endingNote != nullptr) {
    // Said once: a note that itself ends the process ends it plainly.
    const EndingNote note = endingNote;
    endingNote = nullptr;
    note(code);
  }
  ExitProcess(code);
}

}  // namespace qwk

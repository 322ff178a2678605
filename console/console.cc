// The console above the host terminal: output forms, the key loop, line
// input and the break rule, the same on every host.

#include "console/console.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "base/large_buffer.h"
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
QWK_LARGE_BUFFER OutputBuffer output;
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

// The bytes that a form sends as they are, whatever the locale: printable
// ASCII in both forms, and in the dialogue's own text also the four control
// bytes that act. They are most of what a board pass shows, so they are
// found by a look in this table alone and sent a run at a time; every other
// byte asks its form.
constexpr std::uint8_t kShownAsIs = 1;
constexpr std::uint8_t kDataAsIs = 2;
constexpr std::array<std::uint8_t, 256> kSentAsIs = [] {
  std::array<std::uint8_t, 256> table{};
  for (int byte = ' '; byte <= '~'; ++byte) table[byte] = kShownAsIs | kDataAsIs;
  for (const char acts : {'\r', '\n', '\b', '\a'})
    table[static_cast<std::uint8_t>(acts)] = kShownAsIs;
  return table;
}();

// Whether the eight bytes of text from `at` on are all sent as they are:
// printable ASCII, and in the dialogue's own text also CR and LF, which end
// most of its pieces (a BS or a bell goes by the table). The first two tests
// find a byte below 0x20 and one above 0x7E, each exactly whether there is
// one. The line ends need the exact answer for every byte: each test below
// leaves it in that byte's top bit, with no carry from one byte into the
// next.
bool WordSentAsIs(std::string_view text, std::size_t at, std::uint8_t asIs) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kTop = kOnes * 0x80;
  std::uint64_t word = 0;
  std::memcpy(&word, text.data() + at, sizeof word);
  const std::uint64_t below = (word - kOnes * 0x20) & ~word & kTop;
  const std::uint64_t above = ((word + kOnes) | word) & kTop;
  if ((below | above) == 0) return true;
  if (asIs != kShownAsIs) return false;
  const std::uint64_t low = word & (kOnes * 0x7F);
  const std::uint64_t fromSpace = (low + kOnes * (0x80 - 0x20)) & kTop;
  const std::uint64_t isDel = (low + kOnes) & kTop;
  // A byte is zero exactly when adding 0x7F leaves its top bit clear.
  const std::uint64_t isCr = ~((low ^ (kOnes * '\r')) + kOnes * 0x7F) & kTop;
  const std::uint64_t isLf = ~((low ^ (kOnes * '\n')) + kOnes * 0x7F) & kTop;
  return (((fromSpace & ~isDel) | isCr | isLf) & ~word) == kTop;
}

// Text in the form the terminal is sent. The bytes sent as they are go
// straight into the buffer, eight at a time while they can; every
// other byte goes in its form (which for a glyph of the locale's own is the
// byte itself). The buffer is flushed whenever it is full, as BufferOutput
// flushes it.
void BufferInForm(std::string_view text, std::uint8_t asIs,
                  std::string_view (*form)(std::uint8_t, bool)) {
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t used = output.used.load(std::memory_order_relaxed);
    char* const into = output.bytes.data() + used;
    const char* const from = text.data() + at;
    const std::size_t room = std::min(text.size() - at, output.bytes.size() - used);
    std::size_t moved = 0;
    while (room - moved >= kWord && WordSentAsIs(text, at + moved, asIs)) {
      std::memcpy(into + moved, from + moved, kWord);
      moved += kWord;
    }
    // Less than a word left after words sent as they are: the last word of the
    // room, over bytes already moved, takes the rest at once when it can.
    if (room - moved < kWord && room >= kWord && moved != room &&
        WordSentAsIs(text, at + room - kWord, asIs)) {
      std::memcpy(into + room - kWord, from + room - kWord, kWord);
      moved = room;
    }
    while (moved < room && (kSentAsIs[static_cast<std::uint8_t>(from[moved])] & asIs) != 0) {
      into[moved] = from[moved];
      ++moved;
    }
    // The bytes are in place before the count says so, for a signal that
    // flushes the buffer.
    output.used.store(used + moved, std::memory_order_release);
    at += moved;
    if (used + moved == output.bytes.size()) {
      FlushOutput(true);
      continue;
    }
    if (at == text.size()) break;
    BufferOutput(form(static_cast<std::uint8_t>(text[at]), console.utf8));
    ++at;
  }
}

// Most statements leave a piece out (the text before a record's data, the
// data of a plain line), which costs no call.
void BufferShown(std::string_view text) {
  if (!text.empty()) BufferInForm(text, kShownAsIs, ShownForm);
}

void BufferData(std::string_view data) {
  if (!data.empty()) BufferInForm(data, kDataAsIs, DataForm);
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

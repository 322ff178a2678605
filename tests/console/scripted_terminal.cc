// The scripted terminal: keys from the test's bursts, every write recorded.

#include "tests/console/scripted_terminal.h"

#include <unistd.h>

#include <string>

namespace qwk {

// The one terminal that the functions below read and write. Opening and closing leave its keys and
// recordings alone, so a test that wants a fresh script has to assign one.
test::ScriptedTerminal test::Scripted;

using test::Scripted;

bool TerminalOpen() {
  if (!Scripted.present) return false;
  Scripted.open = true;
  return true;
}

void TerminalClose() {
  if (Scripted.open && Scripted.reportAtClose) {
    // Built only while the terminal is open, so a second close reports nothing.
    const std::string report =
        "<<" + Scripted.shown + ">>" + (Scripted.finalFlushPrepared ? "final" : "");
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, report.data(), report.size());
  }
  Scripted.open = false;
}

std::string_view TerminalOpenFailure() {
  return "";
}

void TerminalHoldSignals() {}
void TerminalReleaseSignals() {}
const char* TerminalHeldSignalName() {
  return nullptr;
}

bool TerminalShowsUtf8() {
  return Scripted.utf8;
}

bool TerminalTakesSequences() {
  return Scripted.sequences;
}

bool TerminalTakesColour() {
  return Scripted.colour;
}

TerminalIo TerminalWrite(std::string_view bytes, std::size_t& written) {
  if (Scripted.refusesOutput) {
    written = 0;
    return TerminalIo::kGone;
  }
  // One byte a call when a break is due, so it can land right after its text.
  const bool byteWise = !Scripted.breakAfter.empty();
  // The caller must come back with the rest. With breakAfter "ab" and a write of "abc", the first
  // call takes 'a', the second takes 'b' and is interrupted, and 'c' is still unwritten.
  written = byteWise ? 1 : bytes.size();
  Scripted.shown.append(bytes.substr(0, written));
  Scripted.writes.emplace_back(bytes.substr(0, written));
  if (byteWise && Scripted.shown.ends_with(Scripted.breakAfter)) {
    // Cleared so that the break strikes once; later writes are taken whole again.
    Scripted.breakAfter.clear();
    Scripted.pendingBreak = BreakKind::kInterrupt;
    return TerminalIo::kInterrupted;
  }
  return TerminalIo::kDone;
}

TerminalIo TerminalWaitForKeys(int timeoutMs, std::vector<std::uint8_t>& typed) {
  Scripted.shownAtWait.push_back(Scripted.shown.size());
  // A pending break goes before any keys and is not cleared here, so further waits are interrupted
  // too.
  if (Scripted.pendingBreak != BreakKind::kNone) return TerminalIo::kInterrupted;
  if (Scripted.keys.empty())
    return timeoutMs == kWaitForever ? TerminalIo::kGone : TerminalIo::kTimedOut;
  test::KeyBurst& next = Scripted.keys.front();
  // One finite wait times out and clears the flag, and the next wait gets the burst. A wait
  // without limit gets it at once.
  if (next.afterPause && timeoutMs != kWaitForever) {
    next.afterPause = false;
    return TerminalIo::kTimedOut;
  }
  typed.insert(typed.end(), next.bytes.begin(), next.bytes.end());
  Scripted.keys.pop_front();
  return TerminalIo::kDone;
}

void TerminalPrepareFinalFlush() {
  Scripted.finalFlushPrepared = true;
}

void TerminalSetOutputBuffer(const OutputBuffer*) {}

BreakKind PendingBreak() {
  return Scripted.pendingBreak;
}

void TerminalNoteColour(std::string_view sequence) {
  Scripted.colourNoted = sequence;
}

}  // namespace qwk

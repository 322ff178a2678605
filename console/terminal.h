#pragma once

// The host terminal under the console, as narrow as the console needs it: open
// and close, one write, one wait for keys, and the break signals. The line
// editor, the key loop and the break rule above it (console.cc) are the same
// on every host; terminal_posix.cc is the terminal of a POSIX host, and a port
// to another system writes that one file again.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qwk {

// Why the process must end at the next key read or console output.
enum class BreakKind : std::uint8_t {
  kNone,
  kInterrupt,  // SIGINT or SIGTERM: the operator or the system asked to stop
  kHangup,     // SIGHUP: the terminal is gone
};

// What one write or one wait for keys came to.
enum class TerminalIo : std::uint8_t {
  kDone,         // bytes moved
  kTimedOut,     // no key came in time
  kInterrupted,  // a signal came first, or a break arrived during the wait
  kGone,         // the terminal refuses: it is gone
};

inline constexpr int kWaitForever = -1;

// Opens the controlling terminal, saves its modes, switches it to the raw
// mode of the console (no echo, no line editing, no output processing, the
// interrupt key still a signal, the suspend and quit keys off) and starts
// noting the break signals instead of ending at once. Every other signal
// that would stop or end the process hands the terminal back first: SIGTSTP
// restores it and stops, and the raw mode and the colour come back when the
// process goes on; the others restore it and then end the process by that
// signal. False, with nothing changed, when there is no terminal or its
// modes cannot be read.
bool TerminalOpen();
// Why the last TerminalOpen failed although there was a terminal to open
// (no free descriptor), in the host's words; empty when there is none.
std::string_view TerminalOpenFailure();

// Resets the attributes, puts the saved modes back, stops noting the break
// signals and closes the terminal. Safe to call more than once, and when the
// terminal was never opened.
void TerminalClose();

// The terminal shows and sends UTF-8, as its locale says.
bool TerminalShowsUtf8();

// The terminal takes escape sequences: TERM is set and not "dumb". Without
// them the screen is neither cleared nor coloured, and only text is sent.
bool TerminalTakesSequences();
// The terminal may be sent colour: it takes sequences and NO_COLOR is unset
// or empty, so an operator who asked for no colour gets the same text
// without it.
bool TerminalTakesColour();

// One host write of the bytes; `written` tells how many the terminal took.
TerminalIo TerminalWrite(std::string_view bytes, std::size_t& written);

// Waits up to timeoutMs (kWaitForever: no limit) for typed bytes and adds what
// came, in order, to `typed`.
TerminalIo TerminalWaitForKeys(int timeoutMs, std::vector<std::uint8_t>& typed);

// Before the final flush of a break: keys typed ahead are thrown away, and
// the flush no longer waits on a terminal that has stopped taking output.
void TerminalPrepareFinalFlush();

BreakKind PendingBreak();

// From the first write of a record until it is whole or put back: every
// signal that would end or stop the process is only noted, the break
// signals as always, the others by the terminal. Release lets what was noted
// take effect at once (an ending signal ends the process, a stop stops it);
// a process that ends without the release, as after a failed write, ends
// with its own code instead. Neither makes a host call.
void TerminalHoldSignals();
void TerminalReleaseSignals();
// The name of the signal held back and not acted on ("SIGINT"), or of the
// break noted; nullptr when none came. A failing end can say that one came
// as well.
const char* TerminalHeldSignalName();

// The attribute sequence of the colour the console set last, sent again when
// the process goes on after a stop.
void TerminalNoteColour(std::string_view sequence);

// The console's output buffer: the bytes from `flushed` up to `used` are
// written and not yet on the terminal. A signal that ends the process at once
// flushes them before it hands the terminal back, so the screen shows all
// that was written; the handler reads the counts, so they are lock-free
// atomics, and the console stores each byte before the count that covers it.
struct OutputBuffer {
  static constexpr std::size_t kSize = std::size_t{64} * 1024;
  // The counts first, on the page of the first bytes: a start touches no
  // other page of the buffer.
  std::atomic<std::size_t> flushed{0};
  std::atomic<std::size_t> used{0};
  std::array<char, kSize> bytes;
};
static_assert(std::atomic<std::size_t>::is_always_lock_free);

// The buffer that a signal ending the process flushes, for as long as the
// process runs.
void TerminalSetOutputBuffer(const OutputBuffer* buffer);

}  // namespace qwk

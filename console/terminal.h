#pragma once

// The terminal guard: the one holder of the terminal's saved modes, and the
// watch on the signals that stand for Ctrl-Break. Whatever way the process
// ends, the terminal gets its modes back and its attributes reset.

#include <cstdint>

#include "util/short_string.h"

namespace qwk {

// Saves the terminal's modes and switches it to the raw mode of the console:
// no echo, no line editing, no output processing, the interrupt key still a
// signal, the suspend and quit keys off. False when the modes cannot be read.
bool TerminalTakeOver(int fd);

// Resets the attributes and puts the saved modes back. Does nothing when no
// modes are held; safe to call more than once. Async-signal-safe.
void TerminalRestore();

// Why the process must end at the next key read or console output.
enum class BreakKind : std::uint8_t {
  kNone,
  kInterrupt,  // SIGINT or SIGTERM: the operator or the system asked to stop
  kHangup,     // SIGHUP: the terminal is gone
};

// Notes SIGINT, SIGTERM and SIGHUP from now on instead of ending at once. A
// blocking wait can include BreakWakeFd(), which becomes readable when one
// arrives. False when the watch cannot be set up.
bool WatchBreakSignals();
// Puts back the handlers that were there before.
void UnwatchBreakSignals();
BreakKind PendingBreak();
int BreakWakeFd();

// The attribute sequence for a DOS colour: its foreground, blinking at 16
// and up. The background is left alone.
ShortString<16> ColourSequence(std::uint8_t colour);

// Attributes back to the terminal's defaults.
inline constexpr char kResetAttributes[] = "\x1b[0m";

}  // namespace qwk

#pragma once

// The text console: the controlling terminal in raw mode, showing code page
// 437, with DOS colours, DOS keys and DOS line input. What the write
// statements show goes into an output buffer, flushed in one write when a
// key must be waited for that has not been typed yet, when its 64 KiB are
// full, and before every way out (a report, the ^C of a break, a hangup, any
// exit), so the screen is the same as if each statement were sent when it
// ends. Ctrl-Break (SIGINT),
// SIGTERM and SIGHUP end the process at the next key read or console output
// with exit code 255, after the terminal has been restored; a terminal that
// refuses the output ends it the same way.

#include <cstdint>
#include <string_view>

#include "base/short_string.h"

namespace qwk {

// Takes over /dev/tty. Without a terminal the console files stay closed, the
// first write fails with 105 (a line read with 104) and the result is false.
bool ConsoleStart();
// Why ConsoleStart failed when there was a terminal (no free descriptor), in
// the host's words; empty when there is no terminal at all.
std::string_view ConsoleStartFailure();

// One write statement: the bytes, in code page 437, at the cursor. CR, LF,
// backspace and bell act; other control bytes show as their glyphs. 0 or 105.
int ConsoleWrite(std::string_view text);
// One write statement of the dialogue's own text with text from a data file
// between: every byte of `data` shows as its glyph, so nothing a record holds
// can move the cursor, ring the bell or start a terminal sequence.
int ConsoleWrite(std::string_view before, std::string_view data, std::string_view after);

// The whole screen blanked in the current colours, cursor top-left; on a
// terminal that takes no escape sequences (TERM dumb or unset) the screen
// stays as it is.
void ClearScreen();
// Foreground := colour mod 16, blinking when colour >= 16; background stays.
// Nothing is sent where no colour may be (NO_COLOR, or TERM dumb or unset).
void TextColor(std::uint8_t colour);
// The attribute sequence TextColor sends: the colour's ANSI foreground,
// blinking at 16 and up. The background is left alone.
ShortString<16> ColourSequence(std::uint8_t colour);

// Waits for one key, no echo. A key without a character gives 0 and then its
// DOS scan code at the next call; a lone Escape gives 27. With no terminal
// (none at the start, or gone since) there is no key to wait for, and the
// process ends as on a hangup, with 255.
std::uint8_t ReadKey();

// Line input: echoed, at most 126 characters, backspace, Escape erases the
// line, Enter ends it and echoes a line end. 0, or 104 without a console.
int ReadLine(Text& line);

// Sends what the write statements have shown so far, before the program
// works for a while without a key to wait for (a sync to the disk), so the
// screen is current meanwhile. A break noted by then is acted on, unless held.
void ConsoleFlush();

// How often the console has had to wait for a key that had not been typed
// yet. The board pass asks it around a question: while the operator was
// being waited for, another node may have changed the board file.
std::uint32_t ConsoleWaits();

// From the first write of a record until it is whole or put back: between
// these two a Ctrl-Break, SIGTERM or SIGHUP is noted but not acted on, and
// so is every other signal that would end or stop the process, so that the
// record is never left torn. The release lets what was noted take effect: an
// ending or stopping signal at once, a break at the next key read or console
// output. A run that ends without the release, after a failed write, ends
// with the write's own code.
void ConsoleHoldBreak();
void ConsoleReleaseBreak();
// The name of a signal that came and has not been acted on ("SIGINT" for
// Ctrl-Break), empty when none; a failing end can say that it came as well.
std::string_view ConsoleHeldSignal();

// Flushes the output buffer, restores the terminal's modes and attributes and
// closes the console files. Safe to call more than once.
void ConsoleStop();

// Restores the terminal and ends the process with the exit code, after the
// ending note, when one is set, has had its say.
[[noreturn]] void ConsoleExit(int code);

// What the program adds on standard error about the way the process ends,
// called by ConsoleExit once the terminal is handed back; the break's end
// (255) comes through it too.
using EndingNote = void (*)(int code);
void ConsoleSetEndingNote(EndingNote note);

}  // namespace qwk

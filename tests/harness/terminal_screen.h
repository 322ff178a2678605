#pragma once

// What a terminal of a given size shows after a program's output: the grid
// of character cells with their colours and the cursor, as an xterm would
// draw it, worked out by libvterm. A cell holds its character as the DOS
// screen would, a code-page-437 byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qwk::test {

// A colour of the 16-colour palette (0 black ... 7 white, 8 to 15 their bright
// forms, the ANSI order), or the terminal's default.
inline constexpr std::uint8_t kDefaultColour = 0xFF;

struct ScreenCell {
  std::uint8_t character = ' ';  // code page 437; '?' for what it has no form of
  std::uint8_t foreground = kDefaultColour;
  std::uint8_t background = kDefaultColour;
  bool bold = false;
  bool blink = false;
};

struct TerminalScreen {
  int rows = 0;
  int columns = 0;
  std::vector<ScreenCell> cells;  // row by row
  int cursorRow = 0;
  int cursorColumn = 0;
  // The rows that scrolled off the top, oldest first, as ScreenText gives
  // a row.
  std::vector<std::string> scrolledOff;

  const ScreenCell& At(int row, int column) const { return cells[row * columns + column]; }
};

// The screen after `output` (UTF-8) was sent to a fresh terminal of that size.
TerminalScreen EmulateTerminal(std::string_view output, int rows, int columns);

// Each row's text in UTF-8, without the blanks at its end.
std::vector<std::string> ScreenText(const TerminalScreen& screen);

// All that a terminal of that size has shown after `output`, as a session's
// screen for a test to read (PtyOptions::screenOf): the rows that scrolled
// off, then the screen's, each ended by "\n", without the empty rows below
// the last text; the cursor's row keeps its blanks up to the cursor, so a
// question waiting for its answer ends in its blank. Unlike the escape
// sequences stripped from the output, this reads a console that repaints
// its lines, moves its cursor and erases to the end of a line (wine's) as
// the operator sees it.
std::string ScreenTranscript(std::string_view output, unsigned short rows, unsigned short columns);

}  // namespace qwk::test

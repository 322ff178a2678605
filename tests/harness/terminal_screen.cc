#include "tests/harness/terminal_screen.h"

#include <vterm.h>

#include "platform/cp437.h"

namespace qwk::test {
namespace {

// libvterm hands palette colours over by index; anything else (a 256-colour
// or an RGB one) is not in this system's 16 and shows as the default.
std::uint8_t PaletteIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return kDefaultColour;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) return colour.indexed.idx;
  return kDefaultColour;
}

ScreenCell Shown(const VTermScreenCell& cell) {
  ScreenCell shown;
  // An empty cell (never written, or the right half of a wide character,
  // which libvterm marks with an impossible code point) shows as a blank.
  const std::uint32_t glyph = cell.chars[0];
  shown.character = glyph == 0 || glyph > 0x10FFFF
                        ? ' '
                        : Cp437FromCodePoint(static_cast<char32_t>(glyph)).value_or('?');
  shown.foreground = PaletteIndex(cell.fg, true);
  shown.background = PaletteIndex(cell.bg, false);
  shown.bold = cell.attrs.bold != 0;
  shown.blink = cell.attrs.blink != 0;
  return shown;
}

// A row of cells as text, its blanks at the end dropped except up to `keep`
// columns.
std::string RowText(const ScreenCell* cells, int columns, int keep = 0) {
  std::string text;
  std::size_t kept = 0;
  for (int column = 0; column < columns; ++column) {
    text += Cp437Glyph(cells[column].character);
    if (cells[column].character != ' ' || column < keep) kept = text.size();
  }
  text.resize(kept);
  return text;
}

int KeepScrolledOffRow(int columns, const VTermScreenCell* cells, void* user) {
  std::vector<ScreenCell> row;
  for (int column = 0; column < columns; ++column) row.push_back(Shown(cells[column]));
  static_cast<TerminalScreen*>(user)->scrolledOff.push_back(RowText(row.data(), columns));
  return 1;
}

}  // namespace

TerminalScreen EmulateTerminal(std::string_view output, int rows, int columns) {
  TerminalScreen screen;
  VTerm* terminal = vterm_new(rows, columns);
  vterm_set_utf8(terminal, 1);
  VTermScreen* vscreen = vterm_obtain_screen(terminal);
  VTermScreenCallbacks callbacks{};
  callbacks.sb_pushline = KeepScrolledOffRow;
  vterm_screen_set_callbacks(vscreen, &callbacks, &screen);
  vterm_screen_reset(vscreen, 1);
  vterm_input_write(terminal, output.data(), output.size());

  screen.rows = rows;
  screen.columns = columns;
  screen.cells.resize(static_cast<std::size_t>(rows) * columns);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(vscreen, VTermPos{row, column}, &cell);
      screen.cells[row * columns + column] = Shown(cell);
    }
  }
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal), &cursor);
  screen.cursorRow = cursor.row;
  screen.cursorColumn = cursor.col;
  vterm_free(terminal);
  return screen;
}

std::vector<std::string> ScreenText(const TerminalScreen& screen) {
  std::vector<std::string> text(screen.rows);
  for (int row = 0; row < screen.rows; ++row) {
    text[row] = RowText(&screen.At(row, 0), screen.columns);
  }
  return text;
}

std::string ScreenTranscript(std::string_view output, unsigned short rows, unsigned short columns) {
  const TerminalScreen screen = EmulateTerminal(output, rows, columns);
  std::vector<std::string> lines = screen.scrolledOff;
  for (int row = 0; row < screen.rows; ++row) {
    lines.push_back(RowText(&screen.At(row, 0), screen.columns,
                            row == screen.cursorRow ? screen.cursorColumn : 0));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace qwk::test

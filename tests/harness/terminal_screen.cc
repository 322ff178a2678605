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

}  // namespace

TerminalScreen EmulateTerminal(std::string_view output, int rows, int columns) {
  VTerm* terminal = vterm_new(rows, columns);
  vterm_set_utf8(terminal, 1);
  VTermScreen* vscreen = vterm_obtain_screen(terminal);
  vterm_screen_reset(vscreen, 1);
  vterm_input_write(terminal, output.data(), output.size());

  TerminalScreen screen;
  screen.rows = rows;
  screen.columns = columns;
  screen.cells.resize(static_cast<std::size_t>(rows) * columns);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(vscreen, VTermPos{row, column}, &cell);
      ScreenCell& shown = screen.cells[row * columns + column];
      // An empty cell (never written, or the right half of a wide
      // character, which libvterm marks with an impossible code point)
      // shows as a blank.
      const std::uint32_t glyph = cell.chars[0];
      shown.character = glyph == 0 || glyph > 0x10FFFF
                            ? ' '
                            : Cp437FromCodePoint(static_cast<char32_t>(glyph)).value_or('?');
      shown.foreground = PaletteIndex(cell.fg, true);
      shown.background = PaletteIndex(cell.bg, false);
      shown.bold = cell.attrs.bold != 0;
      shown.blink = cell.attrs.blink != 0;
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
    for (int column = 0; column < screen.columns; ++column) {
      text[row] += Cp437Glyph(screen.At(row, column).character);
    }
    while (!text[row].empty() && text[row].back() == ' ') text[row].pop_back();
  }
  return text;
}

}  // namespace qwk::test

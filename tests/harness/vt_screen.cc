/*
 * Replays a program's output through a libvterm terminal of the given size and reads back what it
 * shows as text. Rows leave by two paths: those pushed off the top arrive through a callback while
 * the output is being written, and those still on the grid are read cell by cell afterwards. Both
 * go through RowText and end up in one list, oldest first, so the callback must be registered
 * before the output is written.
 */
#include "tests/harness/vt_screen.h"

#include <vterm.h>

#include <memory>
#include <vector>

namespace qwk::test {
namespace {

// Encodes the code point as given, without a range check. U+2500 takes the three-byte branch and
// gives E2 94 80.
void AppendUtf8(std::string& text, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    text += static_cast<char>(0xC0 | (codePoint >> 6));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    text += static_cast<char>(0xE0 | (codePoint >> 12));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (codePoint >> 18));
    text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// One row of cells as text; `keep` cells at least, blanks included.
std::string RowText(const VTermScreenCell* cells, int columns, int keep) {
  std::string text;
  // Length in bytes, not columns, of the text worth keeping; the final resize cuts the rest. With
  // "Hi? " and `keep` 4 the blank stays, with `keep` 0 the result is "Hi?".
  std::size_t lastKept = 0;
  for (int column = 0; column < columns;) {
    const VTermScreenCell& cell = cells[column];
    if (cell.chars[0] == 0) {
      text += ' ';
    } else {
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        AppendUtf8(text, cell.chars[i]);
      }
    }
    // A wide character fills two columns; stepping by its width skips the right half, whose marker
    // is no real character. The fallback of 1 keeps the loop moving.
    column += cell.width > 0 ? cell.width : 1;
    if (cell.chars[0] != 0 && cell.chars[0] != ' ') lastKept = text.size();
    if (column <= keep) lastKept = std::max(lastKept, text.size());
  }
  text.resize(lastKept);
  return text;
}

struct Model {
  std::vector<std::string> scrolledOff;
};

// libvterm calls this during vterm_input_write, and `user` is the Model registered with the
// callbacks.
int PushLine(int columns, const VTermScreenCell* cells, void* user) {
  static_cast<Model*>(user)->scrolledOff.push_back(RowText(cells, columns, 0));
  return 1;
}

}  // namespace

std::string VtScreenText(std::string_view output, unsigned short rows, unsigned short columns) {
  const std::unique_ptr<VTerm, void (*)(VTerm*)> vt(vterm_new(rows, columns), vterm_free);
  vterm_set_utf8(vt.get(), 1);
  VTermScreen* screen = vterm_obtain_screen(vt.get());
  Model model;
  VTermScreenCallbacks callbacks{};
  callbacks.sb_pushline = PushLine;
  vterm_screen_set_callbacks(screen, &callbacks, &model);
  // The reset readies the screen for use, so it comes before any input.
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt.get(), output.data(), output.size());

  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt.get()), &cursor);
  std::vector<std::string> lines = model.scrolledOff;
  std::vector<VTermScreenCell> cells(columns);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      vterm_screen_get_cell(screen, VTermPos{row, column},
                            &cells[static_cast<std::size_t>(column)]);
    }
    // Only the cursor's row passes a non-zero `keep`, so a prompt's last blank survives there.
    lines.push_back(RowText(cells.data(), columns, row == cursor.row ? cursor.col : 0));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace qwk::test

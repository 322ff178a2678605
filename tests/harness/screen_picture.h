#pragma once

// A terminal's screen as an SVG picture: the cells' characters in their
// colours on the terminal's black, and the cursor. The picture keeps each
// row's text as text, so that it can be read back and compared with what a
// program shows.

#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/terminal_screen.h"

namespace qwk::test {

// `title` names the picture for readers that do not show it.
std::string ScreenPicture(const TerminalScreen& screen, std::string_view title);

// Each row's text as the picture holds it, in UTF-8 and without the blanks at
// its end, as ScreenText gives it; false when `svg` is not such a picture.
bool PictureText(std::string_view svg, std::vector<std::string>& rows);

}  // namespace qwk::test

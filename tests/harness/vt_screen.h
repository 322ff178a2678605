#pragma once

// The screen a terminal shows for a program's output, through a terminal
// emulator's model (libvterm) rather than by stripping escape sequences: a
// console host that repaints its lines, moves the cursor and erases to the
// end of a line (wine's) shows the same screen as a program that writes its
// lines once, and only a model tells them apart from what they show.

#include <string>
#include <string_view>

namespace qwk::test {

// What a terminal of rows x columns shows after `output`: the lines that
// scrolled off the top, then the screen's rows, each without its trailing
// blanks (the cursor's row keeps them up to the cursor, so a question
// waiting for its answer ends in its blank), joined by "\n", without the
// empty rows below the last text. A clear of the screen forgets what was
// on it.
std::string VtScreenText(std::string_view output, unsigned short rows, unsigned short columns);

}  // namespace qwk::test

#pragma once

// The dialogue operations that the run and its two stages share. Every write
// statement and every line read is guarded; each operation reports the
// location of its caller, so every question and line has its own place in a
// run-time error report.

#include <string_view>

#include "base/short_string.h"
#include "util/call_site.h"

namespace qwk {

// The last answer line typed at the console.
extern Text InputLine;

// One guarded write statement.
void Say(std::string_view text, CallSite where = CallSite::current());
// The text and a line end, as one guarded write statement.
void SayLine(std::string_view text, CallSite where = CallSite::current());
// The text with text from a data file inside it, and a line end, as one
// guarded write statement. The data's bytes all show as their glyphs: a board
// title or a stored path never drives the terminal.
void SayLineWith(std::string_view before, std::string_view data, std::string_view after,
                 CallSite where = CallSite::current());
// A line end alone: an empty line when the cursor stands at the start of one.
void LineEnd(CallSite where = CallSite::current());

// The text centred in 80 columns, as one guarded write.
void CentreLine(Text text, CallSite where = CallSite::current());
// Shows the question and waits for Y or N in either case; yields 'Y' or 'N'.
char AskYesNo(Text question, CallSite where = CallSite::current());
// Shows the prompt with the current value, a stored setting shown as data, in
// square brackets and reads a line into InputLine; yields the answer trimmed.
Text AskWithDefault(std::string_view prompt, std::string_view current,
                    CallSite where = CallSite::current());

}  // namespace qwk

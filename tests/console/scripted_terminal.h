#pragma once

// A terminal behind console/terminal.h that a test scripts: the keys it
// sends, in bursts, the breaks that are pending, and every byte the console
// wrote to it. Linked in place of the host's terminal, so the console's line
// editor, key loop and break rule run without a pseudo-terminal.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "console/terminal.h"

namespace qwk::test {

struct KeyBurst {
  std::string bytes;
  // Comes only after a pause longer than any finite wait: a wait for the
  // rest of an escape sequence times out before it.
  bool afterPause = false;
};

struct ScriptedTerminal {
  bool present = true;  // there is a terminal to open
  bool utf8 = true;
  bool sequences = true;      // TERM names a terminal that takes them
  bool colour = true;         // and NO_COLOR does not ask for none
  std::deque<KeyBurst> keys;  // still to come; with none left the terminal is gone
  BreakKind pendingBreak = BreakKind::kNone;
  // The break arrives during the write that shows this text, after it.
  std::string breakAfter;

  bool open = false;
  bool finalFlushPrepared = false;
  std::string shown;                // every byte written, in order
  std::vector<std::string> writes;  // the bytes of each write the console made
  // How much had been shown when each wait for keys began.
  std::vector<std::size_t> shownAtWait;
  bool refusesOutput = false;  // every write fails as on a terminal that is gone
  std::string colourNoted;     // the colour sequence the console noted last
  // At close, "<<shown>>" goes to standard error, followed by "final" when the
  // final flush was prepared, for a test that watches a process end.
  bool reportAtClose = false;
};

extern ScriptedTerminal Scripted;

}  // namespace qwk::test

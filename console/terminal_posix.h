#pragma once

// The POSIX terminal behind console/terminal.h: the one holder of the
// terminal's saved modes, which every way out hands back.

namespace qwk {

// Whether the locale that the environment names for characters (LC_ALL,
// else LC_CTYPE, else LANG: the first set and not empty) has the UTF-8
// codeset. Read from the name, without loading the locale's tables, which
// would cost every start a tenth of a millisecond.
bool LocaleNamesUtf8(const char* all, const char* ctype, const char* lang);

// Saves the modes of the terminal open on `fd` and switches it to the raw
// mode of the console. False when the modes cannot be read or set.
// `resetAttributes`: the way back also resets the attributes, needed only
// when colour may have been sent.
bool TerminalTakeOver(int fd, bool resetAttributes);

// Resets the attributes when asked at the take-over and puts the saved modes
// back. Does nothing when no
// modes are held; safe to call more than once. Async-signal-safe, so a
// handler of a signal that ends the process can call it.
void TerminalRestore();

}  // namespace qwk

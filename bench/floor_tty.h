#pragma once

// The terminal as both floor programs take it: /dev/tty, raw as qwkconv sets
// it (no echo, no line editing, no output processing, keys one by one).

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace qwk::bench {

// The terminal's descriptor, raw, with its modes before in `saved`; -1 when
// there is no terminal.
inline int OpenRawTerminal(termios& saved) {
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return -1;
  if (::tcgetattr(tty, &saved) != 0) return -1;
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(tty, TCSANOW, &raw) != 0) return -1;
  return tty;
}

}  // namespace qwk::bench

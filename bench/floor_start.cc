// The floor of start-up: what any program must do to put the first question
// on the operator's screen. It opens the terminal, sets it raw, writes the
// bytes that qwkconv shows up to "Do you wish to continue (Y/N) ? " with one
// write, waits for a key and puts the terminal back.

#include <unistd.h>

#include <string>
#include <string_view>

#include "bench/floor_tty.h"

namespace qwk::bench {
namespace {

void Centred(std::string& screen, std::string_view text) {
  screen.append((80 - text.size()) / 2, ' ');
  screen.append(text);
  screen.append("\r\n");
}

std::string FirstScreen() {
  std::string screen = "\x1b[2J\x1b[H\x1b[93;25m\r\n";
  Centred(screen, "QWKCONV 1.0 - QWK upgrade for ZELBOR - Orvenhale Board Works");
  screen.append("\r\n");
  Centred(screen, "This program sets up the new varables for ZELBOR Version 2.6f.");
  Centred(screen, "Only those running ZELBOR Version 2.6d/2.6e should continue.");
  screen.append("\r\n");
  screen.append("The following files will be modified:\r\n   STATUS.DAT\r\n   MBOARDS.DAT\r\n\r\n");
  Centred(screen, "Running this program more than once will NOT cause a loss of information.");
  screen.append("\r\n\r\nDo you wish to continue (Y/N) ? ");
  return screen;
}

int Main() {
  termios saved{};
  const int tty = OpenRawTerminal(saved);
  if (tty < 0) return 2;
  const std::string screen = FirstScreen();
  const bool shown =
      ::write(tty, screen.data(), screen.size()) == static_cast<ssize_t>(screen.size());
  char key = 0;
  const bool answered = ::read(tty, &key, 1) == 1;
  ::tcsetattr(tty, TCSANOW, &saved);
  return shown && answered ? 0 : 1;
}

}  // namespace
}  // namespace qwk::bench

int main() {
  return qwk::bench::Main();
}

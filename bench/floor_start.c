/* The floor of start-up: the least any program must do to put the first
   question on the operator's screen. Linked only to the C library (and, as a
   second floor, statically), it opens the terminal, sets it raw, writes the
   bytes that qwkconv shows up to "Do you wish to continue (Y/N) ? " with one
   write, waits for a key and puts the terminal back. */

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

/* Clear screen, cursor home, yellow; then the introduction, each centred
   line padded to the middle of 80 columns. */
static const char kFirstScreen[] =
    "\x1b[2J\x1b[H\x1b[93;25m\r\n"
    "          QWKCONV 1.0 - QWK upgrade for ZELBOR - Orvenhale Board Works\r\n"
    "\r\n"
    "         This program sets up the new varables for ZELBOR Version 2.6f.\r\n"
    "          Only those running ZELBOR Version 2.6d/2.6e should continue.\r\n"
    "\r\n"
    "The following files will be modified:\r\n"
    "   STATUS.DAT\r\n"
    "   MBOARDS.DAT\r\n"
    "\r\n"
    "   Running this program more than once will NOT cause a loss of information.\r\n"
    "\r\n"
    "\r\n"
    "Do you wish to continue (Y/N) ? ";

int main(void) {
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  struct termios saved;
  if (tty < 0 || tcgetattr(tty, &saved) != 0) return 2;
  struct termios raw = saved;
  raw.c_iflag &= ~(tcflag_t)(IXON | ICRNL);
  raw.c_oflag &= ~(tcflag_t)OPOST;
  raw.c_lflag &= ~(tcflag_t)(ECHO | ICANON | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(tty, TCSANOW, &raw) != 0) return 2;
  const ssize_t size = sizeof kFirstScreen - 1;
  const int shown = write(tty, kFirstScreen, size) == size;
  char key = 0;
  const int answered = read(tty, &key, 1) == 1;
  tcsetattr(tty, TCSANOW, &saved);
  return shown && answered ? 0 : 1;
}

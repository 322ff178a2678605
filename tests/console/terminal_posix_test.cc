// The POSIX terminal's raw mode and its way back, on a pseudo-terminal pair
// held by the test itself.

#include "console/terminal_posix.h"

#include "console/terminal.h"

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

namespace qwk {
namespace {

std::string Pending(int master) {
  std::string bytes;
  pollfd watched{master, POLLIN, 0};
  while (::poll(&watched, 1, 100) > 0) {
    char block[64];
    const ssize_t got = ::read(master, block, sizeof block);
    if (got <= 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
  }
  return bytes;
}

// Every mode the console relies on, each from a terminal that had it the
// other way, so that a mode the take-over forgets shows. The attributes are
// reset on the way back only where colour may have been sent, so a terminal
// that was sent none is sent no sequence at all.
TEST(TerminalPosix, TakeOverSetsEveryModeTheConsoleNeedsAndRestoreGivesThemBack) {
  struct Flag {
    const char* name;
    tcflag_t termios::*field;
    tcflag_t bits;
    bool set;            // as the console needs it
    bool before = !set;  // as the terminal has it before the take-over
  };
  const Flag kFlags[] = {
      // Keys come as typed: no flow control, no line-end translation, all 8 bits.
      {"IXON", &termios::c_iflag, IXON, false},
      {"IXOFF", &termios::c_iflag, IXOFF, false},
      {"ICRNL", &termios::c_iflag, ICRNL, false},
      {"INLCR", &termios::c_iflag, INLCR, false},
      {"IGNCR", &termios::c_iflag, IGNCR, false},
      {"ISTRIP", &termios::c_iflag, ISTRIP, false},
      {"INPCK", &termios::c_iflag, INPCK, false},
      // The console sends its own CR LF.
      {"OPOST", &termios::c_oflag, OPOST, false},
      {"CS8", &termios::c_cflag, CSIZE, true},
      // No echo and no line editing: the console's line input does both.
      {"ECHO", &termios::c_lflag, ECHO, false},
      {"ECHONL", &termios::c_lflag, ECHONL, false},
      {"ICANON", &termios::c_lflag, ICANON, false},
      {"IEXTEN", &termios::c_lflag, IEXTEN, false},
      // The interrupt key is Ctrl-Break: kept as a fresh terminal has it.
      // Pressing it throws away no output still on its way to the screen.
      {"ISIG", &termios::c_lflag, ISIG, true, true},
      {"NOFLSH", &termios::c_lflag, NOFLSH, true},
  };
  for (const bool resetAttributes : {true, false}) {
    SCOPED_TRACE(resetAttributes ? "colour sent" : "no colour sent");
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(slave, &before), 0);
    for (const Flag& flag : kFlags) {
      before.*flag.field &= ~flag.bits;
      if (flag.before) before.*flag.field |= flag.bits;
    }
    before.c_cflag |= CS7;  // CS8 is the whole CSIZE field
    before.c_cc[VMIN] = 0;
    before.c_cc[VTIME] = 5;
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &before), 0);
    ASSERT_EQ(::tcgetattr(slave, &before), 0);

    ASSERT_TRUE(TerminalTakeOver(slave, resetAttributes));
    termios raw{};
    ASSERT_EQ(::tcgetattr(slave, &raw), 0);
    for (const Flag& flag : kFlags) {
      EXPECT_EQ(raw.*flag.field & flag.bits, flag.set ? (flag.bits == CSIZE ? CS8 : flag.bits) : 0u)
          << flag.name;
    }
    // The suspend and quit keys are off; a read waits for one key, however long.
    EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);

    TerminalRestore();
    TerminalRestore();  // a second restore changes nothing and sends nothing
    termios after{};
    ASSERT_EQ(::tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc), 0);
    EXPECT_EQ(Pending(master), resetAttributes ? "\x1b[0m" : "");
    ::close(slave);
    ::close(master);
  }
}

TEST(TerminalPosix, TakeOverOfAFileThatIsNoTerminalFails) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  EXPECT_FALSE(TerminalTakeOver(pipeEnds[1], true));
  TerminalRestore();  // nothing held: nothing written
  ::close(pipeEnds[1]);
  char byte = 0;
  EXPECT_EQ(::read(pipeEnds[0], &byte, 1), 0);
  ::close(pipeEnds[0]);
}

// A process with every descriptor it may have in use cannot open the
// terminal, and the console says so rather than report no terminal. A run of
// the program itself never gets there: the loader needed a free descriptor,
// and it is free again when the terminal is opened. Run in a child, whose
// limit and terminal go with it.
// Opens the terminal with every descriptor the process may have in use, and
// ends with 0 when the failure says why.
[[noreturn]] void OpenWithNoFreeDescriptor() {
  const int lowestFree = ::dup(0);
  ::close(lowestFree);
  const rlimit none = {static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
  if (::setrlimit(RLIMIT_NOFILE, &none) != 0 || TerminalOpen()) ::_exit(1);
  const std::string_view failure = TerminalOpenFailure();
  ::_exit(failure == "no free file descriptor to open the terminal (Too many open files)" ? 0 : 2);
}

TEST(TerminalPosixDeathTest, NoFreeDescriptorIsNotTakenForNoTerminal) {
  EXPECT_EXIT(OpenWithNoFreeDescriptor(), ::testing::ExitedWithCode(0), "");
}

// The locale that decides is the first of LC_ALL, LC_CTYPE and LANG that is
// set and not empty; its codeset is UTF-8 in any of the spellings the C
// library takes for it.
TEST(TerminalPosix, LocaleNamesUtf8) {
  const struct {
    const char* name;
    const char* all;
    const char* ctype;
    const char* lang;
    bool utf8;
  } cases[] = {
      {"nothing set", nullptr, nullptr, nullptr, false},
      {"LANG alone", nullptr, nullptr, "en_GB.UTF-8", true},
      {"LC_CTYPE over LANG", nullptr, "C", "en_GB.UTF-8", false},
      {"LC_ALL over both", "de_DE.utf8", "C", "C", true},
      {"an empty LC_ALL does not count", "", "C.UTF-8", "C", true},
      {"C", "C", nullptr, nullptr, false},
      {"POSIX", "POSIX", nullptr, nullptr, false},
      {"no codeset", "en_US", nullptr, nullptr, false},
      {"another codeset", "en_US.ISO-8859-1", nullptr, nullptr, false},
      {"lower case without the hyphen", "C.utf8", nullptr, nullptr, true},
      {"with a modifier", "sr_RS.UTF-8@latin", nullptr, nullptr, true},
      {"a modifier is not the codeset", "sr_RS@utf8", nullptr, nullptr, false},
      {"longer codeset", "en_US.UTF-80", nullptr, nullptr, false},
      {"shorter codeset", "en_US.UTF", nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LocaleNamesUtf8(c.all, c.ctype, c.lang), c.utf8);
  }
}

}  // namespace
}  // namespace qwk

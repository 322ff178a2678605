// The console as the operator meets it: a driver program in a
// pseudo-terminal, typed at and watched.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "tests/harness/pty_session.h"

namespace qwk::test {
namespace {

PtyOptions Driver(std::vector<std::string> args, std::string locale = "C.UTF-8") {
  PtyOptions options;
  options.program = CONSOLE_DRIVER;
  options.args = std::move(args);
  options.locale = std::move(locale);
  return options;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// What lies between the first open marker and the last close marker.
std::string Between(const std::string& text, std::string_view open, std::string_view close) {
  const std::size_t start = text.find(open);
  const std::size_t end = text.rfind(close);
  if (start == std::string::npos || end == std::string::npos || end < start + open.size())
    return {};
  return text.substr(start + open.size(), end - start - open.size());
}

std::string AllBytesShown(bool utf8) {
  std::string shown;
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<std::uint8_t>(value);
    if (byte == '\r' || byte == '\n' || byte == '\b' || byte == '\a') {
      shown.push_back(static_cast<char>(byte));
    } else if (byte == 0) {
      shown.push_back(' ');
    } else if (utf8) {
      shown.append(Cp437Glyph(byte));
    } else {
      shown.push_back(byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?');
    }
  }
  return shown;
}

TEST(ConsoleOutput, AllByteValuesShowAsCodePage437InUtf8) {
  PtySession session;
  ASSERT_TRUE(session.Start(Driver({"bytes"})));
  ASSERT_TRUE(session.WaitFor(">>"));
  const std::string shown = Between(session.Output(), "<<", ">>\r\n");
  EXPECT_EQ(shown, AllBytesShown(true));
  // ESC in the data is the left-arrow glyph, never the start of a sequence.
  EXPECT_EQ(shown.find('\x1b'), std::string::npos);
  EXPECT_NE(shown.find("\u2190"), std::string::npos);
  session.Type("x");
  EXPECT_EQ(session.Wait(), 0);
}

TEST(ConsoleOutput, OtherLocalesShowQuestionMarks) {
  PtySession session;
  ASSERT_TRUE(session.Start(Driver({"bytes"}, "C")));
  ASSERT_TRUE(session.WaitFor(">>"));
  const std::string shown = Between(session.Output(), "<<", ">>\r\n");
  EXPECT_EQ(shown, AllBytesShown(false));
  session.Type("x");
  EXPECT_EQ(session.Wait(), 0);
}

TEST(ConsoleOutput, ClearScreenAndColoursThenAttributesReset) {
  PtySession session;
  ASSERT_TRUE(session.Start(Driver({"colour"})));
  EXPECT_EQ(session.Wait(), 0);
  const std::string output = session.Output();
  EXPECT_NE(output.find("\x1b[2J\x1b[H\x1b[93;25myellow\x1b[91;5mblink"), std::string::npos)
      << output;
  EXPECT_TRUE(EndsWith(output, "blink\x1b[0m")) << output;
}

struct KeyRun {
  const char* name;
  std::vector<std::string> typed;  // pieces typed with a pause between them
  std::string keys;                // what the driver reports, one code a line
  std::string locale = "C.UTF-8";
  // Longer than the wait for the rest of an escape sequence, unless the
  // pieces are meant to arrive as one key.
  std::chrono::milliseconds pause = 200ms;
};

TEST(ConsoleKeys, KeysAsDosGivesThem) {
  const KeyRun runs[] = {
      {"letter", {"a"}, "k=97\n"},
      {"enter", {"\r"}, "k=13\n"},
      {"arrow gives zero then its scan code", {"\x1b[A"}, "k=0\nk=72\n"},
      {"application mode function key", {"\x1bOP"}, "k=0\nk=59\n"},
      {"f12", {"\x1b[24~"}, "k=0\nk=134\n"},
      {"lone escape", {"\x1b"}, "k=27\n"},
      {"escape alone, then bracket and A later", {"\x1b", "[A"}, "k=27\nk=91\nk=65\n"},
      {"sequence split across reads", {"\x1b[2", "4~"}, "k=0\nk=134\n", "C.UTF-8", 5ms},
      {"unknown sequence swallowed whole", {"\x1b[99~z"}, "k=122\n"},
      {"typed letter in utf8", {"\u00E9"}, "k=130\n"},
      {"character without cp437 form ignored", {"\u20ACz"}, "k=122\n"},
      {"type-ahead kept in order", {"ab\x1b[Bc"}, "k=97\nk=98\nk=0\nk=80\nk=99\n"},
      {"high bytes refused outside utf8", {"\xc3\xa9z"}, "k=122\n", "C"},
  };
  for (const KeyRun& run : runs) {
    SCOPED_TRACE(run.name);
    PtySession session;
    ASSERT_TRUE(session.Start(Driver({"key"}, run.locale)));
    ASSERT_TRUE(session.WaitFor("ready\n"));
    for (const std::string& piece : run.typed) {
      session.Type(piece);
      std::this_thread::sleep_for(run.pause);
    }
    session.Type("q");
    EXPECT_EQ(session.Wait(), 0);
    EXPECT_EQ(session.Screen(), "ready\n" + run.keys + "k=113\n");
  }
}

// Signals the process was started with ignored stay ignored once the
// console has its handlers: none of them ends or stops the run, and the keys
// go on as before. A fault signal sent by another process too, natively: an
// emulator takes one sent to it for a fault of its own.
TEST(ConsoleKeys, SignalsIgnoredAtStartStayIgnored) {
  PtySession session;
  ASSERT_TRUE(session.Start(Driver({"keysignoring"})));
  ASSERT_TRUE(session.WaitFor("ready\n"));
  std::vector<int> sent = {SIGUSR1, SIGPIPE, SIGTSTP, SIGCONT};
  if (!RunsUnderEmulator()) sent.push_back(SIGSEGV);
  for (const int signal : sent) session.Signal(signal);
  session.Type("a");
  ASSERT_TRUE(session.WaitFor("k=97\n"));
  session.Type("q");
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(session.Screen(), "ready\nk=97\nk=113\n");
}

struct LineRun {
  const char* name;
  std::string typed;
  std::string screen;  // the prompts, the echo and the driver's hex of each line
  int bells = 0;
  int lines = 1;
  std::string locale = "C.UTF-8";
};

TEST(ConsoleLineInput, LinesAsTheOperatorTypesThem) {
  const std::string longest(126, 'x');
  std::string longestHex;
  for (int i = 0; i < 126; ++i) longestHex += i == 0 ? "78" : " 78";
  const LineRun runs[] = {
      {"plain", "abc\r", "> abc\nline=61 62 63\n"},
      {"empty", "\r", "> \nline=\n"},
      {"line feed ends it too", "ab\n", "> ab\nline=61 62\n"},
      {"delete key erases the last",
       "abx\x7f"
       "c\r",
       "> abc\nline=61 62 63\n"},
      {"backspace key erases the last", "abx\bc\r", "> abc\nline=61 62 63\n"},
      {"backspace on an empty line", "\x7f\ba\r", "> a\nline=61\n"},
      {"escape erases the line",
       "abc\x1b"
       "d\r",
       "> d\nline=64\n"},
      {"extended keys ignored", "a\x1b[Db\x1b[3~\r", "> ab\nline=61 62\n"},
      {"control keys ignored", "a\x01\tb\r", "> ab\nline=61 62\n"},
      {"glyphs typed are stored as their bytes", "\u263A\u00E9\u2190\r",
       "> \u263A\u00E9\u2190\nline=01 82 1B\n"},
      {"character without cp437 form rings", "a\u20ACb\r", "> ab\nline=61 62\n", 1},
      {"high bytes refused outside utf8",
       "a\xc3\xa9"
       "b\r",
       "> ab\nline=61 62\n", 2, 1, "C"},
      {"126 characters at most", std::string(130, 'x') + "\r",
       "> " + longest + "\nline=" + longestHex + "\n", 4},
      {"cr lf is one enter", "ab\r\ncd\r\n", "> ab\nline=61 62\n> cd\nline=63 64\n", 0, 2},
      {"typed-ahead lines kept in order", "one\rtwo\rsix\r",
       "> one\nline=6F 6E 65\n> two\nline=74 77 6F\n> six\nline=73 69 78\n", 0, 3},
  };
  for (const LineRun& run : runs) {
    SCOPED_TRACE(run.name);
    PtySession session;
    ASSERT_TRUE(session.Start(Driver({"line", std::to_string(run.lines)}, run.locale)));
    ASSERT_TRUE(session.WaitFor("> "));
    session.Type(run.typed);
    EXPECT_EQ(session.Wait(), 0);
    EXPECT_EQ(session.Screen(), run.screen);
    const std::string output = session.Output();
    EXPECT_EQ(std::count(output.begin(), output.end(), '\a'), run.bells);
  }
}

struct BreakRun {
  const char* name;
  std::string typed;  // or
  int signal = 0;
  std::string tail;  // the last output: nothing after the reset
};

// Whatever ends the key read, the terminal gets back the modes it had.
TEST(ConsoleBreak, EndsWith255AndTheTerminalAsItWas) {
  const BreakRun runs[] = {
      {"ctrl-c typed", "\x03", 0, "ready\r\n^C\r\n\x1b[0m"},
      {"interrupt sent", "", SIGINT, "ready\r\n^C\r\n\x1b[0m"},
      {"terminate sent", "", SIGTERM, "ready\r\n^C\r\n\x1b[0m"},
      {"hangup: no caret c", "", SIGHUP, "ready\r\n\x1b[0m"},
  };
  for (const BreakRun& run : runs) {
    SCOPED_TRACE(run.name);
    PtySession session;
    ASSERT_TRUE(session.Start(Driver({"key", "gated"})));
    ASSERT_TRUE(session.WaitFor("gate\n"));
    const std::string before = session.TerminalModes();
    ASSERT_FALSE(before.empty());
    session.Type("\n");
    ASSERT_TRUE(session.WaitFor("ready\n"));
    EXPECT_NE(session.TerminalModes(), before);
    if (run.signal != 0) session.Signal(run.signal);
    session.Type(run.typed);
    EXPECT_EQ(session.Wait(), 255);
    EXPECT_TRUE(EndsWith(session.Output(), run.tail)) << session.Output();
    EXPECT_EQ(session.TerminalModes(), before);
  }
}

TEST(ConsoleBreak, CtrlCAtLineInput) {
  PtySession session;
  ASSERT_TRUE(session.Start(Driver({"line", "1"})));
  ASSERT_TRUE(session.WaitFor("> "));
  session.Type("ab");
  ASSERT_TRUE(session.WaitFor("> ab"));
  session.Type("\x03");
  EXPECT_EQ(session.Wait(), 255);
  EXPECT_TRUE(EndsWith(session.Output(), "> ab^C\r\n\x1b[0m")) << session.Output();
}

// A noted break acts at the next output, before that output shows; while
// breaks are held (the save) it waits for the first output after the
// release; a DOS service that the signal interrupted acts on it at once.
TEST(ConsoleBreak, ANotedBreakActsWhereTheRuleSays) {
  const struct {
    const char* mode;
    const char* lastShown;
    const char* neverShown;
  } kCases[] = {
      {"breakwrite", "before\r\n", "after"},
      {"heldbreak", "held\r\n", "released"},
      {"breakinservice", "waiting\r\n", "went on"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mode);
    PtySession session;
    ASSERT_TRUE(session.Start(Driver({c.mode})));
    EXPECT_EQ(session.Wait(), 255);
    const std::string output = session.Output();
    EXPECT_TRUE(EndsWith(output, std::string(c.lastShown) + "^C\r\n\x1b[0m")) << output;
    EXPECT_EQ(output.find(c.neverShown), std::string::npos);
  }
}

// The keyboard is emptied: keys typed while the program was busy are not
// left for whoever reads the terminal next.
TEST(ConsoleBreak, TypedAheadKeysAreDiscarded) {
  PtySession session;
  ASSERT_TRUE(session.Start(Driver({"busy"})));
  ASSERT_TRUE(session.WaitFor("ready\n"));
  // The program's own terminal, held open here so its input queue stays
  // readable after the program has gone.
  char slaveName[256] = {};
  const std::string link = "/proc/" + std::to_string(session.Pid()) + "/fd/0";
  ASSERT_GT(::readlink(link.c_str(), slaveName, sizeof slaveName - 1), 0);
  const int slave = ::open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0) << slaveName;

  session.Type("abc\n");
  int waiting = 0;
  for (int tries = 0; tries < 200 && waiting < 4; ++tries) {
    ::ioctl(slave, FIONREAD, &waiting);
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(waiting, 4);
  session.Signal(SIGINT);
  EXPECT_EQ(session.Wait(), 255);
  ::ioctl(slave, FIONREAD, &waiting);
  EXPECT_EQ(waiting, 0);
  ::close(slave);
  EXPECT_TRUE(EndsWith(session.Output(), "ready\r\n^C\r\n\x1b[0m")) << session.Output();
}

// Ended without ConsoleStop, by a plain exit or by a signal whose default
// ends the process (it still ends it so): what was written is on the screen
// first, then the terminal comes back.
TEST(ConsoleEnd, PlainExitOrEndingSignalStillShowsAndRestores) {
  const struct {
    const char* mode;
    int status;
  } cases[] = {{"plainexit", 6}, {"endsignal", 128 + SIGUSR1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    PtySession session;
    ASSERT_TRUE(session.Start(Driver({c.mode, "gated"})));
    ASSERT_TRUE(session.WaitFor("gate\n"));
    const std::string before = session.TerminalModes();
    session.Type("\n");
    EXPECT_EQ(session.Wait(), c.status);
    EXPECT_TRUE(EndsWith(session.Output(), "leaving\r\n\x1b[0m")) << session.Output();
    EXPECT_EQ(session.TerminalModes(), before);
  }
}

TEST(ConsoleEnd, WithoutATerminalTheConsoleFilesAreNotOpen) {
  const ProcessResult result = RunWithoutTerminal(Driver({"nottyprobe"}));
  EXPECT_EQ(result.standardOutput, "write=105 read=104\n");
  // A key read has nothing to wait for: the process ends instead of hanging.
  EXPECT_EQ(result.exitCode, 255);
}

// A terminal that goes away while a key is awaited ends the process, even
// when the hangup signal does not get through.
TEST(ConsoleEnd, KeyReadEndsWhenTheTerminalVanishes) {
  PtySession session;
  ASSERT_TRUE(session.Start(Driver({"keynohup"})));
  ASSERT_TRUE(session.WaitFor("ready\n"));
  session.HangUp();
  EXPECT_EQ(session.Wait(), 255) << "still waiting for a key";
}

}  // namespace
}  // namespace qwk::test

// The console above a scripted terminal: line input, the key loop, the
// output forms and the break rule, byte for byte and without a pty.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "platform/cp437.h"
#include "tests/console/scripted_terminal.h"

namespace qwk {
namespace {

// DOS numbers its colours blue-green-red, ANSI red-green-blue: the mapping
// is where a swap would hide.
TEST(ColourSequence, DosColoursOnAnsiForegrounds) {
  const struct {
    const char* name;
    std::uint8_t colour;
    std::string_view sequence;
  } cases[] = {
      {"black", 0, "\x1b[30;25m"},
      {"blue", 1, "\x1b[34;25m"},
      {"green", 2, "\x1b[32;25m"},
      {"cyan", 3, "\x1b[36;25m"},
      {"red", 4, "\x1b[31;25m"},
      {"magenta", 5, "\x1b[35;25m"},
      {"brown", 6, "\x1b[33;25m"},
      {"light grey", 7, "\x1b[37;25m"},
      {"dark grey", 8, "\x1b[90;25m"},
      {"light blue", 9, "\x1b[94;25m"},
      {"light green", 10, "\x1b[92;25m"},
      {"light cyan", 11, "\x1b[96;25m"},
      {"light red", 12, "\x1b[91;25m"},
      {"light magenta", 13, "\x1b[95;25m"},
      {"yellow", 14, "\x1b[93;25m"},
      {"white", 15, "\x1b[97;25m"},
      {"blinking black", 16, "\x1b[30;5m"},
      {"blinking yellow", 30, "\x1b[93;5m"},
      {"blinking light red", 28, "\x1b[91;5m"},
      {"background bits ignored", 0x4E, "\x1b[93;5m"},
      {"largest", 255, "\x1b[97;5m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ColourSequence(c.colour).View(), c.sequence);
  }
}

// Every test starts a console on a fresh scripted terminal and stops it.
class ScriptedConsole : public ::testing::Test {
 protected:
  void SetUp() override { test::Scripted = test::ScriptedTerminal{}; }
  void TearDown() override { ConsoleStop(); }
  void Start(std::vector<test::KeyBurst> keys, bool utf8 = true) {
    test::Scripted.keys.assign(keys.begin(), keys.end());
    test::Scripted.utf8 = utf8;
    ConsoleStart();
  }
  static std::string Bells(const std::string& shown) {
    std::string bells;
    for (char ch : shown) {
      if (ch == '\a') bells += ch;
    }
    return bells;
  }
};

// The terminal learns the colour the console shows, so it can set it again
// after the process was stopped and went on.
TEST_F(ScriptedConsole, TheColourShownIsTheColourNoted) {
  Start({});
  TextColor(14);
  TextColor(12 + 16);
  EXPECT_EQ(test::Scripted.colourNoted, "\x1b[91;5m");
  ConsoleStop();
  EXPECT_EQ(test::Scripted.shown, "\x1b[93;25m\x1b[91;5m");
}

std::string Bytes(const Text& line) {
  return std::string(line.View());
}

struct LineCase {
  const char* name;
  std::vector<test::KeyBurst> typed;
  std::vector<std::string> lines;  // what each ReadLine gives
  std::string shown;               // every byte echoed, bells included
  bool utf8 = true;
};

TEST_F(ScriptedConsole, LineInputEchoesAndEditsAsTyped) {
  const std::string longest(126, 'x');
  const LineCase cases[] = {
      {"plain", {{"abc\r"}}, {"abc"}, "abc\r\n"},
      {"empty", {{"\r"}}, {""}, "\r\n"},
      {"line feed ends it too", {{"ab\n"}}, {"ab"}, "ab\r\n"},
      {"delete and backspace erase the last",
       {{"abx\x7f"
         "c\bd\r"}},
       {"abd"},
       "abx\b \bc\b \bd\r\n"},
      {"erasing an empty line shows nothing", {{"\x7f\ba\r"}}, {"a"}, "a\r\n"},
      {"escape erases the line",
       {{"abc\x1b"
         "d\r"}},
       {"d"},
       "abc\b \b\b \b\b \bd\r\n"},
      {"escape on an empty line shows nothing", {{"\x1b"}, {"a\r", true}}, {"a"}, "a\r\n"},
      {"extended keys and control keys ignored",
       {{"a\x1b[Db\x1b[3~\x01\tc\r"}},
       {"abc"},
       "abc\r\n"},
      // A glyph is stored as its byte and echoed as the glyph again.
      {"glyphs typed are stored as their bytes",
       {{"\u263A\u00E9\r"}},
       {"\x01\x82"},
       "\u263A\u00E9\r\n"},
      {"character without cp437 form rings", {{"a\u20ACb\r"}}, {"ab"}, "a\ab\r\n"},
      {"high bytes refused outside utf8",
       {{"a\xc3\xa9"
         "b\r"}},
       {"ab"},
       "a\a\ab\r\n",
       false},
      {"126 characters at most", {{std::string(128, 'x') + "\r"}}, {longest}, longest + "\a\a\r\n"},
      {"cr lf is one enter", {{"ab\r\ncd\r\n"}}, {"ab", "cd"}, "ab\r\ncd\r\n"},
      {"cr lf split across reads is one enter",
       {{"ab\r"}, {"\ncd\r"}},
       {"ab", "cd"},
       "ab\r\ncd\r\n"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Start(c.typed, c.utf8);
    for (const std::string& expected : c.lines) {
      Text line = "stale";
      ASSERT_EQ(ReadLine(line), 0);
      EXPECT_EQ(Bytes(line), expected);
    }
    ConsoleStop();  // flushes the echo still buffered
    EXPECT_EQ(test::Scripted.shown, c.shown);
    EXPECT_TRUE(test::Scripted.keys.empty());
    TearDown();
  }
}

struct KeyCase {
  const char* name;
  std::vector<test::KeyBurst> typed;
  std::vector<int> codes;  // what each ReadKey gives
};

TEST_F(ScriptedConsole, KeysAsDosGivesThem) {
  const KeyCase cases[] = {
      {"letter", {{"a"}}, {97}},
      {"arrow gives zero then its scan code", {{"\x1b[A"}}, {0, kScanUp}},
      {"lone escape", {{"\x1b"}, {"x", true}}, {27, 'x'}},
      {"escape alone, then bracket and A after a pause", {{"\x1b"}, {"[A", true}}, {27, '[', 'A'}},
      {"sequence split across reads", {{"\x1b[2"}, {"4~"}}, {0, kScanF12}},
      {"unknown sequence swallowed whole", {{"\x1b[99~z"}}, {'z'}},
      {"typed letter in utf8", {{"\u00E9"}}, {0x82}},
      {"type-ahead kept in order", {{"ab\x1b[Bc"}}, {'a', 'b', 0, kScanDown, 'c'}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Start(c.typed);
    for (int expected : c.codes) EXPECT_EQ(ReadKey(), expected);
    EXPECT_TRUE(test::Scripted.keys.empty());
    EXPECT_EQ(test::Scripted.shown, "");
    TearDown();
  }
}

// Line input drops the scan code still owed for an extended key.
TEST_F(ScriptedConsole, LineInputAfterAnExtendedKeyStartsClean) {
  Start({{"\x1b[A"}, {"ok\r"}});
  EXPECT_EQ(ReadKey(), 0);
  Text line;
  ASSERT_EQ(ReadLine(line), 0);
  EXPECT_EQ(Bytes(line), "ok");
}

TEST_F(ScriptedConsole, DataBytesShowAsGlyphsOnly) {
  Start({});
  ASSERT_EQ(ConsoleWrite("[", std::string_view("\r\n\x1b\a\0", 5), "]\r\n"), 0);
  ConsoleStop();
  EXPECT_EQ(test::Scripted.shown, "[\u266A\u25D9\u2190\u2022 ]\r\n");
}

// Printable text is sent in runs found several bytes at a time: every byte
// value, at every place of a run and in both of a write statement's forms,
// still shows as its own form, with the text around it as it is.
TEST_F(ScriptedConsole, EveryByteAnywhereInARunShowsInItsForm) {
  const std::string around = "The quick brown fox~ ";  // from ' ' to '~'
  for (const bool utf8 : {true, false}) {
    for (int value = 0; value < 256; ++value) {
      const auto byte = static_cast<std::uint8_t>(value);
      for (const bool data : {true, false}) {
        const std::string_view form = data ? DataForm(byte, utf8) : ShownForm(byte, utf8);
        for (std::size_t at = 0; at <= around.size(); ++at) {
          SetUp();
          Start({}, utf8);
          std::string text = around;
          text.insert(at, 1, static_cast<char>(byte));
          ASSERT_EQ(data ? ConsoleWrite("", text, "") : ConsoleWrite(text), 0);
          ConsoleStop();
          const std::string expected = around.substr(0, at) + std::string(form) + around.substr(at);
          ASSERT_EQ(test::Scripted.shown, expected)
              << "byte " << value << " at " << at << (data ? " as data" : " as text")
              << (utf8 ? " in UTF-8" : " in another locale");
        }
      }
    }
  }
}

// A word of eight bytes is judged at once, so two bytes side by side inside
// one must still each be judged as themselves: every pair of byte values.
TEST_F(ScriptedConsole, EveryPairOfBytesInOneWordShowsInItsForms) {
  const std::string around = "ab" + std::string(6, 'c');
  for (const bool data : {true, false}) {
    const auto form = data ? DataForm : ShownForm;
    for (int first = 0; first < 256; ++first) {
      for (int second = 0; second < 256; ++second) {
        const auto a = static_cast<std::uint8_t>(first);
        const auto b = static_cast<std::uint8_t>(second);
        SetUp();
        Start({}, true);
        std::string text = around;
        text.insert(2, {static_cast<char>(a), static_cast<char>(b)});
        ASSERT_EQ(data ? ConsoleWrite("", text, "") : ConsoleWrite(text), 0);
        ConsoleStop();
        const std::string expected =
            "ab" + std::string(form(a, true)) + std::string(form(b, true)) + std::string(6, 'c');
        ASSERT_EQ(test::Scripted.shown, expected)
            << "bytes " << first << " and " << second << (data ? " as data" : " as text");
      }
    }
  }
}

// What the terminal takes decides what a clear screen and a colour send; the
// text between them is the same whatever it takes.
TEST_F(ScriptedConsole, ClearAndColourOnlyWhereTheTerminalTakesThem) {
  const struct {
    const char* name;
    bool sequences;
    bool colour;
    std::string_view shown;
  } cases[] = {
      {"colour terminal", true, true, "\x1b[2J\x1b[HA\x1b[93;25mB\r\n"},
      {"no colour asked", true, false, "\x1b[2J\x1b[HAB\r\n"},
      {"dumb terminal", false, false, "AB\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::Scripted = test::ScriptedTerminal{};
    test::Scripted.sequences = c.sequences;
    test::Scripted.colour = c.colour;
    Start({});
    ClearScreen();
    ConsoleWrite("A");
    TextColor(14);
    ConsoleWrite("B\r\n");
    ConsoleStop();
    EXPECT_EQ(test::Scripted.shown, c.shown);
  }
}

TEST_F(ScriptedConsole, WithoutATerminalNothingIsOpen) {
  test::Scripted.present = false;
  Start({});
  Text line;
  EXPECT_EQ(ConsoleWrite("x"), 105);
  EXPECT_EQ(ReadLine(line), 104);
  EXPECT_EQ(test::Scripted.shown, "");
}

// The regular expression that matches exactly `text` (which holds no other
// special character than the caret of "^C").
std::string Anchored(std::string_view text) {
  std::string pattern;
  for (char ch : text) {
    if (ch == '^') pattern += '\\';
    pattern += ch;
  }
  return pattern;
}

// A break ends the process with 255 at the next key read or output, before
// anything more shows, after the keyboard has been emptied; a hangup leaves
// without the ^C. A vanished terminal ends a key read the same way.
TEST_F(ScriptedConsole, BreakEndsTheProcessBeforeMoreShows) {
  struct Case {
    const char* name;
    BreakKind kind;
    const char* breakAfter;  // the break arrives while this is being sent, after it
    bool readKey;            // the second step is a key read, not a write
    const char* shown;       // all the terminal showed, and whether the final flush was prepared
  } cases[] = {
      {"interrupt before a write", BreakKind::kInterrupt, "", false, "<<before\r\n^C\r\n>>final"},
      {"hangup before a write", BreakKind::kHangup, "", false, "<<before\r\n>>final"},
      // Everything written before the break was noticed still shows, then the ^C.
      {"interrupt while the output buffer is flushed", BreakKind::kNone, "af", true,
       "<<before\r\nafter\r\n^C\r\n>>final"},
      {"interrupt before a key read", BreakKind::kInterrupt, "", true, "<<before\r\n^C\r\n>>final"},
      {"terminal gone at a key read", BreakKind::kNone, "", true, "<<before\r\n>>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          Start({});
          test::Scripted.reportAtClose = true;
          ConsoleWrite("before\r\n");
          test::Scripted.pendingBreak = c.kind;
          test::Scripted.breakAfter = c.breakAfter;
          if (c.breakAfter[0] != '\0') ConsoleWrite("after\r\n");
          if (c.readKey) {
            ReadKey();
          } else {
            ConsoleWrite("after\r\n");
          }
          std::exit(1);
        },
        ::testing::ExitedWithCode(255), "^" + Anchored(c.shown) + "$");
  }
}

// The write statements are buffered and go out together: with the answers typed
// ahead nothing is sent until a key must be waited for, and what is waited
// for is on the screen when the wait begins.
TEST_F(ScriptedConsole, OutputIsFlushedInOneWriteWhenAKeyMustBeWaitedFor) {
  Start({{"yn"}, {"x"}});
  ClearScreen();
  TextColor(14);
  ConsoleWrite("First ? ");
  EXPECT_TRUE(test::Scripted.writes.empty());
  EXPECT_EQ(ReadKey(), 'y');
  ConsoleWrite("Second ? ");
  EXPECT_EQ(ReadKey(), 'n');  // typed ahead: no wait, nothing sent
  ConsoleWrite("Third ? ");
  EXPECT_EQ(ReadKey(), 'x');
  ConsoleWrite("buffered");
  const std::vector<std::string> sent = {"\x1b[2J\x1b[H\x1b[93;25mFirst ? ", "Second ? Third ? "};
  EXPECT_EQ(test::Scripted.writes, sent);
  EXPECT_EQ(test::Scripted.shownAtWait,
            (std::vector<std::size_t>{sent[0].size(), sent[0].size() + sent[1].size()}));
  ConsoleStop();
  EXPECT_EQ(test::Scripted.writes.back(), "buffered");
}

// A long run without a key wait goes out in 64 KiB writes as the output
// buffer fills, the rest when the console stops; no byte is lost or moved.
TEST_F(ScriptedConsole, OutputBufferIsFlushedWhenItFills) {
  Start({});
  std::string all;
  for (int line = 0; line < 1000; ++line) {
    const std::string text = "Board " + std::to_string(line) + std::string(90, '.') + "\r\n";
    ASSERT_EQ(ConsoleWrite(text), 0);
    all += text;
  }
  ASSERT_EQ(test::Scripted.writes.size(), all.size() / 65536);
  for (const std::string& write : test::Scripted.writes) EXPECT_EQ(write.size(), 65536u);
  ConsoleStop();
  EXPECT_EQ(test::Scripted.writes.back().size(), all.size() % 65536);
  EXPECT_EQ(test::Scripted.shown, all);
}

// What was written before the run ends is on the screen before the
// terminal is handed back, so before a run-time error report too.
TEST_F(ScriptedConsole, OutputBufferIsFlushedBeforeTheConsoleCloses) {
  EXPECT_EXIT(
      {
        Start({});
        test::Scripted.reportAtClose = true;
        ConsoleWrite("[> Aborted.\r\n");
        ConsoleExit(1);
      },
      ::testing::ExitedWithCode(1), "^<<\\[> Aborted.\r\n>>$");
}

// A terminal that refuses the flushed output is gone: the run ends with 255 and
// nothing more is tried.
TEST_F(ScriptedConsole, RefusedOutputEndsTheRunAsAHangup) {
  EXPECT_EXIT(
      {
        Start({{"y"}});
        test::Scripted.reportAtClose = true;
        test::Scripted.refusesOutput = true;
        ConsoleWrite("Question ? ");
        ReadKey();
        std::exit(1);
      },
      ::testing::ExitedWithCode(255), "^<<>>$");
}

}  // namespace
}  // namespace qwk

// The terminal always comes back: whatever way the run ends, the terminal's
// modes are those of a terminal no program has touched, and the last
// attribute sequence the program sent is the reset, after its last colour.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "tests/harness/board_site.h"

namespace qwk::test {
namespace {

struct WayOut {
  const char* name;
  std::function<void(BoardSite&)> prepare;
  std::function<void(Operator&)> drive;
  int exitCode;
  // The last the dialogue showed: on the screen before the terminal is
  // handed back, whatever of it the console still kept.
  const char* lastWords = "";
  // What follows the handing back: the run-time error report, if any.
  const char* report = "";
};

void WriteBoard(BoardSite& site) {
  site.WriteStatus(MakeStatus("2.6E"));
  site.WriteBoards({MakeBoard("Main", "", 0, "")});
}

void ToTheBoardQuestion(Operator& op) {
  op.Press("(Y/N) ? ", "Y");
  AcceptSettings(op);
}

const WayOut kWaysOut[] = {
    {"abort", WriteBoard, [](Operator& op) { op.Press("(Y/N) ? ", "N"); }, 1, "[> Aborted.\r\n"},
    {"completion", WriteBoard,
     [](Operator& op) {
       ToTheBoardQuestion(op);
       op.Press(kUpdateBoardsPrompt, "Y");
       op.Answer(kBoardNamePrompt, "");
     },
     0, "\r\n[> Writing STATUS.DAT configuration.\r\n\r\nConversion completed.\r\n"},
    {"STATUS.DAT not found", [](BoardSite&) {}, [](Operator& op) { op.Press("(Y/N) ? ", "Y"); }, 2,
     "File \"STATUS.DAT\" not found.\r\n"},
    {"network refused",
     [](BoardSite& site) {
       Bytes status = MakeStatus("2.6E");
       status[at::kMultiNode] = 1;
       PutText(status, at::kNetworkType, "LANTASTIC");
       site.WriteStatus(status);
     },
     [](Operator& op) { op.Press("(Y/N) ? ", "Y"); }, 50, "Unable to initialize network.\r\n"},
    {"run-time error: MBOARDS.DAT missing",
     [](BoardSite& site) { site.WriteStatus(MakeStatus("2.6E")); },
     [](Operator& op) {
       ToTheBoardQuestion(op);
       op.Press(kUpdateBoardsPrompt, "Y");
     },
     2, " ...\r\n\r\n", "Runtime error 002 at "},
    {"save failed",
     [](BoardSite& site) { ASSERT_EQ(::symlink("/dev/full", site.StatusPath().c_str()), 0); },
     [](Operator& op) {
       ToTheBoardQuestion(op);
       op.Press(kUpdateBoardsPrompt, "N");
     },
     101, "Error saving STATUS.DAT\r\n"},
    {"Ctrl-C at a question", WriteBoard,
     [](Operator& op) {
       op.Press("(Y/N) ? ", "Y");
       op.Press(kCityPrompt, "Spring\x03");
     },
     255, "^C\r\n"},
    {"Ctrl-C at a yes/no question", WriteBoard, [](Operator& op) { op.Press("(Y/N) ? ", "\x03"); },
     255, "(Y/N) ? ^C\r\n"},
    {"SIGTERM in the board pass", WriteBoard,
     [](Operator& op) {
       ToTheBoardQuestion(op);
       op.Press(kUpdateBoardsPrompt, "Y");
       ASSERT_TRUE(op.WaitFor(kBoardNamePrompt));
       op.Session().Signal(SIGTERM);
     },
     255, "^C\r\n"},
    {"SIGHUP at a question", WriteBoard,
     [](Operator& op) {
       ASSERT_TRUE(op.WaitFor("(Y/N) ? "));
       op.Session().Signal(SIGHUP);
     },
     255, "(Y/N) ? "},
};

TEST(WayOutTest, TheTerminalComesBackFromEveryWayOut) {
  const std::string freshModes = FreshTerminalModes();
  ASSERT_FALSE(freshModes.empty());
  for (const WayOut& way : kWaysOut) {
    SCOPED_TRACE(way.name);
    BoardSite site;
    ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));
    way.prepare(site);
    Operator op(site.Options());
    way.drive(op);
    EXPECT_EQ(op.Finish(), way.exitCode);
    EXPECT_EQ(op.Session().TerminalModes(), freshModes);
    // The program's output began with its clear screen and colour; the
    // last sequence it sent is the reset.
    const std::string raw = op.Session().Output();
    ASSERT_NE(raw.find("\x1b[93;25m"), std::string::npos);
    EXPECT_EQ(raw.rfind('\x1b'), raw.rfind("\x1b[0m")) << raw.substr(raw.size() - 80);
    const std::string shown = raw.substr(0, raw.rfind("\x1b[0m"));
    EXPECT_TRUE(shown.ends_with(way.lastWords)) << shown.substr(shown.size() - 80);
    EXPECT_EQ(raw.substr(shown.size() + 4, std::string_view(way.report).size()), way.report);
  }
}

}  // namespace
}  // namespace qwk::test

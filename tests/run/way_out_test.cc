// The terminal always comes back: whatever way the run ends, the terminal's
// modes are those of a terminal no program has touched, and the last
// attribute sequence the program sent is the reset, after its last colour.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "tests/run/dialogue_fixture.h"

namespace qwk::test {
namespace {

struct WayOut {
  const char* name;
  std::function<void(BoardSite&)> prepare;
  std::function<void(Operator&)> drive;
  int exitCode;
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
    {"abort", WriteBoard, [](Operator& op) { op.Press("(Y/N) ? ", "N"); }, 1},
    {"completion", WriteBoard,
     [](Operator& op) {
       ToTheBoardQuestion(op);
       op.Press("Update QWK message board fields (Y/N) ? ", "Y");
       op.Answer("QWK Board Name (10 chars) [", "");
     },
     0},
    {"STATUS.DAT not found", [](BoardSite&) {}, [](Operator& op) { op.Press("(Y/N) ? ", "Y"); }, 2},
    {"network refused",
     [](BoardSite& site) {
       Bytes status = MakeStatus("2.6E");
       status[at::kMultiNode] = 1;
       PutText(status, at::kNetworkType, "LANTASTIC");
       site.WriteStatus(status);
     },
     [](Operator& op) { op.Press("(Y/N) ? ", "Y"); }, 50},
    {"run-time error: MBOARDS.DAT missing",
     [](BoardSite& site) { site.WriteStatus(MakeStatus("2.6E")); },
     [](Operator& op) {
       ToTheBoardQuestion(op);
       op.Press("Update QWK message board fields (Y/N) ? ", "Y");
     },
     2},
    {"save failed",
     [](BoardSite& site) { ASSERT_EQ(::symlink("/dev/full", site.StatusPath().c_str()), 0); },
     [](Operator& op) {
       ToTheBoardQuestion(op);
       op.Press("Update QWK message board fields (Y/N) ? ", "N");
     },
     101},
    {"Ctrl-C at a question", WriteBoard,
     [](Operator& op) {
       op.Press("(Y/N) ? ", "Y");
       op.Press("Board City, State [", "Spring\x03");
     },
     255},
    {"Ctrl-C at a yes/no question", WriteBoard, [](Operator& op) { op.Press("(Y/N) ? ", "\x03"); },
     255},
    {"SIGTERM in the board pass", WriteBoard,
     [](Operator& op) {
       ToTheBoardQuestion(op);
       op.Press("Update QWK message board fields (Y/N) ? ", "Y");
       ASSERT_TRUE(op.WaitFor("QWK Board Name (10 chars) ["));
       op.Session().Signal(SIGTERM);
     },
     255},
    {"SIGHUP at a question", WriteBoard,
     [](Operator& op) {
       ASSERT_TRUE(op.WaitFor("(Y/N) ? "));
       op.Session().Signal(SIGHUP);
     },
     255},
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
  }
}

}  // namespace
}  // namespace qwk::test

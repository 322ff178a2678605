// The run's own pieces that need no terminal: path expansion, the packet ID
// check, the board set-up rules, code pairs and the run-time error report.

#include <gtest/gtest.h>

#include <string>

#include "platform/drives.h"
#include "run/boards.h"
#include "run/conversion.h"
#include "run/guard.h"
#include "run/settings.h"
#include "store/board_rec.h"
#include "tests/harness/saved_state.h"

namespace qwk {
namespace {

// Each case works on the global Drives table. The member saved_ is constructed before SetUp runs,
// so it takes the table as it was before the test drives go in.
class ExpandPathTest : public ::testing::Test {
 protected:
  // Index 2 stands for C, 3 for D and 4 for E. C is the current drive and sits in BBS\NODE1, D
  // sits in MAIL, and E has an empty directory, which means its root.
  void SetUp() override {
    Drives = DriveTable{};
    Drives.drives[2] = {true, "/", "BBS\\NODE1"};
    Drives.drives[3] = {true, "/", "MAIL"};
    Drives.drives[4] = {true, "/", ""};
    Drives.currentDrive = 2;
  }
  test::SavedState<DriveTable> saved_{Drives};
};

TEST_F(ExpandPathTest, MakesEveryAnswerAFullPath) {
  struct Case {
    const char* name;
    const char* answer;  // as the stage hands it over: upper case, trailing backslash
    const char* expanded;
  };
  const Case cases[] = {
      {"relative name", "QWK\\", "C:\\BBS\\NODE1\\QWK\\"},
      {"parent", "..\\QWK\\", "C:\\BBS\\QWK\\"},
      {"from the root", "\\MAIL\\QWK\\", "C:\\MAIL\\QWK\\"},
      {"other drive, rooted", "D:\\QWK\\", "D:\\QWK\\"},
      {"dots inside and at the end", ".\\QWK\\.\\", "C:\\BBS\\NODE1\\QWK\\"},
      {"parent above the root stays at the root", "..\\..\\..\\QWK\\", "C:\\QWK\\"},
      {"other drive alone takes its directory", "D:", "D:\\MAIL\\"},
      {"other drive at its root", "E:", "E:\\"},
      {"lower-case drive letter", "d:\\x\\", "D:\\X\\"},
      {"lower-case letters anywhere", "qwk\\mail\\", "C:\\BBS\\NODE1\\QWK\\MAIL\\"},
      {"three dots are a name", "...\\", "C:\\BBS\\NODE1\\...\\"},
      {"parent of a drive root", "D:\\..\\", "D:\\"},
      {"drive relative to its directory", "D:NEW\\", "D:\\MAIL\\NEW\\"},
      {"empty answer is the current directory", "", "C:\\BBS\\NODE1\\"},
      {"drive not in the table", "Q:", "Q:\\"},
      {"only parents", "..\\..", "C:\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandPath(c.answer).View(), c.expanded) << c.name;
  }
}

TEST_F(ExpandPathTest, RootAsCurrentDirectoryAddsOnlyTheBackslash) {
  // An empty directory adds no component, so joining it must not leave a doubled backslash after
  // the drive.
  Drives.drives[2].currentDir = "";
  EXPECT_EQ(ExpandPath("").View(), "C:\\");
  EXPECT_EQ(ExpandPath("QWK\\").View(), "C:\\QWK\\");
}

TEST_F(ExpandPathTest, LeavesCurrentDriveAndDirectoriesAlone) {
  // The result is dropped on purpose: what counts is that resolving a parent on D moves neither
  // D's directory nor the current drive.
  ExpandPath("D:..\\X");
  EXPECT_EQ(Drives.currentDrive, 2);
  EXPECT_EQ(Drives.drives[2].currentDir, "BBS\\NODE1");
  EXPECT_EQ(Drives.drives[3].currentDir, "MAIL");
}

TEST_F(ExpandPathTest, AnswerNearTheLimitIsCutTo255) {
  const std::string answer(254, 'A');
  const Text expanded = ExpandPath(Text(answer + "\\"));
  EXPECT_EQ(expanded.Length(), 255u);
  EXPECT_EQ(expanded.View().substr(0, 13), "C:\\BBS\\NODE1\\");
}

// The alternative name is written as a length byte followed by its characters, so it must fit its
// field in the record. The other two values go through the setters under test elsewhere in the
// run.
BoardRec BoardWith(std::string altName, std::uint16_t conference, std::string qwkName) {
  BoardRec board;
  board.bytes[board_field::kAltName] = static_cast<std::uint8_t>(altName.size());
  for (std::size_t i = 0; i < altName.size(); ++i)
    board.bytes[board_field::kAltName + 1 + i] = static_cast<std::uint8_t>(altName[i]);
  SetQwkConference(board, conference);
  SetQwkName(board, Text(qwkName));
  return board;
}

TEST(BoardSetUpTest, DefaultNames) {
  struct Case {
    const char* name;
    std::string altName;
    std::uint16_t index;
    const char* qwkName;
  };
  // A name made from the board's index is padded to at least three digits: 7 gives QWK007, while
  // 1234 keeps its four. The alternative name is trimmed first, so one of blanks counts as empty.
  const Case cases[] = {
      {"long alt name cut to ten", "Programming Languages", 3, "PROGRAMMIN"},
      {"alt name trimmed", "  chat  ", 3, "CHAT"},
      {"empty alt name", "", 7, "QWK007"},
      {"blank alt name", "   ", 0, "QWK000"},
      {"four digits never cut", "", 1234, "QWK1234"},
      {"largest board", "", 65535, "QWK65535"},
  };
  for (const Case& c : cases) {
    BoardRec board = BoardWith(c.altName, 0, "");
    SetQwkName(board, DefaultQwkName(board, c.index));
    EXPECT_EQ(QwkName(board).View(), c.qwkName) << c.name;
  }
}

TEST(BoardSetUpTest, WhichBoardsAreSetUpAgain) {
  struct Case {
    const char* name;
    std::uint16_t index;
    std::uint16_t conference;
    const char* qwkName;
    bool oldVersion;
    bool setUp;
  };
  // Conference zero marks a board as not set up, except on board zero, where it is a valid number.
  // There the empty name has to decide.
  const Case cases[] = {
      {"old version sets up every board", 5, 5, "KEEP", true, true},
      {"empty name", 5, 5, "", false, true},
      {"conference zero on a later board", 5, 0, "KEEP", false, true},
      {"board zero keeps its name", 0, 0, "MAIN", false, false},
      {"board zero without a name", 0, 0, "", false, true},
      {"set up before", 9, 9, "FILES", false, false},
  };
  for (const Case& c : cases) {
    const BoardRec board = BoardWith("x", c.conference, c.qwkName);
    EXPECT_EQ(NeedsSetUp(board, c.index, c.oldVersion), c.setUp) << c.name;
  }
}

TEST(GuardTest, ReportHasTheFixedForm) {
  // The code is padded to three decimal digits, segment and offset to four upper-case hexadecimal
  // digits each, so 0x34 shows as 0034.
  EXPECT_EQ(RuntimeErrorReport(5, {0x1A2B, 0x34}), "Runtime error 005 at 1A2B:0034.\r\n");
  EXPECT_EQ(RuntimeErrorReport(105, {0, 0xFFFF}), "Runtime error 105 at 0000:FFFF.\r\n");
  EXPECT_EQ(RuntimeErrorReport(162, {0xBEEF, 7}), "Runtime error 162 at BEEF:0007.\r\n");
}

TEST(GuardTest, EveryCallSiteHasItsOwnLocation) {
  // Both calls share a segment here, so the offset alone has to tell them apart.
  const GuardLocation first = LocationOf(CallSite::current());
  const GuardLocation second = LocationOf(CallSite::current());
  EXPECT_EQ(first.segment, second.segment);
  EXPECT_NE(first.offset, second.offset);
}

}  // namespace
}  // namespace qwk

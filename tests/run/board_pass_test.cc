// The board pass end to end: MBOARDS.DAT walked, each board asked for and
// written back in place; the file compared byte for byte.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "tests/harness/board_site.h"

namespace qwk::test {
namespace {

// Confirms, keeps the settings and says Y to the board question.
void StartBoardPass(Operator& op) {
  op.Press("(Y/N) ? ", "Y");
  AcceptSettings(op);
  op.Press(kUpdateBoardsPrompt, "Y");
}

std::string BoardPart(const std::string& screen) {
  const auto from = screen.find("Update QWK message board fields (Y/N) ? Y\n");
  if (from == std::string::npos) return screen;
  return screen.substr(from);
}

Bytes Concat(const std::vector<Bytes>& records, const Bytes& tail = {}) {
  Bytes file;
  for (const Bytes& record : records) file.insert(file.end(), record.begin(), record.end());
  file.insert(file.end(), tail.begin(), tail.end());
  return file;
}

TEST(BoardPassTest, OldVersionSetsUpEveryBoard) {
  BoardSite site;
  site.WriteStatus(MakeStatus("2.6E"));
  std::vector<Bytes> boards = {
      MakeBoard("\x03"
                "1General",
                "", 44, "OLDNAME", 1),
      MakeBoard("Programming\x03", "Programming Languages", 9, "", 2),
      MakeBoard("Chat \x03\x03"
                "Room",
                "  chat  ", 0, "X", 3),
  };
  site.WriteBoards(boards);
  Operator op(site.Options());
  op.Press("(Y/N) ? ", "Y");
  op.Answer("Board City, State []: ", "");
  op.Answer("BBS QWK Packet Filename ID (8 chars) []: ", "oldbbs");
  op.Answer("QWK Packet directory []: ", "");
  op.Answer("Maximum QWK messages total [2000]: ", "");
  op.Answer("Maximum QWK messages per section [2000]: ", "");
  op.Press(kUpdateBoardsPrompt, "Y");
  op.Answer("QWK Board Name (10 chars) [QWK000]: ", "");
  op.Answer("QWK Board Name (10 chars) [PROGRAMMIN]: ", "  my board name  ");
  op.Answer("QWK Board Name (10 chars) [CHAT]: ", "   ");
  EXPECT_EQ(op.Finish(), 0);
  EXPECT_EQ(BoardPart(op.Screen()),
            "Update QWK message board fields (Y/N) ? Y\n"
            "\n"
            "\n"
            "Initializing QWK Message Base Fields.\n"
            "Note: The QWK standard limits off-line board names to 10 characters.\n"
            "\n"
            "[> Reading C:\\BBS\\MBOARDS.DAT ...\n"
            "\n"
            "General #0\n"
            "QWK Board Name (10 chars) [QWK000]: \n"
            "\n"
            "Programming #1\n"
            "QWK Board Name (10 chars) [PROGRAMMIN]:   my board name  \n"
            "\n"
            "Chat Room #2\n"
            "QWK Board Name (10 chars) [CHAT]:    \n"
            "\n"
            "\n"
            "[> Writing STATUS.DAT configuration.\n"
            "\n"
            "Conversion completed.\n");
  std::vector<Bytes> expected = boards;
  PutWord(expected[0], at::kQwkConference, 0);
  PutText(expected[0], at::kQwkName, "QWK000");
  PutWord(expected[1], at::kQwkConference, 1);
  PutText(expected[1], at::kQwkName, "MY BOARD N");
  PutWord(expected[2], at::kQwkConference, 2);
  PutText(expected[2], at::kQwkName, "CHAT");
  EXPECT_EQ(site.Boards(), Concat(expected));
}

TEST(BoardPassTest, LaterPassKeepsBoardsSetUpBeforeBoardZeroToo) {
  BoardSite site;
  site.WriteStatus(MakeStatus("2.6F"));
  std::vector<Bytes> boards = {
      MakeBoard("Main", "Main board", 0, "LOBBY", 1),  // board 0, named by the operator
      MakeBoard("Files", "Files", 1, "DOWNLOADS", 2),  // set up before
      MakeBoard("New one", "", 0, "STALE", 3),         // conference 0: never set up
      MakeBoard("Unnamed", "Unnamed", 8, "", 4),       // no name yet
  };
  site.WriteBoards(boards);
  Operator op(site.Options());
  StartBoardPass(op);
  op.Answer("QWK Board Name (10 chars) [LOBBY]: ", "");
  op.Answer("QWK Board Name (10 chars) [DOWNLOADS]: ", "");
  op.Answer("QWK Board Name (10 chars) [QWK002]: ", "");
  op.Answer("QWK Board Name (10 chars) [UNNAMED]: ", "x");
  EXPECT_EQ(op.Finish(), 0);
  std::vector<Bytes> expected = boards;
  PutText(expected[2], at::kQwkName, "QWK002");
  PutWord(expected[2], at::kQwkConference, 2);
  // The default goes into the record first; the shorter answer over it.
  PutText(expected[3], at::kQwkName, "UNNAMED");
  PutText(expected[3], at::kQwkName, "X");
  PutWord(expected[3], at::kQwkConference, 3);
  EXPECT_EQ(site.Boards(), Concat(expected));
}

TEST(BoardPassTest, PartialRecordAtTheEndIsLeftAlone) {
  struct Case {
    const char* name;
    std::size_t records;
    std::size_t tail;
  };
  const Case cases[] = {
      {"empty file", 0, 0}, {"two records and 3 bytes", 2, 3}, {"504 bytes", 0, 504}};
  for (const Case& c : cases) {
    BoardSite site;
    site.WriteStatus(MakeStatus("2.6E"));
    std::vector<Bytes> boards;
    for (std::size_t i = 0; i < c.records; ++i)
      boards.push_back(MakeBoard("Board", "", 0, "", static_cast<std::uint32_t>(10 + i)));
    const Bytes tail(c.tail, 0x5A);
    site.WriteBoards(boards, tail);
    Operator op(site.Options());
    op.Press("(Y/N) ? ", "Y");
    AcceptSettings(op);
    op.Press(kUpdateBoardsPrompt, "Y");
    for (std::size_t i = 0; i < c.records; ++i) op.Answer(kBoardNamePrompt, "");
    EXPECT_EQ(op.Finish(), 0) << c.name;
    const std::string part = BoardPart(op.Screen());
    EXPECT_NE(part.find("[> Reading C:\\BBS\\MBOARDS.DAT ...\n\n"), std::string::npos) << c.name;
    EXPECT_NE(part.find("Conversion completed."), std::string::npos) << c.name;
    EXPECT_EQ(part.find("Board #" + std::to_string(c.records)), std::string::npos) << c.name;
    std::vector<Bytes> expected = boards;
    for (std::size_t i = 0; i < c.records; ++i) {
      PutWord(expected[i], at::kQwkConference, static_cast<std::uint16_t>(i));
      PutText(expected[i], at::kQwkName, "QWK00" + std::to_string(i));
    }
    EXPECT_EQ(site.Boards(), Concat(expected, tail)) << c.name;
  }
}

TEST(BoardPassTest, ShorterNameKeepsTheOldCharactersBehindItsLength) {
  BoardSite site;
  site.WriteStatus(MakeStatus("2.6F"));
  const Bytes board = MakeBoard("Main", "", 0, "LONGERNAME", 1);
  site.WriteBoards({board});
  Operator op(site.Options());
  StartBoardPass(op);
  op.Answer("QWK Board Name (10 chars) [LONGERNAME]: ", "ab");
  EXPECT_EQ(op.Finish(), 0);
  Bytes expected = board;
  PutText(expected, at::kQwkName, "AB");
  const Bytes after = site.Boards();
  EXPECT_EQ(after, expected);
  EXPECT_EQ(std::string(after.begin() + at::kQwkName + 3, after.begin() + at::kQwkName + 11),
            "NGERNAME");
}

TEST(BoardPassTest, LengthBytesPastTheRecordAreReadOnlyToItsEnd) {
  BoardSite site;
  site.WriteStatus(MakeStatus("2.6F"));
  // Board 0 keeps its name, whose length byte reaches 189 bytes past the end.
  Bytes first = MakeBoard("Title", "", 0, "NAME", 1);
  first[at::kQwkName] = 200;
  for (std::size_t i = at::kQwkName + 1; i < kBoardSize; ++i) first[i] = 'q';
  // Board 1 is set up from an AltName whose length byte reaches past the end.
  Bytes second = MakeBoard("Next", "", 0, "", 2);
  second[at::kAltName] = 255;
  for (std::size_t i = at::kAltName + 1; i < at::kQwkConference; ++i) second[i] = 'a';
  site.WriteBoards({first, second});
  Operator op(site.Options());
  StartBoardPass(op);
  op.Answer("QWK Board Name (10 chars) [qqqqqqqqqqq]: ", "");
  op.Answer("QWK Board Name (10 chars) [AAAAAAAAAA]: ", "");
  EXPECT_EQ(op.Finish(), 0);
  Bytes expected = second;
  PutWord(expected, at::kQwkConference, 1);
  PutText(expected, at::kQwkName, "AAAAAAAAAA");
  EXPECT_EQ(site.Boards(), Concat({first, expected}));
}

struct FailureCase {
  const char* name;
  int exitCode;
};

TEST(BoardPassTest, BoardFileThatCannotBeOpenedEndsWithTheReport) {
  const FailureCase cases[] = {
      {"missing file", 2}, {"missing directory", 3}, {"read-only file", 5}};
  for (const FailureCase& c : cases) {
    BoardSite site;
    Bytes status = MakeStatus("2.6E");
    if (c.exitCode == 3) PutText(status, at::kBoardFileDir, "C:\\NOWHERE\\");
    site.WriteStatus(status);
    const Bytes board = MakeBoard("Main", "", 0, "", 1);
    if (c.exitCode == 5) {
      site.WriteBoards({board});
      ASSERT_EQ(::chmod(site.BoardsPath().c_str(), 0444), 0);
    }
    Operator op(site.Options());
    StartBoardPass(op);
    EXPECT_EQ(op.Finish(), c.exitCode) << c.name;
    const std::string screen = op.Screen();
    char report[32];
    std::snprintf(report, sizeof report, "Runtime error %03d at ", c.exitCode);
    EXPECT_NE(screen.find(report), std::string::npos) << c.name << screen;
    EXPECT_EQ(screen.find("[> Writing STATUS.DAT"), std::string::npos) << c.name;
    EXPECT_EQ(site.Status(), status) << c.name;
    if (c.exitCode == 5) {
      EXPECT_EQ(site.Boards(), board) << c.name;
    }
  }
}

TEST(BoardPassTest, PathLongerThan79IsNeverCutAndOpened) {
  BoardSite site;
  // C:\ + 65 characters + "\" + "Mboards.Dat" = 80 characters; its first 79
  // name another file, which must stay untouched.
  const std::string dir(65, 'D');
  ASSERT_TRUE(MakeHostDirectory(site.Root() + "/" + dir));
  const Bytes decoy = MakeBoard("Decoy", "", 0, "", 9);
  ASSERT_TRUE(WriteFileBytes(site.Root() + "/" + dir + "/Mboards.Da", decoy));
  Bytes status = MakeStatus("2.6E");
  const std::string boardDir = "C:\\" + dir + "\\";
  PutText(status, at::kBoardFileDir, boardDir);
  ASSERT_EQ(boardDir.size() + std::string("Mboards.Dat").size(), 80u);
  site.WriteStatus(status);
  Operator op(site.Options());
  StartBoardPass(op);
  EXPECT_EQ(op.Finish(), 3);
  EXPECT_NE(op.Screen().find("Runtime error 003 at "), std::string::npos) << op.Screen();
  EXPECT_EQ(ReadFileBytes(site.Root() + "/" + dir + "/Mboards.Da"), decoy);
  EXPECT_EQ(site.Status(), status);
}

TEST(BoardPassTest, CtrlCInThePassKeepsTheBoardsBeforeAndTouchesTheRest) {
  BoardSite site;
  const Bytes status = MakeStatus("2.6E");
  site.WriteStatus(status);
  std::vector<Bytes> boards;
  for (std::uint32_t i = 0; i < 4; ++i) boards.push_back(MakeBoard("Board", "", 0, "", 20 + i));
  site.WriteBoards(boards);
  Operator op(site.Options());
  StartBoardPass(op);
  op.Answer("QWK Board Name (10 chars) [QWK000]: ", "first");
  op.Answer("QWK Board Name (10 chars) [QWK001]: ", "second");
  ASSERT_TRUE(op.WaitFor("QWK Board Name (10 chars) [QWK002]: "));
  op.Session().Type("thi\x03");
  EXPECT_EQ(op.Finish(), 255);
  EXPECT_NE(op.Screen().find("^C\n"), std::string::npos);
  std::vector<Bytes> expected = boards;
  PutWord(expected[0], at::kQwkConference, 0);
  PutText(expected[0], at::kQwkName, "QWK000");
  PutText(expected[0], at::kQwkName, "FIRST");
  PutWord(expected[1], at::kQwkConference, 1);
  PutText(expected[1], at::kQwkName, "SECOND");
  EXPECT_EQ(site.Boards(), Concat(expected));
  EXPECT_EQ(site.Status(), status);
}

// Another node cuts MBOARDS.DAT short while the operator is at a board's
// question: the write-back would make the file long again, with all-zero
// boards nobody made in between. The pass checks after a wait that the board
// is still in the file, and ends as a short read does, writing nothing.
TEST(BoardPassTest, ABoardCutFromTheFileDuringItsQuestionIsNotWrittenBack) {
  struct Case {
    const char* name;
    std::uint32_t askedBoard;
    off_t cutTo;
    bool written;  // the asked board still lies in the file
  };
  const Case cases[] = {
      {"to two boards at board 5", 5, 2 * kBoardSize, false},
      {"into board 5 itself", 5, 5 * kBoardSize + 200, false},
      {"behind board 3, asked at board 3", 3, 4 * kBoardSize, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardSite site;
    site.WriteStatus(MakeStatus("2.6F"));
    std::vector<Bytes> boards;
    for (std::uint32_t i = 0; i < 6; ++i) boards.push_back(MakeBoard("Board", "", 0, "", 40 + i));
    site.WriteBoards(boards);
    Operator op(site.Options());
    StartBoardPass(op);
    for (std::uint32_t i = 0; i < c.askedBoard; ++i) op.Answer(kBoardNamePrompt, "");
    ASSERT_TRUE(
        op.WaitFor(std::string(kBoardNamePrompt) + "QWK00" + std::to_string(c.askedBoard) + "]: "));
    ASSERT_EQ(::truncate(site.BoardsPath().c_str(), c.cutTo), 0);
    const Bytes cut = site.Boards();
    op.Session().Type("newname\r");
    // Either way the pass ends at a board no longer there: the asked one, or
    // the next, which can no longer be read.
    EXPECT_EQ(op.Finish(), 100) << op.Screen();
    EXPECT_TRUE(HasRuntimeErrorReport(op.Screen(), 100)) << op.Screen();
    Bytes expected = cut;
    if (c.written) {
      Bytes board(cut.begin() + c.askedBoard * kBoardSize,
                  cut.begin() + (c.askedBoard + 1) * kBoardSize);
      PutWord(board, at::kQwkConference, static_cast<std::uint16_t>(c.askedBoard));
      PutText(board, at::kQwkName, "NEWNAME");
      std::copy(board.begin(), board.end(), expected.begin() + c.askedBoard * kBoardSize);
    }
    EXPECT_EQ(site.Boards(), expected) << "no board made, none but the asked one written";
  }
}

// A file-size limit (ulimit -f) is a full disk to the run: the write past it
// fails with 101 and its board is put back, instead of the limit's signal
// ending the run with a board half written.
TEST(BoardPassTest, AFileSizeLimitIsAFailedWriteNotAnEnd) {
  BoardSite site;
  const Bytes status = MakeStatus("2.6E");
  site.WriteStatus(status);
  std::vector<Bytes> boards;
  for (std::uint32_t i = 0; i < 4; ++i) boards.push_back(MakeBoard("Board", "", 0, "", 60 + i));
  site.WriteBoards(boards);
  PtyOptions options = site.Options();
  // Board 2 ends at byte 1515: its write is cut at 1480.
  options.args = {"--fsize=1480"};
  for (std::string& word : CommandFor(options.program)) options.args.push_back(std::move(word));
  options.program = "/usr/bin/prlimit";
  Operator op(options);
  StartBoardPass(op);
  op.Answer(kBoardNamePrompt, "");
  op.Answer(kBoardNamePrompt, "");
  op.Answer(kBoardNamePrompt, "");
  EXPECT_EQ(op.Finish(), 101) << op.Screen();
  EXPECT_TRUE(HasRuntimeErrorReport(op.Screen(), 101)) << op.Screen();
  std::vector<Bytes> expected = boards;
  for (std::uint16_t i = 0; i < 2; ++i) {
    PutWord(expected[i], at::kQwkConference, i);
    PutText(expected[i], at::kQwkName, "QWK00" + std::to_string(i));
  }
  EXPECT_EQ(site.Boards(), Concat(expected));
  EXPECT_EQ(site.Status(), status);
}

// With every answer typed ahead the operator is never waited for, and a
// board costs its read and its write-back alone: no host call is added to
// look at the file between them.
TEST(BoardPassTest, AnswersTypedAheadCostNoCallBetweenReadAndWriteBack) {
  const std::string strace = "/usr/bin/strace";
  if (::access(strace.c_str(), X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  if (RunsUnderEmulator()) GTEST_SKIP() << kHostCallsUnderEmulator;
  constexpr std::uint32_t kCount = 20;
  BoardSite site;
  site.WriteStatus(MakeStatus("2.6F"));
  std::vector<Bytes> boards;
  for (std::uint32_t i = 0; i < kCount; ++i) boards.push_back(MakeBoard("Board", "", 0, "", i));
  site.WriteBoards(boards);
  TempDir traceDir;
  const std::string traceFile = traceDir / "trace";
  PtyOptions options = site.Options();
  options.program = strace;
  options.args = {"-f", "-qq", "-y", "-o", traceFile, QWKCONV_BINARY};
  options.env["ASAN_OPTIONS"] = "detect_leaks=0";
  PtySession session;
  ASSERT_TRUE(session.Start(options));
  // Y, the five settings kept, Y, and every board's Enter, before the run
  // reads its first key.
  session.Type("Y\r\r\r\r\rY" + std::string(kCount, '\r'));
  EXPECT_EQ(session.Wait(), 0) << session.Screen();
  std::istringstream trace(ReadFileText(traceFile));
  std::vector<std::string> calls;
  bool inPass = false;
  for (std::string line; std::getline(trace, line);) {
    const bool onBoards = line.find("MBOARDS.DAT>") != std::string::npos;
    if (line.starts_with("fsync(") || line.find(" fsync(") != std::string::npos) break;
    if (onBoards && line.find("pread64(") != std::string::npos) inPass = true;
    if (!inPass) continue;
    const std::size_t paren = line.find('(');
    std::string call = line.substr(0, paren);
    call = call.substr(call.rfind(' ') + 1);
    calls.push_back(call + (onBoards ? " boards" : ""));
  }
  // What follows the last write-back (the screen sent before the sync) is
  // no longer the boards'.
  while (!calls.empty() && calls.back() != "pwrite64 boards") calls.pop_back();
  std::vector<std::string> expected;
  for (std::uint32_t i = 0; i < kCount; ++i) {
    expected.push_back("pread64 boards");
    expected.push_back("pwrite64 boards");
  }
  EXPECT_EQ(calls, expected) << ReadFileText(traceFile);
}

TEST(BoardPassTest, BoardsBehindTheFirst65536AreLeftAsTheyAre) {
  BoardSite site;
  site.WriteStatus(MakeStatus("2.6E"));
  constexpr std::size_t kBoards = 65536 + 2;
  std::vector<Bytes> boards;
  boards.reserve(kBoards);
  for (std::size_t i = 0; i < kBoards; ++i) {
    boards.push_back(MakeBoard("B", "", 0, "", static_cast<std::uint32_t>(i)));
  }
  site.WriteBoards(boards);
  Operator op(site.Options());
  StartBoardPass(op);
  ASSERT_TRUE(op.WaitFor("QWK Board Name (10 chars) [QWK000]: "));
  // Every board answered by type-ahead, a block of keys at a time.
  const std::string block(1024, '\r');
  for (std::size_t typed = 0; typed < 65536; typed += block.size()) op.Session().Type(block);
  EXPECT_EQ(op.Session().Wait(300s), 0);
  const std::string screen = op.Screen();
  EXPECT_NE(screen.find("B #65535\nQWK Board Name (10 chars) [QWK65535]: \n\n"
                        "[> 2 boards behind board #65535 left as they were.\n"),
            std::string::npos)
      << screen.substr(screen.size() > 2000 ? screen.size() - 2000 : 0);
  EXPECT_EQ(screen.find("B #0\nQWK Board Name (10 chars) [QWK000]", screen.find("B #65535")),
            std::string::npos)
      << "the board number wrapped round";
  const Bytes after = site.Boards();
  ASSERT_EQ(after.size(), kBoards * kBoardSize);
  // The last visited board got its number; the two behind it are untouched.
  Bytes last = boards[65535];
  PutWord(last, at::kQwkConference, 65535);
  PutText(last, at::kQwkName, "QWK65535");
  EXPECT_TRUE(std::equal(last.begin(), last.end(), after.begin() + 65535 * kBoardSize));
  EXPECT_TRUE(
      std::equal(boards[65536].begin(), boards[65536].end(), after.begin() + 65536 * kBoardSize));
  EXPECT_TRUE(
      std::equal(boards[65537].begin(), boards[65537].end(), after.begin() + 65537 * kBoardSize));
}

}  // namespace
}  // namespace qwk::test

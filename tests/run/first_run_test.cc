// The first run on a board copied off a DOS machine: qwkconv in the board's
// directory with no drive table finds its drive from STATUS.DAT, names in any
// language, and the files compared byte for byte.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/harness/board_site.h"

namespace qwk::test {
namespace {

bool IsHostDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Canonical(const std::string& path) {
  return std::filesystem::canonical(path).string();
}

// qwkconv in a directory, no QWKCONV_DRIVES, standard error into a file when
// one is named.
PtyOptions QwkconvIn(const std::string& directory, const std::string& errors = "") {
  PtyOptions options;
  options.program = QWKCONV_BINARY;
  options.workingDirectory = directory;
  options.standardErrorFile = errors;
  return options;
}

// A host tree to copy a board into; the board's directory is a path below it.
class CopiedBoard {
 public:
  CopiedBoard(std::string_view boardDir, std::string_view boardFileDir, std::string_view version)
      : board_(dir_ / boardDir) {
    EXPECT_TRUE(MakeHostDirectory(board_));
    status_ = MakeStatus(version);
    PutText(status_, at::kBoardFileDir, boardFileDir);
    EXPECT_TRUE(WriteFileBytes(board_ + "/STATUS.DAT", status_));
    boards_ = {MakeBoard("General", "", 0, "")};
    EXPECT_TRUE(WriteFileBytes(board_ + "/MBOARDS.DAT", boards_[0]));
  }
  std::string Root() const { return Canonical(dir_.Path()); }
  std::string Board() const { return Canonical(board_); }
  const Bytes& Status() const { return status_; }
  const Bytes& Boards() const { return boards_[0]; }
  std::string ErrorFile() const { return dir_ / "stderr"; }
  std::string Errors() const {
    const Bytes bytes = ReadFileBytes(ErrorFile());
    return std::string(bytes.begin(), bytes.end());
  }
  // qwkconv in the board's directory, no QWKCONV_DRIVES, standard error apart.
  PtyOptions Options() const { return QwkconvIn(board_, ErrorFile()); }

 private:
  TempDir dir_;
  std::string board_;
  Bytes status_;
  std::vector<Bytes> boards_;
};

// Y, Enter at the city, the ID given, the directory answered, Enter at the
// limits, and the board question answered.
void Converse(Operator& op, std::string_view directory, bool boardPass) {
  op.Press("(Y/N) ? ", "Y");
  op.Answer("Board City, State [", "");
  op.Answer("BBS QWK Packet Filename ID (8 chars) [", "BOARD");
  op.Answer("QWK Packet directory [", directory);
  KeepLimits(op);
  op.Press("Update QWK message board fields (Y/N) ? ", boardPass ? "Y" : "N");
  if (boardPass) op.Answer("QWK Board Name (10 chars) [QWK000]: ", "");
}

std::string Notice(const std::string& root, std::string_view reason) {
  return "qwkconv: drive C: is " + root + " (" + std::string(reason) +
         "); set QWKCONV_DRIVES to choose\n";
}

TEST(FirstRunTest, TheDriveIsFoundFromTheBoardAndTheRunConvertsIt) {
  struct Case {
    const char* name;
    const char* boardDir;  // below the tree
    const char* boardFileDir;
    const char* root;  // below the tree: what drive C: is
    const char* stored;
  };
  const Case cases[] = {
      {"copied into srv/bbs", "srv/bbs", "C:\\BBS\\", "srv", "C:\\BBS\\QWK\\"},
      {"a DOSBox tree", "dos/BBS", "C:\\BBS\\", "dos", "C:\\BBS\\QWK\\"},
      {"a deeper tree", "home/op/ZELBOR/data", "C:\\ZELBOR\\DATA\\", "home/op",
       "C:\\ZELBOR\\DATA\\QWK\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopiedBoard board(c.boardDir, c.boardFileDir, "2.6E");
    Operator op(board.Options());
    Converse(op, "qwk", true);
    EXPECT_EQ(op.Finish(), 0) << op.Screen();
    EXPECT_EQ(board.Errors(),
              Notice(board.Root() + "/" + c.root,
                     std::string("STATUS.DAT places the boards in ") + c.boardFileDir));
    // The packet directory is made under the board, never at the host's root.
    EXPECT_TRUE(IsHostDirectory(board.Board() + "/QWK"));
    Bytes status = board.Status();
    status[at::kCityState] = 0;
    PutText(status, at::kQwkPacketId, "BOARD");
    PutText(status, at::kQwkPacketDir, c.stored);
    PutWord(status, at::kQwkMaxTotal, 2000);
    PutWord(status, at::kQwkMaxPerSection, 2000);
    PutText(status, at::kVersionTag, "2.6F");
    EXPECT_EQ(ReadFileBytes(board.Board() + "/STATUS.DAT"), status);
    Bytes boards = board.Boards();
    PutText(boards, at::kQwkName, "QWK000");
    EXPECT_EQ(ReadFileBytes(board.Board() + "/MBOARDS.DAT"), boards);
  }
}

TEST(FirstRunTest, NothingFoundIsTheWorkingDirectoryAndSaysWhy) {
  struct Case {
    const char* name;
    const char* boardFileDir;
    const char* reason;
  };
  const Case cases[] = {
      {"no board directory", "", "STATUS.DAT names no directory for the boards"},
      {"no drive", "BBS\\", "STATUS.DAT places the boards in BBS\\, on no drive"},
      {"leads nowhere", "C:\\GONE\\",
       "STATUS.DAT places the boards in C:\\GONE\\, which is found below no directory above "
       "this one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopiedBoard board("srv/bbs", c.boardFileDir, "2.6E");
    PtyOptions options = board.Options();
    options.standardErrorFile.clear();
    // Without a terminal the run ends at once, after the table's line.
    const ProcessResult result = RunWithoutTerminal(options);
    EXPECT_EQ(result.exitCode, 105);
    EXPECT_EQ(result.standardError,
              Notice(board.Board(), c.reason) +
                  "qwkconv: no terminal: it asks its questions on /dev/tty\n"
                  "qwkconv: the console failed: file not open for output (error 105); nothing "
                  "was written\n");
    EXPECT_EQ(ReadFileBytes(board.Board() + "/STATUS.DAT"), board.Status());
  }
  // No STATUS.DAT at all: drive C: is the directory, and the run says the file is not found.
  TempDir empty;
  const ProcessResult result = RunWithoutTerminal(QwkconvIn(empty.Path()));
  EXPECT_EQ(
      result.standardError.rfind(
          "qwkconv: drive C: is " + Canonical(empty.Path()) + " (there is no STATUS.DAT in ", 0),
      0u)
      << result.standardError;
}

// Boards laid out on the host as operators keep them: the run converts the
// board it stands in and no other, and says on its first screen which files
// those are before the operator agrees.
TEST(FirstRunTest, TheSearchFindsTheBoardYouStandIn) {
  struct Case {
    const char* name;
    const char* start;                // the directory qwkconv runs in
    const char* boardFileDir;         // its STATUS.DAT's
    std::vector<const char*> boards;  // directories holding an MBOARDS.DAT
    const char* root;                 // drive C:
    const char* converted;            // the MBOARDS.DAT rewritten, "" none
  };
  const Case cases[] = {
      {"its own tree without MBOARDS.DAT, another board beside it",
       "srv/t1/BBS",
       "C:\\BBS\\",
       {"srv/bbs"},
       "srv/t1",
       ""},
      {"a node directory", "srv/bbs/node1", "C:\\BBS\\", {"srv/bbs"}, "srv", "srv/bbs"},
      {"boards kept apart beside the board",
       "srv/bbs",
       "C:\\MSGS\\",
       {"srv/msgs"},
       "srv",
       "srv/msgs"},
      {"boards below the board",
       "srv/bbs",
       "C:\\BBS\\DATA\\",
       {"srv/bbs/data"},
       "srv",
       "srv/bbs/data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tree;
    const std::string top = Canonical(tree.Path());
    ASSERT_TRUE(MakeHostDirectory(top + "/" + c.start));
    Bytes status = MakeStatus("2.6E");
    PutText(status, at::kBoardFileDir, c.boardFileDir);
    ASSERT_TRUE(WriteFileBytes(top + "/" + c.start + "/STATUS.DAT", status));
    const Bytes board = MakeBoard("General", "", 0, "");
    for (const char* dir : c.boards) {
      ASSERT_TRUE(MakeHostDirectory(top + "/" + dir));
      ASSERT_TRUE(WriteFileBytes(top + "/" + dir + "/MBOARDS.DAT", board));
    }
    Operator op(QwkconvIn(top + "/" + c.start, top + "/stderr"));
    const std::string boardsLine =
        *c.converted == '\0' ? std::string("MBOARDS.DAT is not where STATUS.DAT places it")
                             : "MBOARDS.DAT " + top + "/" + c.converted + "/MBOARDS.DAT";
    ASSERT_TRUE(op.WaitFor("Drive C: is " + top + "/" + c.root +
                           " (found from STATUS.DAT; set QWKCONV_DRIVES to choose).\n"))
        << op.Screen();
    // Without boards in its own tree, the board question is answered N.
    Converse(op, "", *c.converted != '\0');
    EXPECT_EQ(op.Finish(), 0) << op.Screen();
    const std::string screen = op.Screen();
    // The two host files stand before the introduction.
    const std::size_t files = screen.find("STATUS.DAT " + top + "/" + c.start + "/STATUS.DAT");
    EXPECT_LT(files, screen.find("QWKCONV 1.0")) << screen;
    EXPECT_NE(screen.find(boardsLine), std::string::npos) << screen;
    Bytes converted = board;
    PutText(converted, at::kQwkName, "QWK000");
    for (const char* dir : c.boards) {
      EXPECT_EQ(ReadFileBytes(top + "/" + dir + "/MBOARDS.DAT"),
                std::string_view(dir) == c.converted ? converted : board)
          << dir;
    }
  }
}

// The host paths on the first screen are code-page-437 text, as data is: a
// character the code page has shows as itself, one it lacks as '?'.
TEST(FirstRunTest, TheFoundTablesPathsShowAsCodePageText) {
  TempDir tree;
  const std::string top = Canonical(tree.Path());
  // The euro sign has no code-page-437 form; above the drive's root it may stand.
  const std::string bbs = top + "/\xe2\x82\xacuro/\xc3\x84rger/BBS";
  ASSERT_TRUE(MakeHostDirectory(bbs));
  Bytes status = MakeStatus("2.6E");
  PutText(status, at::kBoardFileDir, "C:\\BBS\\");
  ASSERT_TRUE(WriteFileBytes(bbs + "/STATUS.DAT", status));
  ASSERT_TRUE(WriteFileBytes(bbs + "/MBOARDS.DAT", MakeBoard("General", "", 0, "")));
  Operator op(QwkconvIn(bbs, top + "/stderr"));
  const std::string shown = top + "/?uro/\xc3\x84rger";
  ASSERT_TRUE(op.WaitFor("Drive C: is " + shown + " (found from STATUS.DAT;")) << op.Screen();
  op.Press("(Y/N) ? ", "N");
  EXPECT_EQ(op.Finish(), 1);
  EXPECT_NE(op.Screen().find("STATUS.DAT " + shown + "/BBS/STATUS.DAT"), std::string::npos)
      << op.Screen();
}

TEST(FirstRunTest, ACopyBesideItsOriginalIsRefusedAndNothingIsWritten) {
  TempDir tree;
  const std::string top = Canonical(tree.Path());
  const Bytes status = MakeStatus("2.6E");
  const Bytes board = MakeBoard("General", "", 0, "");
  for (const char* dir : {"srv2/bbs", "srv2/bbs-copy"}) {
    ASSERT_TRUE(MakeHostDirectory(top + "/" + dir));
    ASSERT_TRUE(WriteFileBytes(top + "/" + dir + "/STATUS.DAT", status));
    ASSERT_TRUE(WriteFileBytes(top + "/" + dir + "/MBOARDS.DAT", board));
  }
  const ProcessResult result = RunWithoutTerminal(QwkconvIn(top + "/srv2/bbs-copy"));
  EXPECT_EQ(result.exitCode, 64);
  EXPECT_EQ(result.standardError,
            "qwkconv: STATUS.DAT places the boards in C:\\BBS\\, which is " + top +
                "/srv2/bbs, but this directory has its own MBOARDS.DAT; set QWKCONV_DRIVES to "
                "choose\n");
  EXPECT_EQ(result.standardOutput, "");
  for (const char* dir : {"srv2/bbs", "srv2/bbs-copy"}) {
    EXPECT_EQ(ReadFileBytes(top + "/" + dir + "/STATUS.DAT"), status) << dir;
    EXPECT_EQ(ReadFileBytes(top + "/" + dir + "/MBOARDS.DAT"), board) << dir;
  }
}

// A BoardFileDir that leads nowhere makes the board's directory drive C:, so
// Enter at every question makes nothing outside it.
TEST(FirstRunTest, ABoardPlaceThatLeadsNowhereKeepsEverythingInTheBoard) {
  TempDir tree;
  const std::string top = Canonical(tree.Path());
  const std::string bbs = top + "/copy/BBS";
  ASSERT_TRUE(MakeHostDirectory(bbs));
  Bytes status = MakeStatus("2.6F");
  PutText(status, at::kBoardFileDir, "C:\\HXPROBE9\\DATA\\");
  PutText(status, at::kQwkPacketDir, "C:\\HXPROBE9\\QWK\\");
  PutText(status, at::kQwkPacketId, "PROBE");
  ASSERT_TRUE(WriteFileBytes(bbs + "/STATUS.DAT", status));
  ASSERT_TRUE(WriteFileBytes(bbs + "/MBOARDS.DAT", MakeBoard("General", "", 0, "")));
  Operator op(QwkconvIn(bbs, top + "/stderr"));
  ASSERT_TRUE(op.WaitFor("Drive C: is " + bbs + " (found from STATUS.DAT;")) << op.Screen();
  Converse(op, "", false);
  EXPECT_EQ(op.Finish(), 0) << op.Screen();
  EXPECT_TRUE(IsHostDirectory(bbs + "/HXPROBE9/QWK"));
  std::vector<std::string> outside;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
    const std::string path = entry.path().string();
    if (!path.starts_with(bbs) && path != top + "/copy" && path != top + "/stderr")
      outside.push_back(path);
  }
  EXPECT_TRUE(outside.empty()) << outside.front();
}

TEST(FirstRunTest, AGivenTableIsUsedExactlyAsGiven) {
  CopiedBoard board("srv/bbs", "C:\\BBS\\", "2.6E");
  PtyOptions options = board.Options();
  // The board's directory as the root of C:, whatever STATUS.DAT says.
  options.env["QWKCONV_DRIVES"] = "C=" + board.Board();
  Operator op(options);
  Converse(op, "", false);
  EXPECT_EQ(op.Finish(), 0) << op.Screen();
  EXPECT_EQ(board.Errors(), "");
  // The first screen is the introduction alone.
  EXPECT_EQ(op.Screen().find("Drive C:"), std::string::npos) << op.Screen();
  EXPECT_EQ(op.Screen().find_first_not_of(" \n"), op.Screen().find("QWKCONV 1.0"));
  EXPECT_EQ(GetText(ReadFileBytes(board.Board() + "/STATUS.DAT"), at::kQwkPacketDir), "C:\\");
}

// The operator's own language in the host's names: the board is reached, "."
// and the empty answer name its directory, in its DOS form.
TEST(FirstRunTest, BoardsBelowNamesInAnyLanguageAreConverted) {
  struct Case {
    const char* name;
    const char* boardDir;
    const char* boardFileDir;  // code page 437
    const char* current;       // the DOS form of the board's directory
  };
  const Case cases[] = {
      {"M\xc3\xa1laga named in capitals", "M\xc3\xa1laga", "C:\\MALAGA\\", "C:\\MALAGA\\"},
      {"M\xc3\xa1laga named with its accent", "M\xc3\xa1laga", "C:\\M\xa0LAGA\\", "C:\\MALAGA\\"},
      {"\xc3\x84rger/BBS", "\xc3\x84rger/BBS", "C:\\\x8eRGER\\BBS\\", "C:\\\x8eRGER\\BBS\\"},
      // As a Mac writes it: a and the combining acute accent.
      {"decomposed M\xc3\xa1laga named in capitals", "Ma\xcc\x81laga", "C:\\MALAGA\\",
       "C:\\MALAGA\\"},
      {"decomposed M\xc3\xa1laga named with its accent", "Ma\xcc\x81laga", "C:\\M\xa0LAGA\\",
       "C:\\MALAGA\\"},
  };
  for (const Case& c : cases) {
    for (const char* answer : {".", ""}) {
      SCOPED_TRACE(std::string(c.name) + ", answer \"" + answer + "\"");
      CopiedBoard board(c.boardDir, c.boardFileDir, "2.6E");
      Operator op(board.Options());
      Converse(op, answer, true);
      EXPECT_EQ(op.Finish(), 0) << op.Screen();
      EXPECT_EQ(board.Errors().rfind("qwkconv: drive C: is " + board.Root() + " (", 0), 0u)
          << board.Errors();
      const Bytes status = ReadFileBytes(board.Board() + "/STATUS.DAT");
      EXPECT_EQ(GetText(status, at::kQwkPacketDir), c.current);
      EXPECT_EQ(GetText(status, at::kVersionTag), "2.6F");
      Bytes boards = board.Boards();
      PutText(boards, at::kQwkName, "QWK000");
      EXPECT_EQ(ReadFileBytes(board.Board() + "/MBOARDS.DAT"), boards);
    }
  }
}

TEST(FirstRunTest, APacketDirectoryTypedInUtf8IsMadeUnderThatName) {
  BoardSite site;
  site.WriteStatus(MakeStatus("2.6F"));
  Operator op(site.Options());
  op.Press("(Y/N) ? ", "Y");
  KeepCityAndId(op);
  op.Answer("QWK Packet directory [", "C:\\BBS\\CAF\xc3\x89");
  KeepLimits(op);
  op.Press("Update QWK message board fields (Y/N) ? ", "N");
  EXPECT_EQ(op.Finish(), 0) << op.Screen();
  EXPECT_TRUE(IsHostDirectory(site.Bbs() + "/CAF\xc3\x89"));
  EXPECT_EQ(GetText(site.Status(), at::kQwkPacketDir), "C:\\BBS\\CAF\x90\\");
}

TEST(FirstRunTest, AWorkingDirectoryBelowANameDosCannotHoldIsRefused) {
  struct Case {
    const char* name;
    const char* boardDir;
    bool given;  // QWKCONV_DRIVES=C=<tree>; else found from STATUS.DAT
  };
  const Case cases[] = {
      {"given table", "\xe6\x97\xa5\xe6\x9c\xac/BBS", true},
      {"found table", "BBS/\xe6\x97\xa5\xe6\x9c\xac", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopiedBoard board(c.boardDir, "C:\\BBS\\", "2.6E");
    if (!c.given) ::unlink((board.Board() + "/MBOARDS.DAT").c_str());
    PtyOptions options = board.Options();
    options.standardErrorFile.clear();
    if (c.given) options.env["QWKCONV_DRIVES"] = "C=" + board.Root();
    const ProcessResult result = RunWithoutTerminal(options);
    EXPECT_EQ(result.exitCode, 64);
    const std::string lastLine = result.standardError.substr(
        result.standardError.rfind('\n', result.standardError.size() - 2) + 1);
    EXPECT_NE(lastLine.find("cannot be named from DOS: \"\xe6\x97\xa5\xe6\x9c\xac\" has no "
                            "code-page-437 form"),
              std::string::npos)
        << result.standardError;
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(ReadFileBytes(board.Board() + "/STATUS.DAT"), board.Status());
  }
}

}  // namespace
}  // namespace qwk::test

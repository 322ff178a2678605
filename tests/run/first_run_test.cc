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
  PtyOptions Options() const {
    PtyOptions options;
    options.program = QWKCONV_BINARY;
    options.workingDirectory = board_;
    options.standardErrorFile = ErrorFile();
    return options;
  }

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

TEST(FirstRunTest, NothingFoundIsTheHostRootAndSaysWhy) {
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
              Notice("/", c.reason) + "qwkconv: no terminal: it asks its questions on /dev/tty\n");
    EXPECT_EQ(ReadFileBytes(board.Board() + "/STATUS.DAT"), board.Status());
  }
  // No STATUS.DAT at all: the table is C=/ and the run says the file is not found.
  TempDir empty;
  PtyOptions options;
  options.program = QWKCONV_BINARY;
  options.workingDirectory = empty.Path();
  const ProcessResult result = RunWithoutTerminal(options);
  EXPECT_EQ(result.standardError.rfind("qwkconv: drive C: is / (there is no STATUS.DAT in ", 0), 0u)
      << result.standardError;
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

// The drive table from QWKCONV_DRIVES and the start directory from the working directory.

#include "platform/drive_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/platform_fixture.h"

namespace qwk {
namespace {

using test::MakeHostDirectory;
using test::TempDir;
using test::WriteFileText;

std::string HostCwd() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// ---- The drive table -------------------------------------------------------

struct TableCase {
  const char* name;
  std::string entries;  // "@" stands for the scratch directory
  bool ok;
  std::string expected;  // "C=@/c;D=@/d" for a good table, a word of the message for a bad one
};

std::string Expand(std::string text, const std::string& root) {
  for (std::size_t at = text.find('@'); at != std::string::npos;
       at = text.find('@', at + root.size())) {
    text.replace(at, 1, root);
  }
  return text;
}

std::string Describe(const DriveTable& table) {
  std::string text;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!table.drives[drive].present) continue;
    if (!text.empty()) text += ';';
    text += static_cast<char>('A' + drive);
    text += '=' + table.drives[drive].hostRoot;
    if (!table.drives[drive].currentDir.empty()) text += "(" + table.drives[drive].currentDir + ")";
  }
  return text;
}

TEST(DriveTable, ParsesGoodTablesAndNamesTheFaultOfBadOnes) {
  TempDir scratch;
  ASSERT_TRUE(MakeHostDirectory(scratch / "c") && MakeHostDirectory(scratch / "d"));
  ASSERT_TRUE(WriteFileText(scratch / "file", "x"));
  ASSERT_EQ(::symlink((scratch / "d").c_str(), (scratch / "link").c_str()), 0);
  // The roots are compared with the host's working directory, so they are
  // kept as the host spells them, links resolved.
  char* real = ::realpath(scratch.Path().c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string root = real;
  std::free(real);

  const TableCase cases[] = {
      {"OneDrive", "C=@/c", true, "C=@/c"},
      {"LowerCaseLetter", "c=@/c", true, "C=@/c"},
      {"TwoDrivesTrailingSemicolon", "C=@/c;D=@/d;", true, "C=@/c;D=@/d"},
      {"EmptyEntriesIgnored", ";;D=@/d;;C=@/c", true, "C=@/c;D=@/d"},
      {"TrailingSlashAndDotsCanonical", "C=@/c/;D=@/c/../d/.", true, "C=@/c;D=@/d"},
      {"LinkResolved", "E=@/link", true, "E=@/d"},
      {"HostRoot", "C=/", true, "C=/"},
      {"SameRootTwice", "C=@/c;D=@/c", true, "C=@/c;D=@/c"},
      {"NoEquals", "C=@/c;D", false, "\"D\" has no '='"},
      {"NoLetter", "=@/c", false, "\"\" in the entry"},
      {"TwoLetters", "CD=@/c", false, "\"CD\" in the entry"},
      {"DigitForLetter", "1=@/c", false, "\"1\" in the entry"},
      {"LetterBeyondZ", "[=@/c", false, "not a drive letter"},
      {"LetterTwiceInTwoCases", "C=@/c;c=@/d", false, "drive C is given twice"},
      {"RelativePath", "C=bbs", false, "\"bbs\" of drive C is not an absolute path"},
      {"EmptyPath", "C=", false, "not an absolute path"},
      {"MissingDirectory", "C=@/missing", false, "of drive C is not an existing directory"},
      {"FileForDirectory", "D=@/file", false, "of drive D is not an existing directory"},
      {"OnlySemicolons", ";;", false, "names no drive"},
      {"Empty", "", false, "names no drive"},
      {"ControlBytesShownOnOneLine", "C\n\x1b[2J", false, "\"C\\x0A\\x1B[2J\" has no '='"},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    DriveTable table;
    std::string error;
    const bool ok = ParseDriveTable(Expand(c.entries, scratch.Path()), table, error);
    ASSERT_EQ(ok, c.ok) << error;
    if (ok) {
      EXPECT_EQ(Describe(table), Expand(c.expected, root));
    } else {
      EXPECT_NE(error.find(c.expected), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
  }
}

TEST(DriveTable, CurrentDriveIsCWhenPresentElseTheFirst) {
  TempDir scratch;
  DriveTable table;
  std::string error;
  ASSERT_TRUE(ParseDriveTable("E=/;D=" + scratch.Path(), table, error)) << error;
  EXPECT_EQ(table.currentDrive, 3);
  ASSERT_TRUE(ParseDriveTable("E=/;C=" + scratch.Path(), table, error)) << error;
  EXPECT_EQ(table.currentDrive, 2);
}

// ---- The start directory ---------------------------------------------------

struct StartCase {
  const char* name;
  std::vector<std::pair<int, std::string>> roots;
  std::string cwd;
  bool ok;
  std::string expected;  // the table afterwards, or a word of the message
  int currentDrive;
};

TEST(StartDirectory, TakesTheLongestRootOnComponentBoundaries) {
  const std::string deep = "/srv/" + std::string(60, 'a') + "/bcd";  // 64 characters below /srv
  const StartCase cases[] = {
      {"RestUpperCasedWithBackslashes",
       {{2, "/srv/bbs"}},
       "/srv/bbs/node1",
       true,
       "C=/srv/bbs(NODE1)",
       2},
      {"RootItself", {{2, "/srv/bbs"}}, "/srv/bbs", true, "C=/srv/bbs", 2},
      {"TrailingSlashOfCwd", {{2, "/srv/bbs"}}, "/srv/bbs/Node1/", true, "C=/srv/bbs(NODE1)", 2},
      {"HostRootDrive", {{2, "/"}}, "/srv/Bbs/node1", true, "C=/(SRV\\BBS\\NODE1)", 2},
      {"LongestPrefixWins",
       {{2, "/srv"}, {3, "/srv/bbs"}},
       "/srv/bbs/x",
       true,
       "C=/srv;D=/srv/bbs(X)",
       3},
      {"ComponentBoundary",
       {{2, "/srv/bbs"}, {3, "/srv"}},
       "/srv/bbs2",
       true,
       "C=/srv/bbs;D=/srv(BBS2)",
       3},
      {"OtherDrivesAtRoot",
       {{0, "/"}, {2, "/srv/bbs"}},
       "/srv/bbs/a/b",
       true,
       "A=/;C=/srv/bbs(A\\B)",
       2},
      {"SameRootFirstLetter", {{3, "/srv"}, {4, "/srv"}}, "/srv/x", true, "D=/srv(X);E=/srv", 3},
      {"SixtyThreeCharactersFit",
       {{2, "/srv"}},
       "/srv/" + std::string(63, 'a'),
       true,
       "C=/srv(" + std::string(63, 'A') + ")",
       2},
      {"NoDrive", {{2, "/srv/bbs"}}, "/srv/bbs2", false, "lies on no drive", 0},
      {"DeeperThanDos", {{2, "/srv"}}, deep, false, "more than 63 characters", 0},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    DriveTable table;
    for (const auto& [drive, root] : c.roots) table.drives[drive] = Drive{true, root, "OLD"};
    std::string error;
    const bool ok = SetStartDirectory(table, c.cwd, error);
    ASSERT_EQ(ok, c.ok) << error;
    if (ok) {
      EXPECT_EQ(Describe(table), c.expected);
      EXPECT_EQ(table.currentDrive, c.currentDrive);
    } else {
      EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
  }
}

// InitDrives reads the process's environment and working directory, so each
// case runs in a child process of its own.
class InitDrivesTest : public ::testing::Test {
 protected:
  TempDir scratch_;
};

// Run in a child process: starts in `directory` with QWKCONV_DRIVES unset
// (null) or set, and tells whether drive C over the host root is current with
// the working directory as its own, and no other drive exists.
bool StartsOnTheHostRoot(const std::string& directory, const char* variable) {
  if (variable == nullptr ? ::unsetenv("QWKCONV_DRIVES") != 0
                          : ::setenv("QWKCONV_DRIVES", variable, 1) != 0) {
    return false;
  }
  std::string error;
  std::string notice;
  if (::chdir(directory.c_str()) != 0 || !InitDrives(error, notice)) return false;
  std::string expected = HostCwd().substr(1);
  for (char& ch : expected) ch = ch == '/' ? '\\' : static_cast<char>(std::toupper(ch));
  Text current;
  Text other;
  return DosCurrentDrive() == 2 && Drives.drives[2].hostRoot == "/" &&
         DosCurrentDirectory(2, current) && current == expected && !DosCurrentDirectory(3, other);
}

TEST_F(InitDrivesTest, DefaultTableIsTheHostRootWithTheWorkingDirectoryCurrent) {
  ASSERT_TRUE(MakeHostDirectory(scratch_ / "Node1"));
  EXPECT_EXIT(std::exit(StartsOnTheHostRoot(scratch_ / "Node1", nullptr) ? 0 : 1),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::exit(StartsOnTheHostRoot(scratch_ / "Node1", "") ? 0 : 1),
              ::testing::ExitedWithCode(0), "");
}

TEST_F(InitDrivesTest, StartsInTheWorkingDirectoryOfTheTable) {
  ASSERT_TRUE(MakeHostDirectory(scratch_ / "bbs/node1"));
  const std::string table = "C=" + (scratch_ / "bbs") + ";D=" + scratch_.Path();
  EXPECT_EXIT(
      {
        ::setenv("QWKCONV_DRIVES", table.c_str(), 1);
        std::string error;
        std::string notice;
        Text directory;
        Text other;
        const bool ok = ::chdir((scratch_ / "bbs/node1").c_str()) == 0 &&
                        InitDrives(error, notice) && notice.empty() && DosCurrentDrive() == 2 &&
                        DosCurrentDirectory(2, directory) && directory == "NODE1" &&
                        DosCurrentDirectory(3, other) && other.Empty() &&
                        HostCwd() == Drives.drives[2].hostRoot + "/node1";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(InitDrivesTest, RefusesABadTableOrAWorkingDirectoryItCannotName) {
  ASSERT_TRUE(MakeHostDirectory(scratch_ / "bbs/node1") &&
              MakeHostDirectory(scratch_ / "bbs/NODE1"));
  ASSERT_TRUE(MakeHostDirectory(scratch_ / "other"));
  struct Case {
    const char* name;
    std::string table;
    std::string cwd;
    const char* message;
  } cases[] = {
      {"Malformed", "C:/srv", scratch_ / "bbs", "has no '='"},
      {"OnNoDrive", "C=" + (scratch_ / "other"), scratch_ / "bbs", "lies on no drive"},
      // node1 names itself NODE1 on DOS, which is its upper-case sibling.
      {"NameLeadsElsewhere", "C=" + (scratch_ / "bbs"), scratch_ / "bbs/node1",
       "NODE1 leads to another directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          ::setenv("QWKCONV_DRIVES", c.table.c_str(), 1);
          std::string error;
          std::string notice;
          if (::chdir(c.cwd.c_str()) != 0 || InitDrives(error, notice)) std::exit(1);
          std::fprintf(stderr, "%s\n", error.c_str());
          std::exit(error.find('\n') == std::string::npos ? 2 : 1);
        },
        ::testing::ExitedWithCode(2), c.message);
  }
}

}  // namespace
}  // namespace qwk

namespace qwk {
namespace {

// ---- The drive found from the board ----------------------------------------

// A STATUS.DAT of zeros whose BoardFileDir holds `boardFileDir`.
std::string StatusRecordWith(std::string_view boardFileDir, std::size_t size = kStatusRecordSize) {
  std::string record(size, '\0');
  if (size > kBoardFileDirOffset + boardFileDir.size()) {
    record[kBoardFileDirOffset] = static_cast<char>(boardFileDir.size());
    record.replace(kBoardFileDirOffset + 1, boardFileDir.size(), boardFileDir);
  }
  return record;
}

TEST(FindBoardDrive, PutsTheDriveWhereTheBoardsAre) {
  struct Case {
    const char* name;
    const char* boardFileDir;       // nullptr: no STATUS.DAT at all
    std::size_t size;               // of STATUS.DAT
    std::vector<const char*> dirs;  // made below the scratch directory
    const char* boards;             // where MBOARDS.DAT is put, or nullptr
    const char* start;              // the board's directory
    int drive;
    const char* root;  // "@" the scratch directory, "/" the host's root
    const char* reason;
  };
  const Case cases[] = {
      {"a board copied into srv/bbs",
       "C:\\BBS\\",
       kStatusRecordSize,
       {"srv/bbs"},
       "srv/bbs",
       "srv/bbs",
       2,
       "@/srv",
       "STATUS.DAT places the boards in C:\\BBS\\"},
      {"letter case of the host",
       "C:\\BBS\\",
       kStatusRecordSize,
       {"srv/Bbs"},
       "srv/Bbs",
       "srv/Bbs",
       2,
       "@/srv",
       "places the boards in C:\\BBS\\"},
      {"a deeper tree",
       "c:\\ZELBOR\\DATA\\",
       kStatusRecordSize,
       {"dos/zelbor/data"},
       "dos/zelbor/data",
       "dos/zelbor/data",
       2,
       "@/dos",
       "c:\\ZELBOR\\DATA\\"},
      {"another drive letter",
       "D:\\BBS\\",
       kStatusRecordSize,
       {"d/bbs"},
       "d/bbs",
       "d/bbs",
       3,
       "@/d",
       "D:\\BBS\\"},
      {"run in a node below the board",
       "C:\\BBS\\",
       kStatusRecordSize,
       {"srv/bbs/node1"},
       "srv/bbs",
       "srv/bbs/node1",
       2,
       "@/srv",
       "C:\\BBS\\"},
      {"a directory named like the board but without its boards",
       "C:\\BBS\\",
       kStatusRecordSize,
       {"srv/bbs/BBS"},
       "srv/bbs",
       "srv/bbs",
       2,
       "@/srv",
       "C:\\BBS\\"},
      {"MBOARDS.DAT not copied: the deepest directory that leads there",
       "C:\\BBS\\",
       kStatusRecordSize,
       {"srv/bbs"},
       nullptr,
       "srv/bbs",
       2,
       "@/srv",
       "holds no MBOARDS.DAT"},
      {"no STATUS.DAT",
       nullptr,
       0,
       {"srv/bbs"},
       "srv/bbs",
       "srv/bbs",
       2,
       "/",
       "there is no STATUS.DAT in "},
      {"STATUS.DAT short of a record",
       "C:\\BBS\\",
       kStatusRecordSize - 1,
       {"srv/bbs"},
       "srv/bbs",
       "srv/bbs",
       2,
       "/",
       "holds no whole record"},
      {"no board directory",
       "",
       kStatusRecordSize,
       {"srv/bbs"},
       "srv/bbs",
       "srv/bbs",
       2,
       "/",
       "names no directory"},
      {"a directory without a drive",
       "BBS\\",
       kStatusRecordSize,
       {"srv/bbs"},
       "srv/bbs",
       "srv/bbs",
       2,
       "/",
       "BBS\\, on no drive"},
      {"a directory that leads nowhere",
       "C:\\NOWHERE\\",
       kStatusRecordSize,
       {"srv/bbs"},
       "srv/bbs",
       "srv/bbs",
       2,
       "/",
       "found below no directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir scratch;
    const std::string root = std::filesystem::canonical(scratch.Path()).string();
    for (const char* dir : c.dirs) ASSERT_TRUE(MakeHostDirectory(root + "/" + dir));
    if (c.boardFileDir != nullptr) {
      ASSERT_TRUE(WriteFileText(root + "/" + c.start + "/Status.Dat",
                                StatusRecordWith(c.boardFileDir, c.size)));
    }
    if (c.boards != nullptr) {
      ASSERT_TRUE(WriteFileText(root + "/" + c.boards + "/MBOARDS.DAT", std::string(505, 'x')));
    }
    const FoundDrive found = FindBoardDrive(root + "/" + c.start);
    EXPECT_EQ(found.drive, c.drive);
    EXPECT_EQ(found.hostRoot, Expand(c.root, root));
    EXPECT_NE(found.reason.find(c.reason), std::string::npos) << found.reason;
  }
}

TEST_F(InitDrivesTest, FoundTableIsNamedOnceAndAGivenOneIsKeptAsGiven) {
  ASSERT_TRUE(MakeHostDirectory(scratch_ / "srv/bbs"));
  ASSERT_TRUE(WriteFileText(scratch_ / "srv/bbs/STATUS.DAT", StatusRecordWith("C:\\BBS\\")));
  ASSERT_TRUE(WriteFileText(scratch_ / "srv/bbs/MBOARDS.DAT", std::string(505, 'x')));
  const std::string srv = std::filesystem::canonical(scratch_ / "srv").string();
  EXPECT_EXIT(
      {
        ::unsetenv("QWKCONV_DRIVES");
        std::string error;
        std::string notice;
        Text directory;
        const bool ok = ::chdir((scratch_ / "srv/bbs").c_str()) == 0 && InitDrives(error, notice) &&
                        Drives.drives[2].hostRoot == srv && DosCurrentDirectory(2, directory) &&
                        directory == "BBS" &&
                        notice == "drive C: is " + srv +
                                      " (STATUS.DAT places the boards in C:\\BBS\\); set "
                                      "QWKCONV_DRIVES to choose";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  const std::string given = "C=" + (scratch_ / "srv/bbs");
  EXPECT_EXIT(
      {
        ::setenv("QWKCONV_DRIVES", given.c_str(), 1);
        std::string error;
        std::string notice;
        Text directory;
        const bool ok = ::chdir((scratch_ / "srv/bbs").c_str()) == 0 && InitDrives(error, notice) &&
                        notice.empty() && Drives.drives[2].hostRoot == srv + "/bbs" &&
                        DosCurrentDirectory(2, directory) && directory.Empty();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Between the drive's root and the working directory every name must have a
// code-page-437 form, or DOS could not name the directory it runs in.
TEST_F(InitDrivesTest, RefusesAWorkingDirectoryBelowANameDosCannotHold) {
  struct Case {
    const char* name;
    const char* below;
  } cases[] = {{"a character outside the code page", "\xe6\x97\xa5\xe6\x9c\xac/bbs"},
               {"bytes that are not UTF-8", "\xff\xfe/bbs"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(MakeHostDirectory(scratch_ / c.below));
    const std::string table = "C=" + scratch_.Path();
    EXPECT_EXIT(
        {
          ::setenv("QWKCONV_DRIVES", table.c_str(), 1);
          std::string error;
          std::string notice;
          if (::chdir((scratch_ / c.below).c_str()) != 0 || InitDrives(error, notice)) std::exit(1);
          std::fprintf(stderr, "%s\n", error.c_str());
          std::exit(error.find("has no code-page-437 form") != std::string::npos ? 2 : 1);
        },
        ::testing::ExitedWithCode(2), "cannot be named from DOS");
  }
}

}  // namespace
}  // namespace qwk

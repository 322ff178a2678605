#include "platform/drives.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/platform_fixture.h"

namespace qwk {
namespace {

using test::DriveTest;
using test::HostExists;
using test::MakeDirs;
using test::ScratchDir;
using test::WriteBytes;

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
  ScratchDir scratch;
  ASSERT_TRUE(MakeDirs(scratch / "c") && MakeDirs(scratch / "d"));
  ASSERT_TRUE(WriteBytes(scratch / "file", "x"));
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
  ScratchDir scratch;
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
  ScratchDir scratch_;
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
  if (::chdir(directory.c_str()) != 0 || !InitDrives(error)) return false;
  std::string expected = HostCwd().substr(1);
  for (char& ch : expected) ch = ch == '/' ? '\\' : static_cast<char>(std::toupper(ch));
  Text current;
  Text other;
  return DosCurrentDrive() == 2 && Drives.drives[2].hostRoot == "/" &&
         DosCurrentDirectory(2, current) && current == expected && !DosCurrentDirectory(3, other);
}

TEST_F(InitDrivesTest, DefaultTableIsTheHostRootWithTheWorkingDirectoryCurrent) {
  ASSERT_TRUE(MakeDirs(scratch_ / "Node1"));
  EXPECT_EXIT(std::exit(StartsOnTheHostRoot(scratch_ / "Node1", nullptr) ? 0 : 1),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::exit(StartsOnTheHostRoot(scratch_ / "Node1", "") ? 0 : 1),
              ::testing::ExitedWithCode(0), "");
}

TEST_F(InitDrivesTest, StartsInTheWorkingDirectoryOfTheTable) {
  ASSERT_TRUE(MakeDirs(scratch_ / "bbs/node1"));
  const std::string table = "C=" + (scratch_ / "bbs") + ";D=" + scratch_.Path();
  EXPECT_EXIT(
      {
        ::setenv("QWKCONV_DRIVES", table.c_str(), 1);
        std::string error;
        Text directory;
        Text other;
        const bool ok = ::chdir((scratch_ / "bbs/node1").c_str()) == 0 && InitDrives(error) &&
                        DosCurrentDrive() == 2 && DosCurrentDirectory(2, directory) &&
                        directory == "NODE1" && DosCurrentDirectory(3, other) && other.Empty() &&
                        HostCwd() == Drives.drives[2].hostRoot + "/node1";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(InitDrivesTest, RefusesABadTableOrAWorkingDirectoryItCannotName) {
  ASSERT_TRUE(MakeDirs(scratch_ / "bbs/node1") && MakeDirs(scratch_ / "bbs/NODE1"));
  ASSERT_TRUE(MakeDirs(scratch_ / "other"));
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
          if (::chdir(c.cwd.c_str()) != 0 || InitDrives(error)) std::exit(1);
          std::fprintf(stderr, "%s\n", error.c_str());
          std::exit(error.find('\n') == std::string::npos ? 2 : 1);
        },
        ::testing::ExitedWithCode(2), c.message);
  }
}

// ---- Canonical DOS paths ---------------------------------------------------

class PathTest : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    Drives.drives[2].currentDir = "BBS\\NODE1";
    ASSERT_TRUE(MakeDirs(scratch_ / "d"));
    Map(3, scratch_ / "d", "DATA");
  }
};

TEST_F(PathTest, CanonicalFormResolvesDotsAgainstEachDrive) {
  struct Case {
    const char* name;
    std::string_view path;
    int result;
    const char* canonical;
    int drive;
  } cases[] = {
      {"Relative", "Status.Dat", 0, "C:\\BBS\\NODE1\\Status.Dat", 2},
      {"AbsoluteOnCurrentDrive", "\\QWK", 0, "C:\\QWK", 2},
      {"ForwardSlashesSeparate", "c:/a/b", 0, "C:\\a\\b", 2},
      {"DotAndDotDot", "..\\.\\X\\..\\Y", 0, "C:\\BBS\\Y", 2},
      {"NeverAboveTheRoot", "..\\..\\..\\..\\X", 0, "C:\\X", 2},
      {"DotDotAtRootOfOtherDrive", "D:\\..\\..", 0, "D:\\", 3},
      {"OtherDriveRelative", "d:FILE", 0, "D:\\DATA\\FILE", 3},
      {"OtherDriveAlone", "D:", 0, "D:\\DATA", 3},
      {"Root", "C:\\", 0, "C:\\", 2},
      {"CurrentDriveRoot", "\\", 0, "C:\\", 2},
      {"NulEndsThePath", std::string_view("C:\\A\0\\B", 7), 0, "C:\\A", 2},
      {"TrailingBackslash", "C:\\A\\", 3, "", 0},
      {"DoubleBackslash", "C:\\A\\\\B", 3, "", 0},
      {"Empty", "", 3, "", 0},
      {"NulFirst", std::string_view("\0C:\\", 4), 3, "", 0},
      {"DriveNotInTable", "E:\\X", 3, "", 0},
      {"NotADriveLetter", "1:\\X", 15, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int drive = -1;
    std::string canonical;
    ASSERT_EQ(CanonicalDosPath(c.path, drive, canonical), c.result);
    if (c.result == 0) {
      EXPECT_EQ(canonical, c.canonical);
      EXPECT_EQ(drive, c.drive);
    }
  }
}

// ---- Finding host files ----------------------------------------------------

TEST_F(DriveTest, FindsEveryComponentWhateverItsCase) {
  ASSERT_TRUE(MakeDirs(OnC("Bbs/node1")) && MakeDirs(OnC("three")) && MakeDirs(OnC("one")));
  for (const char* name : {"STATUS.DAT", "status.dat", "Status.Dat"}) {
    ASSERT_TRUE(WriteBytes(OnC("three/") + name, name));
  }
  ASSERT_TRUE(WriteBytes(OnC("one/status.dat"), "one"));
  ASSERT_TRUE(WriteBytes(OnC("Bbs/node1/MBOARDS.DAT"), "boards"));
  struct Case {
    const char* name;
    std::string_view path;
    int result;
    std::string host;
  } cases[] = {
      {"ExactMatchPreferred", "C:\\THREE\\Status.Dat", 0, OnC("three/Status.Dat")},
      {"ExactUpperCase", "C:\\three\\STATUS.DAT", 0, OnC("three/STATUS.DAT")},
      {"FirstInByteOrderOtherwise", "C:\\three\\status.DAT", 0, OnC("three/STATUS.DAT")},
      {"OnlyMatch", "C:\\ONE\\STATUS.DAT", 0, OnC("one/status.dat")},
      {"DirectoriesToo", "c:\\bbs\\NODE1\\mboards.dat", 0, OnC("Bbs/node1/MBOARDS.DAT")},
      {"Directory", "C:\\BBS\\NODE1", 0, OnC("Bbs/node1")},
      {"Root", "C:\\", 0, scratch_ / "c"},
      {"MissingFileNamedAsGiven", "C:\\bbs\\New.Dat", 2, OnC("Bbs/New.Dat")},
      {"MissingDirectoryOnTheWay", "C:\\NOPE\\STATUS.DAT", 3, ""},
      {"FileOnTheWay", "C:\\ONE\\STATUS.DAT\\X", 3, ""},
      {"DriveNotInTable", "Q:\\STATUS.DAT", 3, ""},
      {"NulEndsThePath", std::string_view("C:\\ONE\\STATUS.DAT\0\\X", 20), 0,
       OnC("one/status.dat")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string host;
    ASSERT_EQ(ResolveHostPath(c.path, host), c.result);
    if (!c.host.empty()) {
      EXPECT_EQ(host, c.host);
    }
  }
}

TEST_F(DriveTest, DotDotNeverLeavesTheDrive) {
  ASSERT_TRUE(WriteBytes(scratch_ / "OUTSIDE.DAT", "not on any drive"));
  std::string host;
  EXPECT_EQ(ResolveHostPath("C:\\..\\OUTSIDE.DAT", host), 2);
  EXPECT_EQ(host, OnC("OUTSIDE.DAT"));
  std::uint16_t attributes = 0;
  EXPECT_EQ(DosGetAttributes("..\\..\\OUTSIDE.DAT", attributes), 2);
}

TEST_F(DriveTest, BrokenLinkOnTheWayIsAMissingDirectory) {
  ASSERT_EQ(::symlink((scratch_ / "gone").c_str(), OnC("LINK").c_str()), 0);
  std::string host;
  EXPECT_EQ(ResolveHostPath("C:\\LINK\\STATUS.DAT", host), 3);
  EXPECT_EQ(ResolveHostPath("C:\\LINK", host), 0);  // the name is there, though it leads nowhere
  std::uint16_t attributes = 0;
  EXPECT_EQ(DosGetAttributes("C:\\LINK", attributes), 2);
}

// ---- Drives and current directories ------------------------------------------

TEST_F(DriveTest, SelectAndReportOnlyDrivesInTheTable) {
  ASSERT_TRUE(MakeDirs(scratch_ / "d"));
  Map(3, scratch_ / "d", "WORK");
  Text directory = "unchanged";
  EXPECT_FALSE(DosSelectDrive(4));
  EXPECT_FALSE(DosSelectDrive(-1));
  EXPECT_FALSE(DosSelectDrive(kDriveCount));
  EXPECT_FALSE(DosCurrentDirectory(4, directory));
  EXPECT_FALSE(DosCurrentDirectory(kDriveCount, directory));
  EXPECT_EQ(directory.View(), "unchanged");
  EXPECT_EQ(DosCurrentDrive(), 2);

  ASSERT_TRUE(DosSelectDrive(3));
  EXPECT_EQ(DosCurrentDrive(), 3);
  ASSERT_TRUE(DosCurrentDirectory(3, directory));
  EXPECT_EQ(directory.View(), "WORK");
  ASSERT_TRUE(DosCurrentDirectory(2, directory));
  EXPECT_TRUE(directory.Empty());
}

TEST_F(DriveTest, ChangeDirectoryKeepsEachDrivesOwnDirectory) {
  ASSERT_TRUE(MakeDirs(OnC("Bbs/Node1")) && MakeDirs(scratch_ / "d/data"));
  ASSERT_TRUE(WriteBytes(OnC("Bbs/STATUS.DAT"), "x"));
  Map(3, scratch_ / "d");
  const std::string longName(63, 'L');
  ASSERT_TRUE(MakeDirs(OnC(longName)) && MakeDirs(OnC(longName.substr(1) + "/M")));

  const std::string longPath = "C:\\" + longName;
  const std::string deepPath = "C:\\" + longName.substr(1) + "\\M";  // 64 characters
  struct Step {
    const char* name;
    std::string_view path;
    int result;
    std::string dirC;
    std::string dirD;
  } steps[] = {
      {"RelativeStoredUpperCase", "bbs", 0, "BBS", ""},
      {"RelativeAgain", "node1", 0, "BBS\\NODE1", ""},
      {"DotDot", "..", 0, "BBS", ""},
      {"OtherDriveChangedNotSelected", "d:\\Data", 0, "BBS", "DATA"},
      {"OtherDriveRelativeToItsOwn", "D:..", 0, "BBS", ""},
      {"MissingDirectory", "C:\\NOPE", 3, "BBS", ""},
      {"AFileIsNoDirectory", "STATUS.DAT", 3, "BBS", ""},
      {"DriveNotInTable", "E:\\", 3, "BBS", ""},
      {"TrailingBackslash", "C:\\BBS\\NODE1\\", 3, "BBS", ""},
      {"Empty", "", 3, "BBS", ""},
      {"SixtyThreeCharacters", longPath, 0, longName, ""},
      {"DeeperThanDos", deepPath, 3, longName, ""},
      {"Root", "C:\\", 0, "", ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(DosChangeDirectory(s.path), s.result);
    EXPECT_EQ(Drives.drives[2].currentDir, s.dirC);
    EXPECT_EQ(Drives.drives[3].currentDir, s.dirD);
    EXPECT_EQ(DosCurrentDrive(), 2);
  }
}

TEST_F(DriveTest, MakeDirectoryCreatesTheNameAsGivenOnce) {
  ASSERT_TRUE(MakeDirs(OnC("bbs")) && MakeDirs(OnC("qwk")));
  ASSERT_TRUE(WriteBytes(OnC("bbs/FILE"), "x"));
  Drives.drives[2].currentDir = "BBS";
  struct Case {
    const char* name;
    std::string_view path;
    int result;
    const char* made;  // host path below C's root that must exist afterwards
  } cases[] = {
      {"Absolute", "C:\\BBS\\QWK", 0, "bbs/QWK"},
      {"Relative", "NEW", 0, "bbs/NEW"},
      {"ParentUpThenDown", "..\\TOP", 0, "TOP"},
      {"ExistsInAnotherCase", "C:\\QWK", 5, "qwk"},
      {"ExistsAsAFile", "file", 5, "bbs/FILE"},
      {"MadeBeforeInAnotherCase", "c:\\bbs\\qwk", 5, "bbs/QWK"},
      {"Root", "C:\\", 5, ""},
      {"ParentMissing", "C:\\NOPE\\QWK", 3, ""},
      {"ParentIsAFile", "C:\\BBS\\FILE\\QWK", 3, ""},
      {"TrailingBackslash", "C:\\BBS\\QWK2\\", 3, ""},
      {"DriveNotInTable", "E:\\QWK", 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DosMakeDirectory(c.path), c.result);
    if (*c.made != '\0') {
      EXPECT_TRUE(HostExists(OnC(c.made)));
    }
  }
  EXPECT_FALSE(HostExists(OnC("bbs/qwk")));
  EXPECT_FALSE(HostExists(OnC("NOPE")));
  EXPECT_FALSE(HostExists(OnC("bbs/QWK2")));
  EXPECT_TRUE(Drives.drives[2].currentDir == "BBS");
}

TEST_F(DriveTest, MakeDirectoryRefusesWhatCouldNeverBeEntered) {
  const std::string fits(63, 'A');
  EXPECT_EQ(DosMakeDirectory("C:\\" + fits), 0);
  EXPECT_TRUE(HostExists(OnC(fits)));
  EXPECT_EQ(DosMakeDirectory("C:\\" + fits + "B"), 3);
  EXPECT_FALSE(HostExists(OnC(fits + "B")));
  EXPECT_EQ(DosMakeDirectory("C:\\" + fits.substr(2) + "\\B"), 3);
}

// ---- Attributes --------------------------------------------------------------

TEST_F(DriveTest, AttributesOfFilesDirectoriesAndDevices) {
  ASSERT_TRUE(MakeDirs(OnC("dir")));
  const struct {
    const char* name;
    ::mode_t mode;
  } files[] = {{"plain", 0644},      {"readonly", 0444}, {"execonly", 0555},
               {"ownerwrite", 0200}, {"nothing", 0000},  {"otherwrite", 0442}};
  for (const auto& f : files) {
    ASSERT_TRUE(WriteBytes(OnC(f.name), "x"));
    ASSERT_EQ(::chmod(OnC(f.name).c_str(), f.mode), 0);
  }
  ASSERT_EQ(::mkfifo(OnC("pipe").c_str(), 0644), 0);
  Map(3, "/dev");

  struct Case {
    const char* name;
    const char* path;
    int result;
    std::uint16_t attributes;
  } cases[] = {
      {"Directory", "C:\\DIR", 0, kAttrDirectory},
      {"Root", "C:\\", 0, kAttrDirectory},
      {"PlainFile", "C:\\PLAIN", 0, 0},
      // The tests run as the superuser, who may write anything; the mode
      // bits still make these read-only.
      {"NoWriteBit", "C:\\READONLY", 0, kAttrReadOnly},
      {"NoWriteBitExecutable", "C:\\EXECONLY", 0, kAttrReadOnly},
      {"NoBitsAtAll", "C:\\NOTHING", 0, kAttrReadOnly},
      {"OwnerWriteOnly", "C:\\OWNERWRITE", 0, 0},
      {"OthersWriteOnly", "C:\\OTHERWRITE", 0, 0},
      {"PipeIsAFile", "C:\\PIPE", 0, 0},
      {"DeviceIsAFile", "D:\\NULL", 0, 0},
      {"MissingFile", "C:\\MISSING", 2, 0},
      {"MissingDirectory", "C:\\MISSING\\FILE", 3, 0},
      {"DriveNotInTable", "E:\\FILE", 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint16_t attributes = 0xFFFF;
    ASSERT_EQ(DosGetAttributes(c.path, attributes), c.result);
    if (c.result == 0) {
      EXPECT_EQ(attributes, c.attributes);
    }
  }
}

TEST_F(DriveTest, FileThisProcessMayNotWriteIsReadOnly) {
  // The group may write it, its owner and everyone else may not. The check
  // runs in a child that is not the superuser, since the superuser may write
  // every file with a write bit.
  ASSERT_TRUE(WriteBytes(OnC("theirs"), "x"));
  ASSERT_EQ(::chmod(OnC("theirs").c_str(), 0464), 0);
  ASSERT_EQ(::chmod(scratch_.Path().c_str(), 0755), 0);
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::exit(3);
        std::uint16_t attributes = 0;
        const int result = DosGetAttributes("C:\\THEIRS", attributes);
        std::exit(result == 0 && attributes == kAttrReadOnly ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qwk

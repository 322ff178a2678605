// The drive table from QWKCONV_DRIVES and the start directory from the working directory.

#include "platform/drive_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host_entry.h"
#include "tests/platform/platform_fixture.h"

namespace qwk {
namespace {

using test::MakeHostDirectory;
using test::TempDir;
using test::WriteFileText;

// ---- The drive table -------------------------------------------------------

struct TableCase {
  const char* name;
  std::string entries;  // "@" stands for the scratch directory
  bool ok;
  std::string expected;  // "C=@/c;D=@/d" for a good table, a word of the message for a bad one
};

// The search resumes just behind the inserted root, so an '@' inside the root itself is not
// expanded again and the loop ends. With the root /tmp/x, "C=@/c;D=@/d" becomes
// "C=/tmp/x/c;D=/tmp/x/d".
std::string Expand(std::string text, const std::string& root) {
  for (std::size_t at = text.find('@'); at != std::string::npos;
       at = text.find('@', at + root.size())) {
    text.replace(at, 1, root);
  }
  return text;
}

// Writes the present drives in letter order, whatever order the entries came in, so
// ";;D=@/d;;C=@/c" reads back with C first. A current directory follows in parentheses only when
// it is not empty. The current drive is not part of the text, so tests that care about it compare
// it separately.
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

// Runs one list of entries through the parser under several start directories and two spellings of
// the scratch directory. A good table is compared as a whole through Describe, a bad one by a
// piece of its message.
TEST(DriveTable, ParsesGoodTablesAndNamesTheFaultOfBadOnes) {
  TempDir scratch;
  ASSERT_TRUE(MakeHostDirectory(scratch / "c") && MakeHostDirectory(scratch / "d"));
  ASSERT_TRUE(WriteFileText(scratch / "file", "x"));
  // The link gives LinkResolved something to follow: E is entered as @/link and must be stored as
  // @/d.
  ASSERT_EQ(::symlink((scratch / "d").c_str(), (scratch / "link").c_str()), 0);
  // The roots are compared with the host's working directory, so they are
  // kept as the host spells them, links resolved.
  char* real = ::realpath(scratch.Path().c_str(), nullptr);
  // With a null second argument realpath allocates the result, so it is copied into a string and
  // then freed.
  ASSERT_NE(real, nullptr);
  const std::string root = real;
  std::free(real);

  // Some rows sit on an edge. '[' is the character right after 'Z', so it catches a letter range
  // that is one too wide. "@/c/no" is the beginning of the existing "@/c/node", so it catches a
  // comparison of text that ignores where a name ends. Two letters may share one root, but one
  // letter may not appear twice, even in different case.
  const TableCase cases[] = {
      {"OneDrive", "C=@/c", true, "C=@/c"},
      {"LowerCaseLetter", "c=@/c", true, "C=@/c"},
      {"TwoDrivesTrailingSemicolon", "C=@/c;D=@/d;", true, "C=@/c;D=@/d"},
      {"EmptyEntriesIgnored", ";;D=@/d;;C=@/c", true, "C=@/c;D=@/d"},
      {"TrailingSlashAndDotsCanonical", "C=@/c/;D=@/c/../d/.", true, "C=@/c;D=@/d"},
      {"LinkResolved", "E=@/link", true, "E=@/d"},
      {"DoubleSlashCanonical", "C=@//c", true, "C=@/c"},
      {"DotDotBackUp", "C=@/c/node/..", true, "C=@/c"},
      {"PrefixOfANameIsNoDirectory", "C=@/c/no", false, "of drive C is not an existing directory"},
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
  // Each table read alone, and read knowing the canonical start directory,
  // which a root spelt as the start or a directory above it is taken as
  // without a look-up: either way the same table or the same fault. The
  // entries name the scratch directory as given and as the host spells it.
  ASSERT_TRUE(MakeHostDirectory(scratch / "c/node"));
  // The empty start is the plain reading. The other three put the start below, at and above the
  // root @/c, so the short cut is taken for some roots and not for others.
  for (const std::string& start : {std::string(), root + "/c/node", root + "/c", root}) {
    for (const std::string& spelt : {scratch.Path(), root}) {
      for (const TableCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + start + " as " + spelt);
        // Table and message are new for each row, so nothing from an earlier row can make a later
        // one pass.
        DriveTable table;
        std::string error;
        // The entries are expanded with the spelling under test, but the expected table below with
        // the canonical root, because stored roots are canonical however they were given.
        const bool ok = ParseDriveTable(Expand(c.entries, spelt), table, error, start);
        ASSERT_EQ(ok, c.ok) << error;
        if (ok) {
          EXPECT_EQ(Describe(table), Expand(c.expected, root));
        } else {
          EXPECT_NE(error.find(c.expected), std::string::npos) << error;
          // The message must stay on one line even when the entry holds a line feed, which the
          // last row expects to see written as \x0A.
          EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
      }
    }
  }
}

// Drives are numbered from A as 0. Without a C the lowest letter wins, not the entry written
// first: "E=/;D=..." gives 3, which is D. Once C is there it is chosen, giving 2, though E is
// again written first.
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
  // Pairs of drive number and host root, put straight into the table without the parser, so these
  // roots need not exist on the host.
  std::vector<std::pair<int, std::string>> roots;
  std::string cwd;
  bool ok;
  std::string expected;  // the table afterwards, or a word of the message
  // Compared only when ok is true; the 0 in the failing rows is a filler.
  int currentDrive;
};

TEST(StartDirectory, TakesTheLongestRootOnComponentBoundaries) {
  // 60 letters, a separator and 3 letters make 64, one more than the 63 that
  // SixtyThreeCharactersFit shows to be accepted.
  const std::string deep = "/srv/" + std::string(60, 'a') + "/bcd";  // 64 characters below /srv
  // ComponentBoundary is the row to keep in mind: "/srv/bbs2" begins with the text "/srv/bbs", but
  // the next character is no slash, so C does not match and D at /srv takes it with BBS2. When two
  // drives share a root, the lower letter wins.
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
    // Every mapped drive begins with the current directory OLD. No expected table shows it, so a
    // successful call must also reset the drives it does not choose.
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

// The working directory as the host spells it, a short one and one longer
// than the first buffer it is read into.
TEST(StartDirectory, TheWorkingDirectoryIsReadWhateverItsLength) {
  TempDir scratch;
  // The host reports its working directory with links resolved, so the expected path must be
  // resolved as well to compare equal.
  char* real = ::realpath(scratch.Path().c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string root = real;
  std::free(real);
  // Adds 402 characters to the root in two names of 200, because common host file systems limit a
  // single name to 255 bytes.
  const std::string deep = root + "/" + std::string(200, 'a') + "/" + std::string(200, 'b');
  ASSERT_TRUE(MakeHostDirectory(deep));
  const std::filesystem::path before = std::filesystem::current_path();
  for (const std::string& directory : {root, deep}) {
    SCOPED_TRACE(directory.size());
    ASSERT_EQ(::chdir(directory.c_str()), 0);
    std::string path;
    std::string reason;
    EXPECT_TRUE(HostWorkingDirectory(path, reason)) << reason;
    EXPECT_EQ(path, directory);
  }
  // The working directory belongs to the whole process, so it is put back for the tests that
  // follow.
  std::filesystem::current_path(before);
}

// ---- Where components lead -------------------------------------------------

TEST(LeadsOfComponents, AnswersForTheStartAndEveryDirectoryAbove) {
  TempDir scratch;
  // The expected candidates are built from this text, so it is made canonical first.
  const std::string root = std::filesystem::canonical(scratch.Path()).string();
  ASSERT_TRUE(MakeHostDirectory(root + "/srv/bbs/node1") && MakeHostDirectory(root + "/srv/Msgs"));
  ASSERT_TRUE(WriteFileText(root + "/srv/Msgs/mboards.dat", "x"));
  // A directory bearing the name of the wanted file, placed in the start directory for the last
  // check below.
  ASSERT_TRUE(MakeHostDirectory(root + "/srv/bbs/node1/MBOARDS.DAT"));

  const std::vector<ComponentLead> bbs =
      LeadsOfComponents(root + "/srv/bbs/node1", "BBS", "MBOARDS.DAT");
  // The entries run from the start upwards, one per parent, ending at "/". The size is checked
  // before the fixed indexes are used.
  ASSERT_GE(bbs.size(), 4u);
  EXPECT_EQ(bbs[0].candidate, root + "/srv/bbs/node1");
  EXPECT_FALSE(bbs[0].leads);
  EXPECT_EQ(bbs[1].candidate, root + "/srv/bbs");
  EXPECT_FALSE(bbs[1].leads);
  EXPECT_EQ(bbs[2].candidate, root + "/srv");
  // Only /srv holds an entry matching BBS. The directory it leads to, /srv/bbs, is the parent of
  // the start, hence atOrAboveStart; it holds no MBOARDS.DAT, hence the empty file.
  EXPECT_TRUE(bbs[2].leads);
  EXPECT_EQ(bbs[2].directory, root + "/srv/bbs");
  EXPECT_TRUE(bbs[2].atOrAboveStart);
  EXPECT_EQ(bbs[2].file, "");
  EXPECT_EQ(bbs.back().candidate, "/");

  // Found whatever the letter case; a directory of the file's name is no file.
  const std::vector<ComponentLead> msgs =
      LeadsOfComponents(root + "/srv/bbs/node1", "MSGS", "MBOARDS.DAT");
  EXPECT_TRUE(msgs[2].leads);
  // /srv/Msgs lies beside the path to the start, not on it.
  EXPECT_FALSE(msgs[2].atOrAboveStart);
  EXPECT_EQ(msgs[2].file, root + "/srv/Msgs/mboards.dat");
  const std::vector<ComponentLead> none =
      LeadsOfComponents(root + "/srv/bbs/node1", "", "MBOARDS.DAT");
  // An empty component leads to the candidate itself, here the start directory. Its MBOARDS.DAT is
  // a directory, so no file is reported.
  EXPECT_TRUE(none[0].leads && none[0].atOrAboveStart);
  EXPECT_EQ(none[0].file, "");
}

}  // namespace
}  // namespace qwk

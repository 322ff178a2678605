/*
 * Checks how DOS paths are turned into canonical names and then into host paths, and how the
 * drive, directory and attribute calls answer on top of that. The calls share the global Drives
 * table, in which C is index 2 and lies on the directory "c" of the scratch directory; tests add D
 * with Map. Results are DOS error codes: 0 for success, 2 for a missing file, 3 for a bad path, 5
 * for a refused creation and 15 for a bad drive. Two tables, for changing and for making
 * directories, are sequences whose rows build on what earlier rows left behind.
 */
#include "platform/drives.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/platform/platform_fixture.h"

namespace qwk {
namespace {

using test::DriveTest;
using test::FileExistsOnHost;
using test::MakeHostDirectory;
using test::WriteFileText;

// ---- Canonical DOS paths ---------------------------------------------------

class PathTest : public DriveTest {
 protected:
  // Gives C and D different current directories, so that a relative path shows which drive it was
  // resolved against.
  void SetUp() override {
    DriveTest::SetUp();
    Drives.drives[2].currentDir = "BBS\\NODE1";
    ASSERT_TRUE(MakeHostDirectory(scratch_ / "d"));
    Map(3, scratch_ / "d", "DATA");
  }
};

// Dots are worked off from left to right. From BBS\NODE1, "..\.\X\..\Y" goes to BBS, stays there,
// enters X, returns to BBS and ends at BBS\Y. The drive letter comes out as a capital, while the
// names keep the case they were given in.
TEST_F(PathTest, CanonicalFormResolvesDotsAgainstEachDrive) {
  struct Case {
    const char* name;
    // A string_view with an explicit length, because two rows hold a NUL that would cut a plain
    // literal short: "C:\A", NUL, "\B" is 7 characters. The path ends at the NUL, so one in first
    // place equals an empty path.
    std::string_view path;
    // A letter that is missing from the table gives 3, but a character that is no drive letter at
    // all gives 15.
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
    // -1 is no drive, so the comparison below holds only if the call really stored one.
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
  // The host names mix capitals and small letters, so the paths below can be found only by a
  // search that ignores case in directories as well as in the last name.
  ASSERT_TRUE(MakeHostDirectory(OnC("Bbs/node1")) && MakeHostDirectory(OnC("three")) &&
              MakeHostDirectory(OnC("one")));
  // Three names that differ only in case, in one directory. An exact match wins; otherwise the
  // first in byte order does, and capitals sort before small letters. "status.DAT" matches none
  // exactly and so finds STATUS.DAT.
  for (const char* name : {"STATUS.DAT", "status.dat", "Status.Dat"}) {
    ASSERT_TRUE(WriteFileText(OnC("three/") + name, name));
  }
  ASSERT_TRUE(WriteFileText(OnC("one/status.dat"), "one"));
  ASSERT_TRUE(WriteFileText(OnC("Bbs/node1/MBOARDS.DAT"), "boards"));
  // The names are written as UTF-8 bytes. A hex escape takes in all the hex digits that follow it,
  // so a letter from a to f directly after one would change the byte.
  ASSERT_TRUE(MakeHostDirectory(OnC("M\xc3\xa1laga")) &&
              MakeHostDirectory(OnC("\xc3\x84rger/BBS")));
  // Not the form of any DOS name, so never taken for one in the listing.
  ASSERT_TRUE(MakeHostDirectory(OnC("\xe6\x97\xa5\xe6\x9c\xac")));
  struct Case {
    const char* name;
    // The row with the NUL counts 20 characters: 17 up to the end of STATUS.DAT, the NUL, and "\X"
    // behind it.
    std::string_view path;
    int result;
    // Left empty where no host path is expected. A missing last name still yields one: found
    // directories in the host's spelling, then the new name as given, as in Bbs/New.Dat. Callers
    // can therefore create the file there.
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
      // Host names in UTF-8, seen from DOS in code page 437: a-acute is an A.
      {"AccentedByPlainCapitals", "C:\\MALAGA", 0, OnC("M\xc3\xa1laga")},
      {"AccentAsDosHoldsIt", "C:\\M\xa0laga", 0, OnC("M\xc3\xa1laga")},
      {"CapitalUmlaut", "C:\\\x8eRGER\\BBS", 0, OnC("\xc3\x84rger/BBS")},
      {"SmallUmlaut", "c:\\\x84rger\\bbs", 0, OnC("\xc3\x84rger/BBS")},
      {"MissingNamedInUtf8", "C:\\CAF\x90", 2, OnC("CAF\xc3\x89")},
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

// DOS names are code page 437, the host's UTF-8: a name DOS makes is made in
// UTF-8, and the DOS upper-case table says what is the same name.
TEST_F(DriveTest, NamesInAnyLanguageAreMadeInUtf8) {
  ASSERT_TRUE(MakeHostDirectory(OnC("M\xc3\xa1laga")));
  // Byte 0x90 is a capital E-acute in code page 437, which is C3 89 in UTF-8.
  EXPECT_EQ(DosMakeDirectory("C:\\CAF\x90"), 0);
  EXPECT_TRUE(FileExistsOnHost(OnC("CAF\xc3\x89")));
  EXPECT_EQ(DosMakeDirectory("C:\\caf\x90"), 5) << "there in another letter case";
  EXPECT_EQ(DosChangeDirectory("C:\\m\xa0laga"), 0);
  Text current;
  ASSERT_TRUE(DosCurrentDirectory(2, current));
  // The upper-case table turns a-acute into a plain A, so the current directory reads MALAGA while
  // the host name keeps its accent.
  EXPECT_EQ(current, "MALAGA");
}

TEST_F(DriveTest, DotDotNeverLeavesTheDrive) {
  // Lies one level above the root of C, where a ".." that escaped the drive would find it.
  ASSERT_TRUE(WriteFileText(scratch_ / "OUTSIDE.DAT", "not on any drive"));
  std::string host;
  // The ".." stops at the root, so the name is looked for inside C, where it is missing.
  EXPECT_EQ(ResolveHostPath("C:\\..\\OUTSIDE.DAT", host), 2);
  EXPECT_EQ(host, OnC("OUTSIDE.DAT"));
  std::uint16_t attributes = 0;
  EXPECT_EQ(DosGetAttributes("..\\..\\OUTSIDE.DAT", attributes), 2);
}

TEST_F(DriveTest, BrokenLinkOnTheWayIsAMissingDirectory) {
  // The target "gone" is not created, so the link dangles.
  ASSERT_EQ(::symlink((scratch_ / "gone").c_str(), OnC("LINK").c_str()), 0);
  std::string host;
  EXPECT_EQ(ResolveHostPath("C:\\LINK\\STATUS.DAT", host), 3);
  EXPECT_EQ(ResolveHostPath("C:\\LINK", host), 0);  // the name is there, though it leads nowhere
  std::uint16_t attributes = 0;
  // Attributes are those of the link's target, so a name that resolves with 0 can still be a
  // missing file here.
  EXPECT_EQ(DosGetAttributes("C:\\LINK", attributes), 2);
}

// ---- Drives and current directories ------------------------------------------

TEST_F(DriveTest, SelectAndReportOnlyDrivesInTheTable) {
  ASSERT_TRUE(MakeHostDirectory(scratch_ / "d"));
  Map(3, scratch_ / "d", "WORK");
  // A marker that must survive the refused calls below.
  Text directory = "unchanged";
  // 4 is E, a valid number but not in the table; -1 and kDriveCount lie just outside the range, so
  // they must be refused before they are used as an index.
  EXPECT_FALSE(DosSelectDrive(4));
  EXPECT_FALSE(DosSelectDrive(-1));
  EXPECT_FALSE(DosSelectDrive(kDriveCount));
  EXPECT_FALSE(DosCurrentDirectory(4, directory));
  EXPECT_FALSE(DosCurrentDirectory(kDriveCount, directory));
  EXPECT_EQ(directory.View(), "unchanged");
  // The refused selections leave C as the current drive.
  EXPECT_EQ(DosCurrentDrive(), 2);

  ASSERT_TRUE(DosSelectDrive(3));
  EXPECT_EQ(DosCurrentDrive(), 3);
  ASSERT_TRUE(DosCurrentDirectory(3, directory));
  EXPECT_EQ(directory.View(), "WORK");
  ASSERT_TRUE(DosCurrentDirectory(2, directory));
  // The root is reported as an empty text, without a backslash, and a drive can be asked while
  // another is current.
  EXPECT_TRUE(directory.Empty());
}

// The steps run in order, each from where the last one ended. A failed step must leave both
// directories as they were, and no step may change the current drive, even when it names D.
TEST_F(DriveTest, ChangeDirectoryKeepsEachDrivesOwnDirectory) {
  ASSERT_TRUE(MakeHostDirectory(OnC("Bbs/Node1")) && MakeHostDirectory(scratch_ / "d/data"));
  ASSERT_TRUE(WriteFileText(OnC("Bbs/STATUS.DAT"), "x"));
  Map(3, scratch_ / "d");
  // 63 characters is the longest current directory accepted. The second name has 62, so that with
  // "\M" it comes to 64. Both exist on the host, so only the length can explain the refusal.
  const std::string longName(63, 'L');
  ASSERT_TRUE(MakeHostDirectory(OnC(longName)) &&
              MakeHostDirectory(OnC(longName.substr(1) + "/M")));

  // The steps hold only views of these two paths, so they need named strings that outlive the
  // loop.
  const std::string longPath = "C:\\" + longName;
  const std::string deepPath = "C:\\" + longName.substr(1) + "\\M";  // 64 characters
  struct Step {
    const char* name;
    std::string_view path;
    int result;
    // The directories of C and D expected after the step, in capitals although the host has
    // Bbs/Node1.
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

// The rows run in order: MadeBeforeInAnotherCase needs the QWK made by the first one. A name
// already there in any case, as a directory or as a file, gives 5, and a parent that is missing or
// is a file gives 3.
TEST_F(DriveTest, MakeDirectoryCreatesTheNameAsGivenOnce) {
  ASSERT_TRUE(MakeHostDirectory(OnC("bbs")) && MakeHostDirectory(OnC("qwk")));
  ASSERT_TRUE(WriteFileText(OnC("bbs/FILE"), "x"));
  Drives.drives[2].currentDir = "BBS";
  struct Case {
    const char* name;
    std::string_view path;
    int result;
    // Also filled in for names that were there before, which must survive the refusal; empty where
    // there is nothing to look for.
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
      EXPECT_TRUE(FileExistsOnHost(OnC(c.made)));
    }
  }
  // On a host that tells letter case apart, a second directory could have appeared beside bbs/QWK.
  // The refused calls must not leave one, nor create a missing parent on the way.
  EXPECT_FALSE(FileExistsOnHost(OnC("bbs/qwk")));
  EXPECT_FALSE(FileExistsOnHost(OnC("NOPE")));
  EXPECT_FALSE(FileExistsOnHost(OnC("bbs/QWK2")));
  EXPECT_TRUE(Drives.drives[2].currentDir == "BBS");
}

// The limit is the one DosChangeDirectory keeps: 63 characters below the root can be entered, 64
// cannot. The longer name is refused with 3, and nothing is created on the host.
TEST_F(DriveTest, MakeDirectoryRefusesWhatCouldNeverBeEntered) {
  const std::string fits(63, 'A');
  EXPECT_EQ(DosMakeDirectory("C:\\" + fits), 0);
  EXPECT_TRUE(FileExistsOnHost(OnC(fits)));
  EXPECT_EQ(DosMakeDirectory("C:\\" + fits + "B"), 3);
  EXPECT_FALSE(FileExistsOnHost(OnC(fits + "B")));
  EXPECT_EQ(DosMakeDirectory("C:\\" + fits.substr(2) + "\\B"), 3);
}

// ---- Attributes --------------------------------------------------------------

TEST_F(DriveTest, AttributesOfFilesDirectoriesAndDevices) {
  ASSERT_TRUE(MakeHostDirectory(OnC("dir")));
  const struct {
    const char* name;
    ::mode_t mode;
  } files[] = {{"plain", 0644},      {"readonly", 0444}, {"execonly", 0555},
               {"ownerwrite", 0200}, {"nothing", 0000},  {"otherwrite", 0442}};
  for (const auto& f : files) {
    ASSERT_TRUE(WriteFileText(OnC(f.name), "x"));
    // The mode is set after the file is written, because the umask could remove bits at creation
    // and a file without a write bit could not be filled by an ordinary user.
    ASSERT_EQ(::chmod(OnC(f.name).c_str(), f.mode), 0);
  }
  // Opening a pipe to read normally waits for a writer, so this row would hang if attributes were
  // found by such an open.
  ASSERT_EQ(::mkfifo(OnC("pipe").c_str(), 0644), 0);
  // Puts D on the host's device directory, so that D:\NULL is /dev/null.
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
    // No row expects 0xFFFF, so a call that reports success without storing attributes is caught.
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
  ASSERT_TRUE(WriteFileText(OnC("theirs"), "x"));
  // Mode 0464 lets only the group write. Since a write bit is set, the rule that a file without
  // one is read-only does not apply, and the answer must come from what this process may do.
  ASSERT_EQ(::chmod(OnC("theirs").c_str(), 0464), 0);
  // The child runs as another user and needs search permission on the scratch directory to reach
  // the file.
  ASSERT_EQ(::chmod(scratch_.Path().c_str(), 0755), 0);
  // Only the child gives up its rights, so the later tests keep theirs. The groups go first and
  // the user last, since after setuid the process may no longer change its groups. Exit code 3
  // means the change of identity failed, 1 a wrong answer. Started by an ordinary user, the child
  // stays the owner, who has no write bit either.
  EXPECT_EXIT(
      {
        // Without the supplementary groups too: root's own group, which may
        // write the file, is often among them.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
          std::exit(3);
        std::uint16_t attributes = 0;
        const int result = DosGetAttributes("C:\\THEIRS", attributes);
        std::exit(result == 0 && attributes == kAttrReadOnly ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qwk

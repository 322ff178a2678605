// The board's rules: version tags, the packet ID, and the drive found from
// STATUS.DAT in its four steps, with the start-up that uses it.

#include "store/board_rules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/packet_ids.h"
#include "tests/harness/record_layout.h"

namespace qwk {
namespace {

using test::MakeHostDirectory;
using test::TempDir;
using test::WriteFileText;

// ---- Version tags ----------------------------------------------------------

TEST(VersionTags, OldAndConvertedInAnyLetterCaseAndUntrimmed) {
  // The two answers exclude each other for the tags below, and a tag may be neither.
  struct Case {
    const char* tag;
    bool old;
    bool converted;
  };
  // Letter case is ignored, but a blank before or after the tag makes it a different tag: "2.6D"
  // is old, "2.6D " is not.
  const Case cases[] = {
      {"2.6D", true, false},   {"2.6d", true, false},   {"2.6e", true, false},
      {"2.6E", true, false},   {"2.6F", false, true},   {"2.6f", false, true},
      {" 2.6D", false, false}, {"2.6D ", false, false}, {"2.6F ", false, false},
      {"", false, false},      {"2.7", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    StatusRec status;
    // The tag goes through the record and back, so the store and the read must both keep blanks
    // and letter case for the comparison to see them.
    SetVersionTag(status, c.tag);
    EXPECT_EQ(IsOldVersion(VersionTag(status)), c.old);
    EXPECT_EQ(IsConverted(status), c.converted);
  }
}

// ---- The packet ID ---------------------------------------------------------

TEST(PacketId, OneRuleForTheDialogueAndTheCheck) {
  for (const test::PacketIdCase& c : test::kPacketIdCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JudgePacketId(Text(c.stored)).fault == PacketIdFault::kNone, c.valid);
  }
  // A refused character is put after two good ones, and the verdict must hand back that same
  // character so that a message can name it.
  for (const char ch : kPacketIdRefusedCharacters) {
    SCOPED_TRACE(ch);
    const PacketIdVerdict verdict = JudgePacketId(Text(std::string("AB") + ch));
    EXPECT_EQ(verdict.fault, PacketIdFault::kBadCharacter);
    EXPECT_EQ(verdict.character, ch);
  }
  // Covers the control characters and the blank, 0x20. Code 0 counts as well: appending a char to
  // a std::string keeps a zero byte, so the ID is two characters long and not cut at "A".
  for (int code = 0; code <= 0x20; ++code) {
    EXPECT_EQ(JudgePacketId(Text(std::string("A") + static_cast<char>(code))).fault,
              PacketIdFault::kBadCharacter)
        << code;
  }
  // "MILLBROOK" has 9 characters, one over the limit of 8. A device name is recognised in any
  // letter case and reported in upper case.
  EXPECT_EQ(JudgePacketId("").fault, PacketIdFault::kEmpty);
  EXPECT_EQ(JudgePacketId("MILLBROOK").fault, PacketIdFault::kTooLong);
  EXPECT_EQ(JudgePacketId("Clock$").device, "CLOCK$");
}

// Trimming comes before cutting. "  mybbs123x  " becomes the 9 characters "mybbs123x" and then
// "MYBBS123"; cut first, the leading blanks would use up two of the eight places. An answer of
// blanks ends up empty.
TEST(PacketId, TheIdToStoreIsTrimmedUpperCaseAndCut) {
  EXPECT_EQ(PacketIdToStore("  mybbs123x  "), "MYBBS123");
  EXPECT_EQ(PacketIdToStore("   "), "");
  // Cut to 8, the dot of a longer answer is gone: the rule judges what is kept.
  EXPECT_EQ(PacketIdToStore("abcdefgh.x"), "ABCDEFGH");
  // Shaping the ID does not judge it: a device name passes through here, and refusing an ID is
  // left to JudgePacketId.
  EXPECT_EQ(PacketIdToStore("con"), "CON");
}

// ---- The drive found from the board ----------------------------------------

// A STATUS.DAT of zeros whose BoardFileDir holds `boardFileDir`.
std::string StatusRecordWith(std::string_view boardFileDir, std::size_t size = test::kStatusSize) {
  std::string record(size, '\0');
  // The directory is stored as a length byte followed by its characters. If the record is too
  // short for the last of them, it stays all zeros, which keeps replace() from running past the
  // end or growing the string.
  if (size > test::at::kBoardFileDir + boardFileDir.size()) {
    record[test::at::kBoardFileDir] = static_cast<char>(boardFileDir.size());
    record.replace(test::at::kBoardFileDir + 1, boardFileDir.size(), boardFileDir);
  }
  return record;
}

// Puts the scratch directory in place of each '@'. The search resumes behind the inserted text, so
// an '@' inside the root itself is not expanded again and the loop ends.
std::string Expand(std::string text, const std::string& root) {
  for (std::size_t at = text.find('@'); at != std::string::npos;
       at = text.find('@', at + root.size())) {
    text.replace(at, 1, root);
  }
  return text;
}

TEST(FindBoardDrive, TakesTheBoardsOwnTreeThenItsBoardsThenADirectoryThenItself) {
  struct Case {
    const char* name;
    // An empty string is different from nullptr: STATUS.DAT is then written, but names no
    // directory.
    const char* boardFileDir;         // nullptr: no STATUS.DAT at all
    std::size_t size;                 // of STATUS.DAT
    std::vector<const char*> dirs;    // made below the scratch directory
    std::vector<const char*> boards;  // where an MBOARDS.DAT is put
    const char* start;                // the board's directory
    // Counted from A: as 0, so C: is 2 and D: is 3. The cases that fall back to the start
    // directory expect 2.
    int drive;
    const char* root;  // "@" the scratch directory
    // A fragment to be found in the reason; the text around it is not checked.
    const char* reason;
    const char* boardsHost;  // "" none
    // Set when the start directory has its own MBOARDS.DAT while STATUS.DAT leads to another
    // directory that has one too. Picking either could be the wrong board, so the user has to
    // choose.
    bool refused;
  };
  const std::size_t full = test::kStatusSize;
  // The start's own tree wins over other matches: srv/t1/BBS is taken although srv/bbs has the
  // boards, and a BBS inside srv/bbs does not move the root down. A directory with ".." in it
  // matches nothing, even where the host could resolve it.
  const Case cases[] = {
      {"a board copied into srv/bbs",
       "C:\\BBS\\",
       full,
       {"srv/bbs"},
       {"srv/bbs"},
       "srv/bbs",
       2,
       "@/srv",
       "STATUS.DAT places the boards in C:\\BBS\\",
       "@/srv/bbs/MBOARDS.DAT",
       false},
      {"letter case of the host",
       "C:\\BBS\\",
       full,
       {"srv/Bbs"},
       {"srv/Bbs"},
       "srv/Bbs",
       2,
       "@/srv",
       "places the boards in C:\\BBS\\",
       "@/srv/Bbs/MBOARDS.DAT",
       false},
      {"a deeper tree",
       "c:\\ZELBOR\\DATA\\",
       full,
       {"dos/zelbor/data"},
       {"dos/zelbor/data"},
       "dos/zelbor/data",
       2,
       "@/dos",
       "c:\\ZELBOR\\DATA\\",
       "@/dos/zelbor/data/MBOARDS.DAT",
       false},
      {"another drive letter",
       "D:\\BBS\\",
       full,
       {"d/bbs"},
       {"d/bbs"},
       "d/bbs",
       3,
       "@/d",
       "D:\\BBS\\",
       "@/d/bbs/MBOARDS.DAT",
       false},
      {"a node directory below the board",
       "C:\\BBS\\",
       full,
       {"srv/bbs/node1"},
       {"srv/bbs"},
       "srv/bbs/node1",
       2,
       "@/srv",
       "C:\\BBS\\",
       "@/srv/bbs/MBOARDS.DAT",
       false},
      {"a directory named like the board inside it",
       "C:\\BBS\\",
       full,
       {"srv/bbs/BBS"},
       {"srv/bbs"},
       "srv/bbs",
       2,
       "@/srv",
       "C:\\BBS\\",
       "@/srv/bbs/MBOARDS.DAT",
       false},
      {"its own tree without MBOARDS.DAT, another board beside it",
       "C:\\BBS\\",
       full,
       {"srv/t1/BBS", "srv/bbs"},
       {"srv/bbs"},
       "srv/t1/BBS",
       2,
       "@/srv/t1",
       "C:\\BBS\\, which holds no MBOARDS.DAT",
       "",
       false},
      {"a copy beside its original",
       "C:\\BBS\\",
       full,
       {"srv2/bbs", "srv2/bbs-copy"},
       {"srv2/bbs", "srv2/bbs-copy"},
       "srv2/bbs-copy",
       2,
       "@/srv2/bbs-copy",
       "STATUS.DAT places the boards in C:\\BBS\\, which is @/srv2/bbs, but this directory has "
       "its own MBOARDS.DAT; set QWKCONV_DRIVES to choose",
       "",
       true},
      {"boards kept apart beside the board",
       "C:\\MSGS\\",
       full,
       {"srv/bbs", "srv/msgs"},
       {"srv/msgs"},
       "srv/bbs",
       2,
       "@/srv",
       "C:\\MSGS\\",
       "@/srv/msgs/MBOARDS.DAT",
       false},
      {"boards below the board",
       "C:\\BBS\\DATA\\",
       full,
       {"srv/bbs/data"},
       {"srv/bbs/data"},
       "srv/bbs",
       2,
       "@/srv",
       "C:\\BBS\\DATA\\",
       "@/srv/bbs/data/MBOARDS.DAT",
       false},
      {"a directory below the board, no boards in it",
       "C:\\BBS\\DATA\\",
       full,
       {"srv/bbs/data"},
       {},
       "srv/bbs",
       2,
       "@/srv",
       "C:\\BBS\\DATA\\, which holds no MBOARDS.DAT",
       "",
       false},
      {"no STATUS.DAT",
       nullptr,
       0,
       {"srv/bbs"},
       {"srv/bbs"},
       "srv/bbs",
       2,
       "@/srv/bbs",
       "there is no STATUS.DAT in ",
       "",
       false},
      {"STATUS.DAT short of a record",
       "C:\\BBS\\",
       full - 1,
       {"srv/bbs"},
       {"srv/bbs"},
       "srv/bbs",
       2,
       "@/srv/bbs",
       "holds no whole record",
       "",
       false},
      {"no board directory",
       "",
       full,
       {"srv/bbs"},
       {"srv/bbs"},
       "srv/bbs",
       2,
       "@/srv/bbs",
       "names no directory",
       "",
       false},
      {"a directory without a drive",
       "BBS\\",
       full,
       {"srv/bbs"},
       {"srv/bbs"},
       "srv/bbs",
       2,
       "@/srv/bbs",
       "BBS\\, on no drive",
       "",
       false},
      {"a directory that leads nowhere",
       "C:\\HXPROBE9\\DATA\\",
       full,
       {"srv/bbs"},
       {"srv/bbs"},
       "srv/bbs",
       2,
       "@/srv/bbs",
       "found below no directory",
       "",
       false},
      {"a dot component",
       "C:\\BBS\\..\\BBS\\",
       full,
       {"srv/bbs"},
       {"srv/bbs"},
       "srv/bbs",
       2,
       "@/srv/bbs",
       "found below no directory",
       "",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so that boards left by an earlier one cannot be found from
    // this start.
    TempDir scratch;
    // The roots are compared as text, so symbolic links in the temporary path are resolved first.
    const std::string root = std::filesystem::canonical(scratch.Path()).string();
    for (const char* dir : c.dirs) ASSERT_TRUE(MakeHostDirectory(root + "/" + dir));
    if (c.boardFileDir != nullptr) {
      ASSERT_TRUE(WriteFileText(root + "/" + c.start + "/Status.Dat",
                                StatusRecordWith(c.boardFileDir, c.size)));
    }
    for (const char* boards : c.boards) {
      ASSERT_TRUE(WriteFileText(root + "/" + boards + "/MBOARDS.DAT", std::string(505, 'x')));
    }
    const FoundDrive found = FindBoardDrive(root + "/" + c.start);
    // Holds for a refused case too: `found` says that the drive was derived from the board, and
    // `refused` is a separate answer that callers must also look at.
    EXPECT_TRUE(found.found);
    EXPECT_EQ(found.refused, c.refused);
    EXPECT_EQ(found.drive, c.drive);
    EXPECT_EQ(found.hostRoot, Expand(c.root, root));
    EXPECT_NE(found.reason.find(Expand(c.reason, root)), std::string::npos) << found.reason;
    EXPECT_EQ(found.boardsHost, Expand(c.boardsHost, root));
    // The path carries the spelling the file has on the host, "Status.Dat", and is filled in even
    // when the record is too short or its directory unusable.
    EXPECT_EQ(found.statusHost,
              c.boardFileDir == nullptr ? "" : root + "/" + c.start + "/Status.Dat");
  }
}

// InitBoardDrives reads the process's environment and working directory, so
// each case runs in a child process of its own.
class InitBoardDrivesTest : public ::testing::Test {
 protected:
  // Made in the parent and shared with the children. A child leaves through std::exit, which does
  // not destroy the fixture, so the directory is still there for the next case.
  TempDir scratch_;
};

// The kernel's own path of the working directory, free of symbolic links; empty if it cannot be
// read.
std::string HostCwd() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

TEST_F(InitBoardDrivesTest, NothingFoundIsTheWorkingDirectoryItself) {
  ASSERT_TRUE(MakeHostDirectory(scratch_ / "Node1"));
  // An unset variable and an empty one must behave alike: both mean that no table was given. The
  // cast gives the list one element type, const char*.
  for (const char* variable : {static_cast<const char*>(nullptr), ""}) {
    // The checks run left to right and stop at the first failure: the directory must be changed
    // before InitBoardDrives reads it, and Drives is filled only after that call. C: has its root
    // at the working directory, so its current directory is empty, and D: does not exist.
    EXPECT_EXIT(
        {
          if (variable == nullptr)
            ::unsetenv("QWKCONV_DRIVES");
          else
            ::setenv("QWKCONV_DRIVES", variable, 1);
          FoundDrive found;
          std::string error;
          Text current;
          Text other;
          const bool ok =
              ::chdir((scratch_ / "Node1").c_str()) == 0 && InitBoardDrives(found, error) &&
              found.found && DosCurrentDrive() == 2 && Drives.drives[2].hostRoot == HostCwd() &&
              DosCurrentDirectory(2, current) && current.Empty() && !DosCurrentDirectory(3, other);
          std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST_F(InitBoardDrivesTest, AGivenTableIsKeptAsGivenAndAFoundOneIsNamed) {
  ASSERT_TRUE(MakeHostDirectory(scratch_ / "srv/bbs/node1"));
  ASSERT_TRUE(WriteFileText(scratch_ / "srv/bbs/STATUS.DAT", StatusRecordWith("C:\\BBS\\")));
  ASSERT_TRUE(WriteFileText(scratch_ / "srv/bbs/MBOARDS.DAT", std::string(505, 'x')));
  // The expected root is resolved because the drive table is compared with it as text.
  const std::string srv = std::filesystem::canonical(scratch_ / "srv").string();
  // Here the drive is found from STATUS.DAT: C: becomes srv, and the working directory srv/bbs
  // turns into the DOS directory BBS, in upper case. The notice names the root, the reason and the
  // variable that overrides it.
  EXPECT_EXIT(
      {
        ::unsetenv("QWKCONV_DRIVES");
        FoundDrive found;
        std::string error;
        Text directory;
        const bool ok =
            ::chdir((scratch_ / "srv/bbs").c_str()) == 0 && InitBoardDrives(found, error) &&
            Drives.drives[2].hostRoot == srv && DosCurrentDirectory(2, directory) &&
            directory == "BBS" &&
            FoundDriveNotice(found) == "drive C: is " + srv +
                                           " (STATUS.DAT places the boards in C:\\BBS\\); set "
                                           "QWKCONV_DRIVES to choose";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // C: is placed at srv/bbs on purpose. The search would have chosen srv, so the result shows
  // which of the two was used.
  const std::string given = "C=" + (scratch_ / "srv/bbs") + ";D=" + scratch_.Path();
  // The given table wins and `found` stays false, although a usable STATUS.DAT lies above. The
  // working directory is below both roots; C: gets NODE1 as its current directory, while D: stays
  // at its root.
  EXPECT_EXIT(
      {
        ::setenv("QWKCONV_DRIVES", given.c_str(), 1);
        FoundDrive found;
        std::string error;
        Text directory;
        Text other;
        const bool ok = ::chdir((scratch_ / "srv/bbs/node1").c_str()) == 0 &&
                        InitBoardDrives(found, error) && !found.found &&
                        Drives.drives[2].hostRoot == srv + "/bbs" &&
                        DosCurrentDirectory(2, directory) && directory == "NODE1" &&
                        DosCurrentDirectory(3, other) && other.Empty();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(InitBoardDrivesTest, RefusesWhatItCannotUseInOneLine) {
  // Needs a host file system that tells letter case apart; otherwise both names are one directory
  // and the clash tested below cannot arise.
  ASSERT_TRUE(MakeHostDirectory(scratch_ / "bbs/node1") &&
              MakeHostDirectory(scratch_ / "bbs/NODE1"));
  ASSERT_TRUE(MakeHostDirectory(scratch_ / "other"));
  ASSERT_TRUE(MakeHostDirectory(scratch_ / "srv2/bbs") &&
              MakeHostDirectory(scratch_ / "srv2/copy"));
  for (const char* dir : {"srv2/bbs", "srv2/copy"}) {
    ASSERT_TRUE(WriteFileText(scratch_ / (std::string(dir) + "/STATUS.DAT"),
                              StatusRecordWith("C:\\BBS\\")));
    // A single byte is enough, since the refusal depends on the file being there and not on its
    // records.
    ASSERT_TRUE(WriteFileText(scratch_ / (std::string(dir) + "/MBOARDS.DAT"), "x"));
  }
  ASSERT_TRUE(MakeHostDirectory(scratch_ / "\xe6\x97\xa5\xe6\x9c\xac/bbs"));
  // 0xFF and 0xFE never occur in UTF-8, so the name cannot be decoded at all, unlike the one
  // above, which decodes but has no counterpart in the code page.
  ASSERT_TRUE(MakeHostDirectory(scratch_ / "\xff\xfe/bbs"));
  // Spans the whole scratch directory, so the last two cases do lie on a drive and fail on the
  // name alone.
  const std::string given = "C=" + scratch_.Path();
  struct Case {
    const char* name;
    std::string table;  // "" unset
    std::string cwd;
    // Matched as a regular expression against the child's stderr, so a part of the message is
    // enough.
    const char* message;
  } cases[] = {
      {"a malformed table", "C:/srv", scratch_ / "bbs", "has no '='"},
      {"on no drive", "C=" + (scratch_ / "other"), scratch_ / "bbs", "lies on no drive"},
      // node1 names itself NODE1 on DOS, which is its upper-case sibling.
      {"a name that leads elsewhere", "C=" + (scratch_ / "bbs"), scratch_ / "bbs/node1",
       "NODE1 leads to another directory"},
      {"a copy beside its original", "", scratch_ / "srv2/copy",
       "but this directory has its own MBOARDS.DAT; set QWKCONV_DRIVES to choose"},
      {"a character outside the code page", given, scratch_ / "\xe6\x97\xa5\xe6\x9c\xac/bbs",
       "has no code-page-437 form"},
      {"bytes that are not UTF-8", given, scratch_ / "\xff\xfe/bbs", "has no code-page-437 form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Exit code 2 means refused with a one-line message. Code 1 stands for the rest: the directory
    // could not be entered, the start-up was accepted, or the message had a line break of its own.
    // The newline printed here is added after the error text and does not count.
    EXPECT_EXIT(
        {
          if (c.table.empty())
            ::unsetenv("QWKCONV_DRIVES");
          else
            ::setenv("QWKCONV_DRIVES", c.table.c_str(), 1);
          FoundDrive found;
          std::string error;
          if (::chdir(c.cwd.c_str()) != 0 || InitBoardDrives(found, error)) std::exit(1);
          std::fprintf(stderr, "%s\n", error.c_str());
          std::exit(error.find('\n') == std::string::npos ? 2 : 1);
        },
        ::testing::ExitedWithCode(2), c.message);
  }
}

}  // namespace
}  // namespace qwk

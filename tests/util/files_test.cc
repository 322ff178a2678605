/*
 * Checks how a number is read from the front of a text, and how DOS paths are answered and
 * directories made on drives that stand on temporary host directories. The path tests share one
 * fixture, which points the global Drives table at two fresh trees. Each of them looks at the
 * result from two sides: the answer itself, and a snapshot of Drives taken before and after the
 * call, which must be equal. The tests that make directories also list both host trees, so an
 * entry too many is noticed as well as one too few.
 */
#include "util/files.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "platform/drive_table.h"
#include "tests/harness/case_name.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/saved_state.h"

namespace qwk {
namespace {

using namespace std::string_view_literals;

// ---------------------------------------------------------------------------
// ParseNumber

struct NumberCase {
  const char* name;
  std::string_view text;
  std::int32_t value;
};

class ParseNumberTest : public ::testing::TestWithParam<NumberCase> {};

// The value is that of the number at the front: reading ends at the first character that does not
// fit, so "1 2" gives 1, and a text with no digit at the front gives 0.
TEST_P(ParseNumberTest, ReadsLeadingNumber) {
  EXPECT_EQ(ParseNumber(Text(GetParam().text)), GetParam().value);
}

// 60 spaces, then digits running past the 66th character.
const std::string kPastCut = std::string(60, ' ') + "123456789";
// The 5 is character 71, behind the 66 that are read, so its case expects 0.
const std::string kSpacesPastCut = std::string(70, ' ') + "5";
// 65 zeros and the 7 make exactly 66 characters, so the 7 is the last one read and still counts.
const std::string kLongZerosThen7 = std::string(65, '0') + "7";
// One zero more than above puts the 7 at place 67, where it is cut off, and the value is 0.
const std::string kZerosPastCut = std::string(66, '0') + "7";

// Numbers that are too large do not all end alike: 3000000000 keeps its first nine digits,
// 300000000, while 2147483648 and 2147483650 give 0. Hex takes eight digits after leading zeros,
// so $100000000 gives 0x10000000, and $FFFFFFFF fills all 32 bits and reads as -1. In NulStops the
// octal escape ends after three digits, so the text is 1, 2, NUL, 3, and the sv suffix keeps the
// part behind the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNumberTest,
    ::testing::Values(NumberCase{"Plain", "2000", 2000},
                      NumberCase{"DigitsThenLetters", "12abc", 12},
                      NumberCase{"LettersOnly", "abc", 0}, NumberCase{"Negative", "-5", -5},
                      NumberCase{"Plus", "+42", 42}, NumberCase{"LeadingSpace", " 7", 7},
                      NumberCase{"TrailingSpace", "7 ", 7}, NumberCase{"InnerSpace", "1 2", 1},
                      NumberCase{"Hex", "$1F", 31}, NumberCase{"HexLower", "$ff", 255},
                      NumberCase{"NegativeHex", "-$10", -16}, NumberCase{"HexBadDigit", "$1G", 1},
                      NumberCase{"DollarAlone", "$", 0}, NumberCase{"Empty", "", 0},
                      NumberCase{"MinusAlone", "-", 0}, NumberCase{"SpacesOnly", "    ", 0},
                      NumberCase{"SpaceAfterSign", "- 5", 0}, NumberCase{"TabNotSkipped", "\t7", 0},
                      NumberCase{"NulStops", "12\0003"sv, 12}, NumberCase{"MinusZero", "-0", 0},
                      NumberCase{"ElevenNines", "99999999999", 999999999},
                      NumberCase{"TenDigitsRefusedAtTenth", "3000000000", 300000000},
                      NumberCase{"LargestSigned", "2147483647", INT32_MAX},
                      NumberCase{"JustAboveLargest", "2147483648", 0},
                      NumberCase{"WellAboveLargest", "2147483650", 0},
                      NumberCase{"SmallestSigned", "-2147483648", INT32_MIN},
                      NumberCase{"JustBelowSmallest", "-2147483649", 0},
                      NumberCase{"HexAllOnes", "$FFFFFFFF", -1},
                      NumberCase{"HexSignBit", "$80000000", INT32_MIN},
                      NumberCase{"HexNegatedSignBit", "-$80000000", INT32_MIN},
                      NumberCase{"HexNineDigitsCut", "$100000000", 0x10000000},
                      NumberCase{"HexLeadingZeros", "$000000000001", 1},
                      NumberCase{"DecimalLeadingZeros", "0000000000012", 12},
                      NumberCase{"CutAtSixtySix", kPastCut, 123456},
                      NumberCase{"SpacesPastCut", kSpacesPastCut, 0},
                      NumberCase{"SixtySixCharsRead", kLongZerosThen7, 7},
                      NumberCase{"SixtySeventhCharCut", kZerosPastCut, 0}),
    CaseName<NumberCase>);

// ---------------------------------------------------------------------------
// The file-system questions, on drives C: and D: over two temporary host
// directories.

struct DriveState {
  // Counted from A as 0, like the index into directories.
  int currentDrive;
  std::array<std::string, kDriveCount> directories;
  // Compares the drive and every directory, so one EXPECT_EQ covers the whole snapshot.
  bool operator==(const DriveState&) const = default;
};

// GoogleTest finds this by argument lookup and uses it when a comparison fails, giving for
// instance "current C, C:\BBS, D:\DATA".
void PrintTo(const DriveState& state, std::ostream* out) {
  *out << "current " << static_cast<char>('A' + state.currentDrive);
  for (int drive = 0; drive < kDriveCount; ++drive) {
    // Drives with an empty directory are left out to keep the message short.
    if (!state.directories[drive].empty()) {
      *out << ", " << static_cast<char>('A' + drive) << ":\\" << state.directories[drive];
    }
  }
}

// Copies the strings out of the global Drives, so a later change there cannot alter a snapshot
// already taken.
DriveState CurrentState() {
  DriveState state{Drives.currentDrive, {}};
  for (int drive = 0; drive < kDriveCount; ++drive) {
    state.directories[drive] = Drives.drives[drive].currentDir;
  }
  return state;
}

// Files and directories are both listed, by their path relative to the root, such as "BBS/NODE1".
// The set makes the result independent of the order in which the host lists them.
std::set<std::string> TreeBelow(const std::string& root) {
  std::set<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    entries.insert(std::filesystem::relative(entry.path(), root).string());
  }
  return entries;
}

constexpr int kDriveC = 2;
constexpr int kDriveD = 3;

// C:\ holds BBS\NODE1, BBS\MBOARDS.DAT and a read-only file; D:\ holds DATA.
// C is current at C:\BBS, D's own directory is D:\DATA.
class DriveFixture : public ::testing::Test {
 protected:
  // The host trees must be there before the drive table is pointed at them. A failed ASSERT here
  // keeps the test body from running on half a setup.
  void SetUp() override {
    ASSERT_TRUE(test::MakeHostDirectory(root_ / "c/BBS/NODE1"));
    ASSERT_TRUE(test::MakeHostDirectory(root_ / "d/DATA"));
    ASSERT_TRUE(test::WriteFileBytes(root_ / "c/BBS/MBOARDS.DAT", {1, 2, 3}));
    ASSERT_TRUE(test::WriteFileBytes(root_ / "c/BBS/LOCKED.DAT", {4}));
    // This call replaces all permission bits, so no write permission is left and the file can only
    // be read.
    std::filesystem::permissions(
        root_ / "c/BBS/LOCKED.DAT",
        std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    std::string error;
    // The table text has the form "C=<host directory>;D=<host directory>". The current drive and
    // directories are set afterwards, on the same Drives.
    ASSERT_TRUE(ParseDriveTable("C=" + C("") + ";D=" + D(""), Drives, error)) << error;
    Drives.currentDrive = kDriveC;
    // Kept without drive letter or leading backslash: "BBS" stands for C:\BBS.
    Drives.drives[kDriveC].currentDir = "BBS";
    Drives.drives[kDriveD].currentDir = "DATA";
  }
  // Gives the host path of something on drive C, with forward slashes; an empty argument gives the
  // root of the drive.
  std::string C(std::string_view relative) const { return root_ / ("c/" + std::string(relative)); }
  std::string D(std::string_view relative) const { return root_ / ("d/" + std::string(relative)); }

  test::TempDir root_;

 private:
  // Members are constructed before SetUp runs, so this sees Drives as it was before the fixture
  // changes it.
  test::SavedState<DriveTable> saved_{Drives};
};

struct PathCase {
  const char* name;
  std::string_view path;
  bool expected;
  // Cases that leave this out run from C:\BBS; those that give kDriveD run from D:\DATA.
  int currentDrive = kDriveC;
};

void PrintTo(const PathCase& c, std::ostream* out) {
  *out << '"' << c.path << '"';
}

class FileExistsTest : public DriveFixture, public ::testing::WithParamInterface<PathCase> {};

// The case's drive is selected before the snapshot is taken; otherwise the final comparison would
// report the test's own change.
TEST_P(FileExistsTest, TellsOrdinaryFiles) {
  Drives.currentDrive = GetParam().currentDrive;
  const DriveState before = CurrentState();
  EXPECT_EQ(FileExists(Text(GetParam().path)), GetParam().expected);
  EXPECT_EQ(CurrentState(), before);
}

// A bare MBOARDS.DAT is found because C is at C:\BBS. A NUL ends the path, so the .BAK behind it
// plays no part, but a blank at either end belongs to the name and makes it a different, missing
// file. Directories and the root exist yet are not ordinary files, so they give false.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileExistsTest,
    ::testing::Values(PathCase{"FullPath", "C:\\BBS\\MBOARDS.DAT", true},
                      PathCase{"AnyCase", "c:\\bbs\\Mboards.Dat", true},
                      PathCase{"InCurrentDirectory", "MBOARDS.DAT", true},
                      PathCase{"FromAnotherDrive", "C:\\BBS\\MBOARDS.DAT", true, kDriveD},
                      PathCase{"ReadOnly", "C:\\BBS\\LOCKED.DAT", true},
                      PathCase{"NulEndsPath", "C:\\BBS\\MBOARDS.DAT\0.BAK"sv, true},
                      PathCase{"Empty", "", false}, PathCase{"Missing", "C:\\BBS\\NONE.DAT", false},
                      PathCase{"MissingDirectory", "C:\\NONE\\MBOARDS.DAT", false},
                      PathCase{"DriveNotInTable", "Q:\\BBS\\MBOARDS.DAT", false},
                      PathCase{"Directory", "C:\\BBS", false}, PathCase{"Root", "C:\\", false},
                      PathCase{"LeadingBlankNotTrimmed", " C:\\BBS\\MBOARDS.DAT", false},
                      PathCase{"TrailingBlankNotTrimmed", "C:\\BBS\\MBOARDS.DAT ", false}),
    CaseName<PathCase>);

class DirectoryExistsTest : public DriveFixture, public ::testing::WithParamInterface<PathCase> {};

TEST_P(DirectoryExistsTest, TellsDirectoriesAndRestoresDrives) {
  Drives.currentDrive = GetParam().currentDrive;
  const DriveState before = CurrentState();
  EXPECT_EQ(DirectoryExists(Text(GetParam().path)), GetParam().expected);
  EXPECT_EQ(CurrentState(), before);
}

// Unlike FileExists, blanks and control characters around the path are dropped, and nothing at all
// counts as the current directory. One trailing backslash is accepted, two are not. "D:.." starts
// from D's own directory, D:\DATA, and so reaches the root of D, although C is the current drive.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryExistsTest,
    ::testing::Values(
        PathCase{"Full", "C:\\BBS\\NODE1", true},
        PathCase{"LowerCaseWithBlanks", "  c:\\bbs\\  ", true},
        PathCase{"TabsAroundAreBlanks", "\tC:\\BBS\r\n", true}, PathCase{"BareDrive", "C:", true},
        PathCase{"DriveRoot", "C:\\", true}, PathCase{"LowerBareDrive", "c:", true},
        PathCase{"Relative", "NODE1", true}, PathCase{"Parent", "..", true},
        PathCase{"FileIsNoDirectory", "C:\\BBS\\MBOARDS.DAT", false},
        PathCase{"Missing", "C:\\BBS\\NODE2", false},
        PathCase{"TwoTrailingBackslashes", "C:\\BBS\\\\", false},
        PathCase{"OtherDrive", "D:\\DATA", true}, PathCase{"OtherDriveLower", "d:\\data", true},
        PathCase{"OtherDriveRoot", "D:", true}, PathCase{"OtherDriveMissing", "D:\\NONE", false},
        PathCase{"OtherDriveRelative", "D:..", true},
        PathCase{"BackFromOtherDrive", "C:\\BBS", true, kDriveD},
        PathCase{"CurrentDriveInLowerCaseFromD", "d:\\data", true, kDriveD},
        PathCase{"DriveNotInTable", "Q:\\BBS", false}, PathCase{"BareDriveNotInTable", "q:", false},
        PathCase{"NoLetterBeforeColon", "1:\\", false}, PathCase{"Empty", "", true},
        PathCase{"Blanks", "   ", true}, PathCase{"Backslash", "\\", true}),
    CaseName<PathCase>);

TEST_F(DriveFixture, BareDriveOnlySelectsIt) {
  // D's own directory has gone from the disk since it was entered; a bare
  // "D:" still only selects the drive, and D keeps the directory it had.
  Drives.drives[kDriveD].currentDir = "GONE";
  const DriveState before = CurrentState();
  EXPECT_TRUE(CanEnterDirectory("D:"));
  // The dot makes this a path within D's own directory, which has to exist for the answer to be
  // true, and GONE does not.
  EXPECT_FALSE(CanEnterDirectory("D:."));
  EXPECT_EQ(CurrentState(), before);
}

// Being able to enter a directory is only asked: paths on C and D, found or not, must leave the
// current drive and both directories as they were.
TEST_F(DriveFixture, CanEnterDirectoryTakesPathAsGiven) {
  const DriveState before = CurrentState();
  EXPECT_TRUE(CanEnterDirectory("C:\\BBS"));
  EXPECT_TRUE(CanEnterDirectory("D:"));
  EXPECT_TRUE(CanEnterDirectory(""));
  // No normalising here: blanks stay part of the name.
  EXPECT_FALSE(CanEnterDirectory(" C:\\BBS"));
  EXPECT_FALSE(CanEnterDirectory("C:\\BBS\\MBOARDS.DAT"));
  EXPECT_FALSE(CanEnterDirectory("Q:"));
  // A lower-case letter counts as another drive even when it names C itself.
  EXPECT_TRUE(CanEnterDirectory("c:\\bbs\\node1"));
  EXPECT_FALSE(CanEnterDirectory("c:\\bbs\\none"));
  EXPECT_EQ(CurrentState(), before);
}

struct CreateCase {
  const char* name;
  std::string_view path;
  bool expected;
  // Host paths relative to the root of C that must be new after the call, each level listed on its
  // own. A call that fails may still have made some.
  std::set<std::string> madeBelowC;
  std::set<std::string> madeBelowD = {};
};

void PrintTo(const CreateCase& c, std::ostream* out) {
  *out << '"' << c.path << '"';
}

class CreateDirectoryPathTest : public DriveFixture,
                                public ::testing::WithParamInterface<CreateCase> {
 protected:
  // The base setup comes first, since it makes the BBS directory this file goes into. QWKFILE is
  // an ordinary file standing where some cases need a directory.
  void SetUp() override {
    DriveFixture::SetUp();
    ASSERT_TRUE(test::WriteFileBytes(C("BBS/QWKFILE"), {0}));
  }
};

TEST_P(CreateDirectoryPathTest, MakesEveryMissingComponent) {
  const CreateCase& c = GetParam();
  const std::set<std::string> beforeC = TreeBelow(C(""));
  const std::set<std::string> beforeD = TreeBelow(D(""));
  const DriveState before = CurrentState();

  EXPECT_EQ(CreateDirectoryPath(Text(c.path)), c.expected);

  EXPECT_EQ(CurrentState(), before);
  // The expected tree is the old one plus the listed entries. For C:\BBS\QWK that adds only
  // "BBS/QWK" to what SetUp made, so a stray entry or a lost file on either drive fails the
  // comparison.
  std::set<std::string> expectedC = beforeC;
  expectedC.insert(c.madeBelowC.begin(), c.madeBelowC.end());
  std::set<std::string> expectedD = beforeD;
  expectedD.insert(c.madeBelowD.begin(), c.madeBelowD.end());
  EXPECT_EQ(TreeBelow(C("")), expectedC);
  EXPECT_EQ(TreeBelow(D("")), expectedD);
  // The trees hold names only, so this tells a directory from a file made under the right name.
  for (const std::string& made : c.madeBelowC) {
    EXPECT_TRUE(std::filesystem::is_directory(C(made))) << made;
  }
}

// A path must begin with drive, colon and backslash: "QWK", "C:QWK" and "C:" are refused and make
// nothing. A directory that is already there counts as success. The walk goes from left to right
// and does not undo its work, so a failure further on leaves the earlier levels in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateDirectoryPathTest,
    ::testing::Values(
        CreateCase{"ThreeLevels", "C:\\A\\B\\C", true, {"A", "A/B", "A/B/C"}},
        CreateCase{"TrailingBackslash", "C:\\A\\B\\C\\", true, {"A", "A/B", "A/B/C"}},
        // The walk makes both components, but DOS names no directory by an
        // empty component, so the path as typed does not exist.
        CreateCase{"DoubledBackslash", "C:\\A\\\\B", false, {"A", "A/B"}},
        CreateCase{"BelowExisting", "C:\\BBS\\QWK", true, {"BBS/QWK"}},
        CreateCase{"ExistsAlready", "C:\\BBS\\NODE1", true, {}},
        CreateCase{"RootOnly", "C:\\", true, {}},
        CreateCase{"OtherDrive", "D:\\DATA\\QWK\\OUT", true, {}, {"DATA/QWK", "DATA/QWK/OUT"}},
        CreateCase{"Relative", "QWK", false, {}}, CreateCase{"NoRootBackslash", "C:QWK", false, {}},
        CreateCase{"TooShort", "C:", false, {}},
        CreateCase{"DriveNotInTable", "Q:\\QWK", false, {}},
        CreateCase{"ComponentIsFile", "C:\\BBS\\QWKFILE\\SUB", false, {}},
        // A is made before the walk reaches the file, and stays.
        CreateCase{"MadeBeforeFileStay", "C:\\A\\..\\BBS\\QWKFILE\\SUB", false, {"A"}},
        CreateCase{"LeadingBlankNotTrimmed", " C:\\QWK", false, {}}),
    CaseName<CreateCase>);

}  // namespace
}  // namespace qwk

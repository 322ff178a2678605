/*
 * Checks the fields of a board record byte by byte, then the search for the board data file
 * through DOS paths. The field tests start from a record filled with a byte pattern, so a wrong
 * offset or a stray write shows up against the neighbouring bytes. The path tests put files and
 * directories on the host, fill a StatusRec and compare the path that BoardFileName yields. That
 * path is BoardFileDir and "Mboards.Dat" joined with no separator added; with multi-node on and no
 * file there, the same file-name part is tried in FallbackDir. The answer depends on the disk, so
 * the files must be in place before the call.
 */
#include "store/board_rec.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "store/record_field.h"
#include "store/record_file.h"
#include "tests/harness/case_name.h"
#include "tests/harness/record_layout.h"
#include "tests/store/store_fixture.h"

namespace qwk {
namespace {

namespace at = test::at;
namespace capacity = test::capacity;
using test::Bytes;
using test::kBoardSize;
using test::Pattern;
using test::WriteFileBytes;

// ---- Fields of the record ----

BoardRec PatternBoard() {
  BoardRec rec;
  const Bytes pattern = Pattern(kBoardRecSize);
  std::copy(pattern.begin(), pattern.end(), rec.bytes.begin());
  return rec;
}

// The view points into the record's own bytes, so it must not outlive `rec`, and `from + count`
// must stay inside the record.
std::string_view RecordChars(const BoardRec& rec, std::size_t from, std::size_t count) {
  return std::string_view(reinterpret_cast<const char*>(rec.bytes.data() + from), count);
}

struct NameReadCase {
  const char* name;
  Text (*get)(const BoardRec&);
  std::size_t offset;
  // Stored in front of the characters; it may claim more than the record holds, in which case
  // expectedLength is the smaller number.
  std::uint8_t lengthByte;
  std::size_t expectedLength;
};

class BoardNameReadTest : public ::testing::TestWithParam<NameReadCase> {};

TEST_P(BoardNameReadTest, ReadsByTheLengthByteUpToTheRecordEnd) {
  const NameReadCase& c = GetParam();
  BoardRec rec = PatternBoard();
  // Replaces the pattern's byte at the length position, so the case alone decides how long the
  // stored name claims to be. The characters behind it stay as the pattern left them.
  rec.bytes[c.offset] = c.lengthByte;
  const Text text = c.get(rec);
  EXPECT_EQ(text.View(), RecordChars(rec, c.offset + 1, c.expectedLength));
}

// The limit on reading is the end of the record, not the field's own capacity. QwkName has 11
// bytes behind its length byte, so a length of 11 is read in full and 255 yields 11. Title lies
// far enough from the end for all 255.
INSTANTIATE_TEST_SUITE_P(
    Names, BoardNameReadTest,
    ::testing::Values(NameReadCase{"Title", Title, at::kTitle, 40, 40},
                      NameReadCase{"TitleLength255", Title, at::kTitle, 255, 255},
                      NameReadCase{"AltName", AltName, at::kAltName, 30, 30},
                      // 253 characters reach the record's last byte.
                      NameReadCase{"AltNameToTheEnd", AltName, at::kAltName, 253, 253},
                      NameReadCase{"AltNamePastTheEnd", AltName, at::kAltName, 255, 253},
                      NameReadCase{"QwkName", QwkName, at::kQwkName, 10, 10},
                      NameReadCase{"QwkNameToTheEnd", QwkName, at::kQwkName, 11, 11},
                      NameReadCase{"QwkNamePastTheEnd", QwkName, at::kQwkName, 255, 11}),
    CaseName<NameReadCase>);

// Storing writes the length byte and the new characters and clears nothing behind them. "QWK7"
// over "PROGRAMMIN" replaces "PROG" and leaves "RAMMIN", while the reader stops after 4.
TEST(BoardFieldTest, ShorterQwkNameKeepsTheOldCharactersBehind) {
  BoardRec rec = PatternBoard();
  SetQwkName(rec, "PROGRAMMIN");
  const BoardRec before = rec;
  SetQwkName(rec, "QWK7");
  EXPECT_EQ(rec.bytes[at::kQwkName], 4);
  EXPECT_EQ(RecordChars(rec, at::kQwkName + 1, capacity::kQwkName), "QWK7RAMMIN");
  EXPECT_EQ(QwkName(rec).View(), "QWK7");
  for (std::size_t i = 0; i < kBoardRecSize; ++i) {
    // Skips the length byte and the four new characters; the rest of the record must match the
    // copy taken before the second store.
    if (i < at::kQwkName || i > at::kQwkName + 4) {
      ASSERT_EQ(rec.bytes[i], before.bytes[i]) << "byte " << i;
    }
  }
}

// Writing is stricter than reading: a store keeps 10 characters, although the reader would accept
// 11. The eleventh position is the record's last byte, which has to survive a 16-letter name.
TEST(BoardFieldTest, LongQwkNameIsCutToTenAndSparesTheLastByte) {
  BoardRec rec = PatternBoard();
  const std::uint8_t last = rec.bytes[kBoardSize - 1];
  SetQwkName(rec, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(QwkName(rec).View(), "ABCDEFGHIJ");
  EXPECT_EQ(rec.bytes[kBoardSize - 1], last);
}

TEST(BoardFieldTest, ConferenceIsALittleEndianWord) {
  BoardRec rec = PatternBoard();
  // The bytes on both sides of the word are kept to show that the store touches two bytes and no
  // more.
  const std::uint8_t before = rec.bytes[at::kQwkConference - 1];
  const std::uint8_t after = rec.bytes[at::kQwkConference + 2];
  SetQwkConference(rec, 0x0102);
  EXPECT_EQ(rec.bytes[at::kQwkConference], 0x02);
  EXPECT_EQ(rec.bytes[at::kQwkConference + 1], 0x01);
  EXPECT_EQ(rec.bytes[at::kQwkConference - 1], before);
  EXPECT_EQ(rec.bytes[at::kQwkConference + 2], after);
  EXPECT_EQ(QwkConference(rec), 0x0102);
}

// ---- Finding MBOARDS.DAT ----

class BoardFileTest : public test::StoreTest {
 protected:
  // Builds the part of STATUS.DAT that the search reads. The directories go in as given, with no
  // backslash added, because several cases depend on a missing one.
  static StatusRec Status(std::string_view boardFileDir, std::string_view fallbackDir,
                          bool multiNode) {
    StatusRec status;
    // The widest each field's span allows.
    WriteTextField(status.bytes, status_field::kBoardFileDir, 189, Text(boardFileDir));
    WriteTextField(status.bytes, status_field::kFallbackDir, 51, Text(fallbackDir));
    status.bytes[status_field::kMultiNode] = multiNode ? 1 : 0;
    return status;
  }
};

// Bits that a case can combine, such as kFileAtPath | kFileInFallback for a file in both places.
enum Place : unsigned {
  kNowhere = 0,
  kFileAtPath = 1,
  kDirAtPath = 2,
  kFileInFallback = 4,
  kDirInFallback = 8,
};

struct LocateCase {
  const char* name;
  const char* boardFileDir;
  const char* fallbackDir;
  bool multiNode;
  const char* hostPath;      // the joined path's place below drive C's root
  const char* fallbackHost;  // the fallback name's place below drive D's root
  unsigned place;
  const char* expected;
};

// BoardFileTest already brings in the gtest fixture base, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class LocateTest : public BoardFileTest, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(LocateTest, YieldsThePathTheBoardPassOpens) {
  const LocateCase& c = GetParam();
  // Both directories are made for all cases, so an absent file is missing from a directory that
  // exists.
  ASSERT_TRUE(test::MakeHostDirectory(OnC("BBS")));
  ASSERT_TRUE(test::MakeHostDirectory(OnD("SHARED")));
  if (c.place & kFileAtPath) {
    ASSERT_TRUE(WriteFileBytes(OnC(c.hostPath), Pattern(kBoardRecSize)));
  }
  if (c.place & kDirAtPath) {
    ASSERT_TRUE(test::MakeHostDirectory(OnC(c.hostPath)));
  }
  if (c.place & kFileInFallback) {
    ASSERT_TRUE(WriteFileBytes(OnD(c.fallbackHost), Pattern(kBoardRecSize)));
  }
  if (c.place & kDirInFallback) {
    ASSERT_TRUE(test::MakeHostDirectory(OnD(c.fallbackHost)));
  }
  const StatusRec status = Status(c.boardFileDir, c.fallbackDir, c.multiNode);
  // The host files have upper-case names, yet the result keeps the spelling "Mboards.Dat": the
  // lookup ignores letter case and does not copy the host's name.
  EXPECT_EQ(BoardFileName(status).View(), c.expected);
}

// The file-name part is what follows the last backslash of the joined path. "C:\BBS" joins to
// "C:\BBSMboards.Dat", so the fallback looks for "BBSMboards.Dat" in D:\SHARED\. When neither
// place has a file, the joined path is yielded.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocateTest,
    ::testing::Values(
        LocateCase{"EmptyDirIsCurrentDirectory", "", "", false, "MBOARDS.DAT", "", kFileAtPath,
                   "Mboards.Dat"},
        LocateCase{"EmptyDirAndAbsent", "", "", false, "", "", kNowhere, "Mboards.Dat"},
        LocateCase{"DirWithBackslash", "C:\\BBS\\", "", false, "BBS/MBOARDS.DAT", "", kFileAtPath,
                   "C:\\BBS\\Mboards.Dat"},
        LocateCase{"DirWithoutBackslashRunsIntoTheName", "C:\\BBS", "", false, "BBSMBOARDS.DAT", "",
                   kFileAtPath, "C:\\BBSMboards.Dat"},
        LocateCase{"FallbackTakesTheFileNamePart", "C:\\BBS", "D:\\SHARED\\", true, "",
                   "SHARED/BBSMBOARDS.DAT", kFileInFallback, "D:\\SHARED\\BBSMboards.Dat"},
        LocateCase{"FallbackIgnoredWhenMultiNodeIsOff", "C:\\BBS\\", "D:\\SHARED\\", false, "",
                   "SHARED/MBOARDS.DAT", kFileInFallback, "C:\\BBS\\Mboards.Dat"},
        LocateCase{"FallbackFoundOnMultiNode", "C:\\BBS\\", "D:\\SHARED\\", true, "",
                   "SHARED/MBOARDS.DAT", kFileInFallback, "D:\\SHARED\\Mboards.Dat"},
        LocateCase{"AbsentEverywhere", "C:\\BBS\\", "D:\\SHARED\\", true, "", "", kNowhere,
                   "C:\\BBS\\Mboards.Dat"},
        LocateCase{"PresentAtPathWinsOverFallback", "C:\\BBS\\", "D:\\SHARED\\", true,
                   "BBS/MBOARDS.DAT", "SHARED/MBOARDS.DAT", kFileAtPath | kFileInFallback,
                   "C:\\BBS\\Mboards.Dat"},
        LocateCase{"DirectoryAtPathCountsAsAbsent", "C:\\BBS\\", "D:\\SHARED\\", true,
                   "BBS/MBOARDS.DAT", "SHARED/MBOARDS.DAT", kDirAtPath | kFileInFallback,
                   "D:\\SHARED\\Mboards.Dat"},
        LocateCase{"DirectoryInFallbackCountsAsAbsent", "C:\\BBS\\", "D:\\SHARED\\", true, "",
                   "SHARED/MBOARDS.DAT", kDirInFallback, "C:\\BBS\\Mboards.Dat"}),
    CaseName<LocateCase>);

// A path too long for a record file is yielded whole, so the board pass
// refuses it at Open; cut to 79 characters it would name another file.
TEST_F(BoardFileTest, PathOverSeventyNineIsYieldedWholeAndNotOpened) {
  const std::string dir(66, 'L');  // "C:\" + 66 + "\Mboards.Dat": 81 characters
  ASSERT_TRUE(test::MakeHostDirectory(OnC(dir)));
  ASSERT_TRUE(WriteFileBytes(OnC(dir + "/MBOARDS.D"), Pattern(kBoardRecSize)));  // the cut
  ASSERT_TRUE(WriteFileBytes(OnC(dir + "/MBOARDS.DAT"), Pattern(kBoardRecSize)));
  const std::string full = "C:\\" + dir + "\\Mboards.Dat";
  ASSERT_EQ(full.size(), 81u);
  // The order matters: the file is made once above, tested while present, then removed for the
  // second pass. The yielded path is the same both times.
  for (bool present : {true, false}) {
    SCOPED_TRACE(present ? "file present" : "file absent");
    if (!present) {
      ASSERT_EQ(::unlink(OnC(dir + "/MBOARDS.DAT").c_str()), 0);
    }
    const StatusRec status = Status("C:\\" + dir + "\\", "", true);
    const Text path = BoardFileName(status);
    EXPECT_EQ(path.View(), full);
    RecordFile file;
    EXPECT_EQ(Open(file, path, kBoardRecSize), 3);
    EXPECT_FALSE(file.open);
  }
  // The file under the 79-character name must be untouched, which shows that no shortened path was
  // used.
  EXPECT_EQ(test::ReadFileBytes(OnC(dir + "/MBOARDS.D")), Pattern(kBoardRecSize));
}

TEST_F(BoardFileTest, FallbackOverSeventyNineIsNotTried) {
  // FallbackDir as wide as its span allows, 51 characters; the file-name
  // part grows with the letters before "Mboards.Dat" in BoardFileDir.
  const std::string fallbackDir = "D:\\" + std::string(47, 'F') + "\\";
  ASSERT_TRUE(test::MakeHostDirectory(OnD(std::string(47, 'F'))));
  struct Case {
    std::size_t letters;
    bool tried;
  };
  // The fallback is 51 characters plus the letters plus the 11 of "Mboards.Dat": 17 letters give
  // 79 and are tried, 18 give 80 and are not. The file exists in both cases, so length alone
  // decides.
  for (const Case c : {Case{17, true}, Case{18, false}}) {
    const std::string name = std::string(c.letters, 'B') + "Mboards.Dat";
    const std::string fallback = fallbackDir + name;
    SCOPED_TRACE("fallback of " + std::to_string(fallback.size()) + " characters");
    ASSERT_TRUE(WriteFileBytes(OnD(std::string(47, 'F') + "/" + name), Pattern(kBoardRecSize)));
    const std::string dir = "C:\\BBS\\" + std::string(c.letters, 'B');
    const StatusRec status = Status(dir, fallbackDir, true);
    EXPECT_EQ(BoardFileName(status).View(), c.tried ? fallback : dir + "Mboards.Dat");
  }
}

TEST_F(BoardFileTest, JoinLongerThan255IsCutThere) {
  // A length byte of 250 reaches past BoardFileDir's span into the fields
  // behind it; the reader takes it as stored.
  StatusRec status;
  // Written by hand because Status() passes a width of 189 for this field, too narrow for a
  // directory of 250.
  status.bytes[status_field::kBoardFileDir] = 250;
  for (std::size_t i = 1; i <= 250; ++i) status.bytes[status_field::kBoardFileDir + i] = 'L';
  // 250 characters of directory leave room for 5 of the name within 255, hence "Mboar".
  EXPECT_EQ(BoardFileName(status).View(), std::string(250, 'L') + "Mboar");
}

TEST_F(BoardFileTest, LocateTakesAnyDataFile) {
  ASSERT_TRUE(test::MakeHostDirectory(OnD("SHARED")));
  ASSERT_TRUE(WriteFileBytes(OnD("SHARED/USERS.DAT"), Pattern(10)));
  const StatusRec status = Status("", "D:\\SHARED\\", true);
  EXPECT_EQ(LocateDataFile(status, "C:\\NODE1\\Users.Dat").View(), "D:\\SHARED\\Users.Dat");
  EXPECT_EQ(LocateDataFile(status, "C:\\NODE1\\Other.Dat").View(), "C:\\NODE1\\Other.Dat");
}

}  // namespace
}  // namespace qwk

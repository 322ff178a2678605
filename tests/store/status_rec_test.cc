/*
 * Checks the status record at two levels. The field tests work in memory: they set and get through
 * the accessors and compare the raw bytes at the offsets given by the test harness. The file tests
 * write STATUS.DAT on the host, call LoadStatus, often change a field, call SaveStatus and compare
 * the file's bytes. Load and save open the file under their own share modes, and the fixture
 * checks after every file test that the caller's OpenMode is back.
 */
#include "store/status_rec.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/dos_errors.h"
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
using test::Pattern;
using test::ReadFileBytes;
using test::WriteFileBytes;

// ---- Fields of the record ----

struct TextFieldCase {
  // Pairs a getter and a setter with the place and size of their field, so that one test body
  // serves all the text fields.
  const char* name;
  Text (*get)(const StatusRec&);
  void (*set)(StatusRec&, Text);
  std::size_t offset;
  // The most characters the field holds, without its length byte.
  std::size_t capacity;
};

class StatusTextFieldTest : public ::testing::TestWithParam<TextFieldCase> {};

TEST_P(StatusTextFieldTest, StoredAtItsOffsetCutToItsCapacity) {
  const TextFieldCase& c = GetParam();
  StatusRec rec;
  // A patterned record makes a write outside the field visible, which a record of zeros might
  // hide.
  const Bytes before = Pattern(kStatusRecSize);
  std::copy(before.begin(), before.end(), rec.bytes.begin());

  // Five characters too many: the setter must store the capacity as the length and drop the rest.
  const std::string tooLong(c.capacity + 5, 'Q');
  c.set(rec, Text(tooLong));
  EXPECT_EQ(rec.bytes[c.offset], c.capacity);
  EXPECT_EQ(c.get(rec).View(), std::string_view(tooLong).substr(0, c.capacity));
  // Everything outside the field's length byte and characters is as it was.
  for (std::size_t i = 0; i < kStatusRecSize; ++i) {
    // The field takes its length byte and its characters, capacity + 1 bytes in all. With a
    // capacity of 8 that is offset to offset + 8, hence the <= here.
    if (i >= c.offset && i <= c.offset + c.capacity) continue;
    ASSERT_EQ(rec.bytes[i], before[i]) << "byte " << i;
  }

  c.set(rec, "ab");
  EXPECT_EQ(rec.bytes[c.offset], 2);
  EXPECT_EQ(c.get(rec).View(), "ab");
  // "ab" fills offset + 1 and offset + 2. The next byte still holds a 'Q' of the longer text, so a
  // shorter value does not clear what is behind it.
  EXPECT_EQ(rec.bytes[c.offset + 3], 'Q');
}

// The offsets and capacities come from the harness, not from the accessors, so a field that moves
// in the store code makes its case fail.
INSTANTIATE_TEST_SUITE_P(Fields, StatusTextFieldTest,
                         ::testing::Values(TextFieldCase{"QwkPacketId", QwkPacketId, SetQwkPacketId,
                                                         at::kQwkPacketId, capacity::kQwkPacketId},
                                           TextFieldCase{"NetworkType", NetworkType, SetNetworkType,
                                                         at::kNetworkType, capacity::kNetworkType},
                                           TextFieldCase{"VersionTag", VersionTag, SetVersionTag,
                                                         at::kVersionTag, capacity::kVersionTag},
                                           TextFieldCase{"CityState", CityState, SetCityState,
                                                         at::kCityState, capacity::kCityState},
                                           TextFieldCase{"QwkPacketDir", QwkPacketDir,
                                                         SetQwkPacketDir, at::kQwkPacketDir,
                                                         capacity::kQwkPacketDir}),
                         CaseName<TextFieldCase>);

// The two bytes of each value differ, so swapped bytes cannot pass: 0x1234 is stored as 0x34,
// 0x12. The raw bytes are checked as well as the getters, because a setter and getter that were
// wrong in the same way would still agree.
TEST(StatusFieldTest, WordsAreLittleEndianAtTheirOffsets) {
  StatusRec rec;
  SetQwkMaxPerSection(rec, 0x1234);
  SetQwkMaxTotal(rec, 0xABCD);
  EXPECT_EQ(rec.bytes[at::kQwkMaxPerSection], 0x34);
  EXPECT_EQ(rec.bytes[at::kQwkMaxPerSection + 1], 0x12);
  EXPECT_EQ(rec.bytes[at::kQwkMaxTotal], 0xCD);
  EXPECT_EQ(rec.bytes[at::kQwkMaxTotal + 1], 0xAB);
  EXPECT_EQ(QwkMaxPerSection(rec), 0x1234);
  EXPECT_EQ(QwkMaxTotal(rec), 0xABCD);
}

TEST(StatusFieldTest, ReadOnlyFieldsByTheirLengthBytes) {
  StatusRec rec;
  const Bytes pattern = Pattern(kStatusRecSize);
  std::copy(pattern.begin(), pattern.end(), rec.bytes.begin());
  rec.bytes[at::kFallbackDir] = 3;
  rec.bytes[at::kBoardFileDir] = 255;  // reaches well into the bytes after the field
  // The highest byte value must come back as 255; read as a signed byte it would be -1.
  rec.bytes[at::kNodeNumber] = 255;
  // A value other than 1 must count as true as well: a test of the lowest bit alone, or a
  // comparison with 1, would fail on 0x80.
  rec.bytes[at::kMultiNode] = 0x80;
  EXPECT_EQ(FallbackDir(rec).View(),
            std::string_view(reinterpret_cast<char*>(&rec.bytes[at::kFallbackDir + 1]), 3));
  // The getter follows the length byte and does not cut to the field's own capacity; only setters
  // do that.
  EXPECT_EQ(BoardFileDir(rec).View(),
            std::string_view(reinterpret_cast<char*>(&rec.bytes[at::kBoardFileDir + 1]), 255));
  EXPECT_EQ(NodeNumber(rec), 255);
  EXPECT_TRUE(MultiNode(rec));
  rec.bytes[at::kMultiNode] = 0;
  EXPECT_FALSE(MultiNode(rec));
}

// ---- Load and save ----

class StatusFileTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Set after the base fixture's SetUp, so that nothing done there can replace it. TearDown
    // looks for this same value.
    OpenMode = kCallerMode;
  }
  void TearDown() override {
    // Whatever the call did, the caller's open mode came back.
    EXPECT_EQ(OpenMode, kCallerMode);
    // The base teardown runs last, so the check above sees the mode as the test body left it.
    StoreTest::TearDown();
  }

  std::string StatusHost() const { return OnC("STATUS.DAT"); }
  static Bytes RecordBytes(const StatusRec& rec) {
    return Bytes(rec.bytes.begin(), rec.bytes.end());
  }
};

// The name carries no drive or directory, so the file is looked up in the current directory of the
// current drive.
TEST_F(StatusFileTest, FileNameIsRelative) {
  EXPECT_EQ(StatusFileName().View(), "Status.Dat");
}

TEST_F(StatusFileTest, ExactRecordLoadsAndSavesBackByteForByte) {
  const Bytes content = Pattern(kStatusRecSize);
  ASSERT_TRUE(WriteFileBytes(StatusHost(), content));
  StatusRec rec;
  ASSERT_TRUE(LoadStatus(rec));
  EXPECT_EQ(RecordBytes(rec), content);
  // Starts at -1 so that the check for 0 proves a successful save stores the code too.
  int error = -1;
  ASSERT_TRUE(SaveStatus(rec, &error));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(ReadFileBytes(StatusHost()), content);
}

TEST_F(StatusFileTest, FoundInTheCurrentDirectoryOfTheCurrentDrive) {
  ASSERT_TRUE(test::MakeHostDirectory(OnD("NODE1")));
  // The host name is in lower case while the store asks for "Status.Dat", so the lookup must
  // ignore case.
  ASSERT_TRUE(WriteFileBytes(OnD("NODE1/status.dat"), Pattern(kStatusRecSize, 3)));
  // A second status file with other content lies on C:. If the load took that one, it would still
  // succeed, and only the comparison of the bytes would tell.
  ASSERT_TRUE(WriteFileBytes(StatusHost(), Pattern(kStatusRecSize, 4)));
  // Drive index 3 is D:, counted from A: as 0.
  Drives.currentDrive = 3;
  Drives.drives[3].currentDir = "NODE1";
  StatusRec rec;
  ASSERT_TRUE(LoadStatus(rec));
  EXPECT_EQ(RecordBytes(rec), Pattern(kStatusRecSize, 3));
}

struct ShortFileCase {
  const char* name;
  std::size_t size;
  int error;  // what the load reports
};

class ShortStatusTest : public StatusFileTest,
                        public ::testing::WithParamInterface<ShortFileCase> {};

// A load needs a whole record. A file that is even one byte short gives kShortRead, and the failed
// load leaves it as it was.
TEST_P(ShortStatusTest, LessThanOneRecordDoesNotLoad) {
  ASSERT_TRUE(WriteFileBytes(StatusHost(), Pattern(GetParam().size)));
  StatusRec rec;
  int error = 0;
  EXPECT_FALSE(LoadStatus(rec, &error));
  EXPECT_EQ(error, GetParam().error);
  EXPECT_FALSE(LoadStatus(rec));  // without the out-parameter as well
  EXPECT_EQ(ReadFileBytes(StatusHost()), Pattern(GetParam().size));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShortStatusTest,
                         ::testing::Values(ShortFileCase{"Empty", 0, kShortRead},
                                           ShortFileCase{"OneByteShort", kStatusRecSize - 1,
                                                         kShortRead}),
                         CaseName<ShortFileCase>);

TEST_F(StatusFileTest, MissingFileDoesNotLoad) {
  StatusRec rec;
  int error = 0;
  EXPECT_FALSE(LoadStatus(rec, &error));
  EXPECT_EQ(error, kFileNotFound);
  // Trying to load must not create the file.
  EXPECT_FALSE(test::FileExistsOnHost(StatusHost()));
}

// The file is 47 bytes longer than the record. The load takes only the record, and the save must
// neither cut the file nor touch those last bytes.
TEST_F(StatusFileTest, BytesBehindTheRecordAreKept) {
  const Bytes content = Pattern(kStatusRecSize + 47);
  ASSERT_TRUE(WriteFileBytes(StatusHost(), content));
  StatusRec rec;
  ASSERT_TRUE(LoadStatus(rec));
  EXPECT_EQ(RecordBytes(rec), Bytes(content.begin(), content.begin() + kStatusRecSize));
  SetVersionTag(rec, "2.6F");
  ASSERT_TRUE(SaveStatus(rec));

  Bytes expected = content;
  // Only the front of the expected bytes is replaced; the 47 at the end stay as in the original
  // content.
  std::copy(rec.bytes.begin(), rec.bytes.end(), expected.begin());
  EXPECT_EQ(ReadFileBytes(StatusHost()), expected);
}

// Emptying a field sets only its length byte to 0. The record is written as it stands in memory,
// so the old characters go to the file with it.
TEST_F(StatusFileTest, EmptiedFieldReachesTheFileWithItsOldCharactersBehind) {
  StatusRec original;
  SetCityState(original, "Springfield, IL");
  ASSERT_TRUE(WriteFileBytes(StatusHost(), RecordBytes(original)));
  StatusRec rec;
  ASSERT_TRUE(LoadStatus(rec));
  SetCityState(rec, "");
  ASSERT_TRUE(SaveStatus(rec));

  const Bytes saved = ReadFileBytes(StatusHost());
  ASSERT_EQ(saved.size(), kStatusRecSize);
  EXPECT_EQ(saved[at::kCityState], 0);
  // Starts one past the length byte; the old text has 15 characters.
  const auto cityChars = saved.begin() + at::kCityState + 1;
  EXPECT_EQ(std::string(cityChars, cityChars + 15), "Springfield, IL");
}

TEST_F(StatusFileTest, ReadOnlyFileIsNotSaved) {
  const Bytes content = Pattern(kStatusRecSize);
  ASSERT_TRUE(WriteFileBytes(StatusHost(), content));
  ASSERT_EQ(::chmod(StatusHost().c_str(), 0444), 0);
  StatusRec rec;
  ASSERT_TRUE(LoadStatus(rec));  // read only: allowed
  // Changes the record, so that a save that reached the file would show in the comparison below.
  SetVersionTag(rec, "2.6F");
  int error = 0;
  EXPECT_FALSE(SaveStatus(rec, &error));
  EXPECT_EQ(error, 5);
  EXPECT_EQ(ReadFileBytes(StatusHost()), content);
}

// The save opens an existing file and never creates one: with the file gone it reports 2, file not
// found, and no new file appears.
TEST_F(StatusFileTest, FileRemovedBeforeTheSaveIsNotCreated) {
  ASSERT_TRUE(WriteFileBytes(StatusHost(), Pattern(kStatusRecSize)));
  StatusRec rec;
  ASSERT_TRUE(LoadStatus(rec));
  ASSERT_EQ(::unlink(StatusHost().c_str()), 0);
  int error = 0;
  EXPECT_FALSE(SaveStatus(rec, &error));
  EXPECT_EQ(error, 2);
  EXPECT_FALSE(test::FileExistsOnHost(StatusHost()));
  EXPECT_FALSE(SaveStatus(rec));  // without the out-parameter as well
}

// The load opens under ReadShareMode and the save under WriteShareMode, not
// under the caller's OpenMode: a read-only file shows which access was asked.
struct ModeCase {
  const char* name;
  std::uint8_t readMode;
  std::uint8_t writeMode;
  bool loads;
  bool saves;
  // The code SaveStatus must store, 0 where the save succeeds.
  int saveError;
};

class StatusModeTest : public StatusFileTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(StatusModeTest, EachOpensUnderItsOwnMode) {
  const ModeCase& c = GetParam();
  const Bytes content = Pattern(kStatusRecSize);
  ASSERT_TRUE(WriteFileBytes(StatusHost(), content));
  // Without write permission the load succeeds only if its mode asks for reading alone.
  ASSERT_EQ(::chmod(StatusHost().c_str(), 0444), 0);
  ReadShareMode = c.readMode;
  WriteShareMode = c.writeMode;
  StatusRec rec;
  EXPECT_EQ(LoadStatus(rec), c.loads);
  // Checked here as well as in TearDown, because the save that follows could hide a mode the load
  // failed to restore.
  EXPECT_EQ(OpenMode, kCallerMode);

  // The save against a writable file, so only the mode decides.
  ASSERT_EQ(::chmod(StatusHost().c_str(), 0644), 0);
  // In some cases the load fails, so the record is filled again to give the save known content in
  // every case.
  std::copy(content.begin(), content.end(), rec.bytes.begin());
  // Byte 0 differs from the file from here on, and so tells at the end whether the save was
  // written.
  rec.bytes[0] ^= 0xFF;
  int error = -1;
  EXPECT_EQ(SaveStatus(rec, &error), c.saves);
  EXPECT_EQ(error, c.saveError);
  EXPECT_EQ(ReadFileBytes(StatusHost())[0], c.saves ? (content[0] ^ 0xFF) : content[0]);
}

// The low bits of a mode ask for access: 0 to read, 2 to read and write; 64 adds sharing with
// others. A save under mode 0 can open the file but its write is refused with 5, while access 3
// does not exist and gives 12 at the open. In the third case the load fails because it asks to
// write to a read-only file.
INSTANTIATE_TEST_SUITE_P(Modes, StatusModeTest,
                         ::testing::Values(ModeCase{"Compatibility", 0, 2, true, true, 0},
                                           ModeCase{"DenyNone", 64, 66, true, true, 0},
                                           ModeCase{"LoadAskingToWrite", 2, 2, false, true, 0},
                                           ModeCase{"SaveAskingOnlyToRead", 0, 0, true, false, 5},
                                           ModeCase{"InvalidAccess", 3, 3, false, false, 12}),
                         CaseName<ModeCase>);

}  // namespace
}  // namespace qwk

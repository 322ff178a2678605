/*
 * Drives the record file functions against real files on the host: a test writes known bytes,
 * opens the file by its DOS path, moves records, then compares the host file byte by byte. Open
 * sets the record size and takes its access from the global OpenMode; Seek, Read and Write then
 * work on a byte position kept in the RecordFile. Results are DOS error codes, 0 for success. The
 * failure tests also check what must stay unchanged after a refusal: the position, the buffer, the
 * file's content or the closed state.
 */
#include "store/record_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/dos_files.h"
#include "tests/harness/case_name.h"
#include "tests/harness/record_layout.h"
#include "tests/store/store_fixture.h"

namespace qwk {
namespace {

using test::Bytes;
using test::Pattern;
using test::ReadFileBytes;
using test::WriteFileBytes;

// Records the size of a board record, the largest the package moves in a pass.
constexpr std::uint16_t kBoardSize = test::kBoardSize;

class RecordFileTest : public test::StoreTest {
 protected:
  // C:\DATA.DAT on the host, with the given bytes.
  std::string MakeFile(const Bytes& bytes, const char* name = "DATA.DAT") {
    // The host path is returned so that a test can look at the file without going through the
    // store.
    const std::string host = OnC(name);
    EXPECT_TRUE(WriteFileBytes(host, bytes));
    return host;
  }
};

struct CountCase {
  const char* name;
  std::size_t fileSize;
  std::uint32_t records;
};

// The fixture already brings the gtest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would add that base a second time.
class RecordCountTest : public RecordFileTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(RecordCountTest, CountsWholeRecordsOnly) {
  const CountCase& c = GetParam();
  MakeFile(Pattern(c.fileSize));
  RecordFile file;
  ASSERT_EQ(Open(file, "C:\\DATA.DAT", kBoardSize), 0);
  // A start value that no case expects shows that the count is really stored, for the empty file
  // too.
  std::uint32_t count = 99;
  EXPECT_EQ(RecordCount(file, count), 0);
  EXPECT_EQ(count, c.records);
  // Counting must leave the position alone, or the next Read would start at the wrong record.
  EXPECT_EQ(file.position, 0u);
  EXPECT_EQ(Close(file), 0);
}

// The count is the file size divided by the record size, rounded down: two records and one byte
// give 2, and one byte less than a record gives 0.
INSTANTIATE_TEST_SUITE_P(Sizes, RecordCountTest,
                         ::testing::Values(CountCase{"Empty", 0, 0},
                                           CountCase{"OneByteShortOfARecord", kBoardSize - 1, 0},
                                           CountCase{"OneRecord", kBoardSize, 1},
                                           CountCase{"TwoRecordsAndOneByte", 2 * kBoardSize + 1, 2},
                                           CountCase{"ThreeRecordsAnd200Bytes",
                                                     3 * kBoardSize + 200, 3}),
                         CaseName<CountCase>);

TEST_F(RecordFileTest, ReadsRecordsInOrderAndFailsPastTheLastWholeOne) {
  const Bytes content = Pattern(2 * kBoardSize + 3);
  MakeFile(content);
  RecordFile file;
  ASSERT_EQ(Open(file, "C:\\DATA.DAT", kBoardSize), 0);
  Bytes buffer(kBoardSize);
  ASSERT_EQ(Read(file, buffer), 0);
  EXPECT_EQ(buffer, Bytes(content.begin(), content.begin() + kBoardSize));
  // The position counts bytes, not records: one record size after the first read, two after the
  // second.
  EXPECT_EQ(file.position, kBoardSize);
  ASSERT_EQ(Read(file, buffer), 0);
  EXPECT_EQ(buffer, Bytes(content.begin() + kBoardSize, content.begin() + 2 * kBoardSize));
  EXPECT_EQ(file.position, 2u * kBoardSize);

  // The partial record: 100, and the three bytes that came are in the buffer.
  EXPECT_EQ(Read(file, buffer), 100);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), Bytes(content.end() - 3, content.end()));

  std::uint32_t count = 0;
  ASSERT_EQ(RecordCount(file, count), 0);
  // The count is 2, so this seeks to the start of the three-byte remainder. The seek succeeds; it
  // is the read that reports the missing record.
  ASSERT_EQ(Seek(file, count), 0);
  EXPECT_EQ(Read(file, buffer), 100);
  EXPECT_EQ(Close(file), 0);
}

TEST_F(RecordFileTest, WriteLandsOnItsRecordAndLeavesEveryOtherByte) {
  const Bytes content = Pattern(3 * kBoardSize + 200);
  const std::string host = MakeFile(content);
  RecordFile file;
  ASSERT_EQ(Open(file, "C:\\DATA.DAT", kBoardSize), 0);
  Bytes buffer(kBoardSize);
  ASSERT_EQ(Seek(file, 1), 0);
  ASSERT_EQ(Read(file, buffer), 0);
  // The first and last byte of the record are changed, so a write that is shifted or too short
  // shows at one of the ends.
  buffer[0] ^= 0xFF;
  buffer[kBoardSize - 1] ^= 0xFF;
  // The read moved the position on to record 2. Without this second seek the write would replace
  // that record instead of record 1.
  ASSERT_EQ(Seek(file, 1), 0);
  EXPECT_EQ(file.position, kBoardSize);
  ASSERT_EQ(Write(file, buffer), 0);
  EXPECT_EQ(file.position, 2u * kBoardSize);
  EXPECT_EQ(Close(file), 0);

  Bytes expected = content;
  expected[kBoardSize] ^= 0xFF;
  // Record 1 covers the bytes from kBoardSize to 2 * kBoardSize - 1.
  expected[2 * kBoardSize - 1] ^= 0xFF;
  EXPECT_EQ(ReadFileBytes(host), expected);
}

TEST_F(RecordFileTest, WriteAtTheEndMakesTheFileLonger) {
  const std::string host = MakeFile(Pattern(kBoardSize));
  RecordFile file;
  ASSERT_EQ(Open(file, "C:\\DATA.DAT", kBoardSize), 0);
  const Bytes record = Pattern(kBoardSize, 9);
  // In a file of one record, record 1 starts exactly at the end. Seeking there is allowed, and the
  // write that follows appends.
  ASSERT_EQ(Seek(file, 1), 0);
  ASSERT_EQ(Write(file, record), 0);
  std::uint32_t count = 0;
  EXPECT_EQ(RecordCount(file, count), 0);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(Close(file), 0);
  EXPECT_EQ(ReadFileBytes(host).size(), 2u * kBoardSize);
}

TEST_F(RecordFileTest, ClosedFileRefusesEverythingButOpen) {
  MakeFile(Pattern(kBoardSize));
  // The fill value shows later that a refused Read put nothing into the buffer.
  Bytes buffer(kBoardSize, 0x5A);
  // Never opened, and opened then closed: the same answers.
  for (bool wasOpen : {false, true}) {
    SCOPED_TRACE(wasOpen ? "after Close" : "never opened");
    RecordFile file;
    if (wasOpen) {
      ASSERT_EQ(Open(file, "C:\\DATA.DAT", kBoardSize), 0);
      ASSERT_EQ(Close(file), 0);
    }
    // The count must be set to 0 even though the call fails, so a caller that ignores the error
    // loops over no records.
    std::uint32_t count = 7;
    EXPECT_EQ(RecordCount(file, count), 103);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(Seek(file, 0), 103);
    EXPECT_EQ(Read(file, buffer), 103);
    EXPECT_EQ(Write(file, buffer), 103);
    EXPECT_EQ(Close(file), 103);
  }
  EXPECT_EQ(buffer, Bytes(kBoardSize, 0x5A));
  EXPECT_EQ(ReadFileBytes(OnC("DATA.DAT")), Pattern(kBoardSize));
}

TEST_F(RecordFileTest, CloseMarksTheFileClosedEvenWhenTheHandleFails) {
  MakeFile(Pattern(kBoardSize));
  RecordFile file;
  ASSERT_EQ(Open(file, "C:\\DATA.DAT", kBoardSize), 0);
  // The handle goes away underneath: the close fails, yet the file is closed.
  ASSERT_EQ(DosClose(file.handle), 0);
  // The failing close reports its own error once; the one after it gets 103, the answer for a file
  // that is not open.
  EXPECT_NE(Close(file), 0);
  EXPECT_FALSE(file.open);
  EXPECT_EQ(Close(file), 103);
}

struct OpenCase {
  const char* name;
  const char* path;
  std::uint8_t mode;
  int result;
};

class OpenFailureTest : public RecordFileTest, public ::testing::WithParamInterface<OpenCase> {};

// Every case runs against the same set of files: a normal one, a directory and one without write
// permission. Open must fail with the case's code, leave the file closed and leave OpenMode as it
// was set.
TEST_P(OpenFailureTest, ReportsTheDosCodeAndStaysClosed) {
  const OpenCase& c = GetParam();
  MakeFile(Pattern(kBoardSize));
  ASSERT_TRUE(test::MakeHostDirectory(OnC("FOLDER")));
  ASSERT_TRUE(WriteFileBytes(OnC("LOCKED.DAT"), Pattern(kBoardSize)));
  ASSERT_EQ(::chmod(OnC("LOCKED.DAT").c_str(), 0444), 0);
  OpenMode = c.mode;
  RecordFile file;
  EXPECT_EQ(Open(file, c.path, kBoardSize), c.result);
  EXPECT_FALSE(file.open);
  EXPECT_EQ(OpenMode, c.mode);
  Bytes buffer(kBoardSize);
  EXPECT_EQ(Read(file, buffer), 103);
}

// Code 2 is file not found, 3 path not found and 5 access denied; a missing drive counts as a
// missing path. Mode 66 is 64 + 2, read and write access with sharing allowed, so the sharing bits
// must not hide the request to write.
INSTANTIATE_TEST_SUITE_P(
    Failures, OpenFailureTest,
    ::testing::Values(OpenCase{"MissingFile", "C:\\NONE.DAT", 2, 2},
                      OpenCase{"MissingDirectory", "C:\\NODIR\\DATA.DAT", 2, 3},
                      OpenCase{"MissingDrive", "Q:\\DATA.DAT", 2, 3},
                      OpenCase{"DirectoryAsFile", "C:\\FOLDER", 2, 5},
                      OpenCase{"ReadOnlyFileForWriting", "C:\\LOCKED.DAT", 2, 5},
                      OpenCase{"ReadOnlyFileSharedForWriting", "C:\\LOCKED.DAT", 66, 5}),
    CaseName<OpenCase>);

// Access 0 asks for reading only. The open and the read succeed, and the refusal comes at the
// write, with code 5.
TEST_F(RecordFileTest, ReadOnlyModeReadsButCannotWrite) {
  const std::string host = MakeFile(Pattern(kBoardSize));
  OpenMode = 0;
  RecordFile file;
  ASSERT_EQ(Open(file, "C:\\DATA.DAT", kBoardSize), 0);
  Bytes buffer(kBoardSize);
  ASSERT_EQ(Read(file, buffer), 0);
  ASSERT_EQ(Seek(file, 0), 0);
  // The buffer must differ from the file, or a write that got through would leave no trace in the
  // final comparison.
  buffer[0] ^= 0xFF;
  EXPECT_EQ(Write(file, buffer), 5);
  EXPECT_EQ(Close(file), 0);
  EXPECT_EQ(ReadFileBytes(host), Pattern(kBoardSize));
}

// A name longer than a record file may hold is refused, never cut: the cut
// name can be another file, and it would be rewritten.
TEST_F(RecordFileTest, NameOfEightyCharactersIsPathNotFound) {
  const std::string longName(77, 'N');  // "C:\" + 77 = 80 characters
  const std::string cutName(76, 'N');
  const Bytes content = Pattern(kBoardSize);
  ASSERT_TRUE(WriteFileBytes(OnC(longName), content));
  // The file with the cut name exists, so an Open that shortened the path would succeed and fail
  // the test.
  ASSERT_TRUE(WriteFileBytes(OnC(cutName), content));

  RecordFile file;
  EXPECT_EQ(Open(file, Text("C:\\" + longName), kBoardSize), 3);
  EXPECT_FALSE(file.open);

  // Seventy-nine characters still open.
  ASSERT_EQ(Open(file, Text("C:\\" + cutName), kBoardSize), 0);
  EXPECT_EQ(Close(file), 0);
}

TEST_F(RecordFileTest, OpeningAgainClosesTheEarlierHandle) {
  MakeFile(Pattern(kBoardSize), "ONE.DAT");
  MakeFile(Pattern(kBoardSize, 5), "TWO.DAT");
  RecordFile file;
  ASSERT_EQ(Open(file, "C:\\ONE.DAT", kBoardSize), 0);
  const DosHandle first = file.handle;
  ASSERT_EQ(Open(file, "C:\\TWO.DAT", kBoardSize), 0);
  // The second open may get the same handle number again, and then there is nothing to probe. If
  // the numbers differ, code 6, invalid handle, proves that the first was already closed.
  if (file.handle != first) {
    EXPECT_EQ(DosClose(first), 6) << "the first handle was left open";
  }
  Bytes buffer(kBoardSize);
  ASSERT_EQ(Read(file, buffer), 0);
  EXPECT_EQ(buffer, Pattern(kBoardSize, 5));
  EXPECT_EQ(Close(file), 0);
}

// The start of a record is its number times the record size. The two limits in this test fit a
// size of 505: 8,504,886 * 505 = 4,294,967,430, which is 134 past 2^32, while 8,504,885 * 505 =
// 4,294,966,925 still fits.
TEST_F(RecordFileTest, SeekPastWhatThirtyTwoBitsReachIsRefused) {
  MakeFile(Pattern(kBoardSize));
  RecordFile file;
  ASSERT_EQ(Open(file, "C:\\DATA.DAT", kBoardSize), 0);
  // Moves off position 0 first, so that the refused seek can be seen to keep the old position
  // rather than reset it.
  ASSERT_EQ(Seek(file, 1), 0);
  // Record 8,504,886 starts past 2^32 bytes: wrapped round, its offset would
  // fall inside record 0.
  EXPECT_EQ(Seek(file, 8504886), 156);
  EXPECT_EQ(file.position, kBoardSize);
  // The last record that fits is accepted, beyond the end of the file.
  EXPECT_EQ(Seek(file, 8504885), 0);
  EXPECT_EQ(Close(file), 0);
}

TEST_F(RecordFileTest, BufferSmallerThanARecordIsNeverOverrun) {
  const std::string host = MakeFile(Pattern(kBoardSize));
  RecordFile file;
  ASSERT_EQ(Open(file, "C:\\DATA.DAT", kBoardSize), 0);
  // One byte short of a record is enough for refusal: Read answers 100 and Write 101, no part of
  // the record is moved, and the position stays at 0.
  Bytes small(kBoardSize - 1, 0x5A);
  EXPECT_EQ(Read(file, small), 100);
  EXPECT_EQ(small, Bytes(kBoardSize - 1, 0x5A));
  EXPECT_EQ(Write(file, small), 101);
  EXPECT_EQ(file.position, 0u);
  EXPECT_EQ(Close(file), 0);
  EXPECT_EQ(ReadFileBytes(host), Pattern(kBoardSize));
}

}  // namespace
}  // namespace qwk

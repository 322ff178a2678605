/*
 * Exercises the word and text field functions on a 16-byte record that lies between guard bytes,
 * so that a write past either end shows. Each test builds a fresh record, calls one read or write
 * function at a chosen offset and compares single bytes. The parameter tables hold the ordinary
 * and the boundary cases, and the plain tests cover offsets at or past the record's end. The rule
 * behind them is that a field is cut to what the record holds, or ignored when nothing of it fits.
 */
#include "store/record_field.h"
#include "tests/harness/case_name.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace qwk {
namespace {

// A record of 16 bytes inside a larger buffer whose bytes on both sides are
// guards: nothing the field functions do may touch them or show them.
constexpr std::size_t kGuard = 8;
constexpr std::size_t kRecord = 16;
// 'X' lies outside the letters 'a'..'p' and 'A'..'P' that the text tests fill the record with, so
// a guard byte that leaks into a result is recognisable.
constexpr std::uint8_t kGuardByte = 'X';

// The buffer is 8 + 16 + 8 = 32 bytes: the record is bytes 8 to 23, the rear guard starts at 24.
// The record itself also starts out filled with the guard byte, which lets a test see that a byte
// of the record was not written.
struct GuardedRecord {
  std::array<std::uint8_t, kGuard + kRecord + kGuard> buffer{};
  GuardedRecord() { buffer.fill(kGuardByte); }
  // The span points into this object's buffer, so it must not outlive the object.
  std::span<std::uint8_t> Record() { return std::span(buffer).subspan(kGuard, kRecord); }
  bool GuardsIntact() const {
    for (std::size_t i = 0; i < kGuard; ++i) {
      if (buffer[i] != kGuardByte || buffer[kGuard + kRecord + i] != kGuardByte) return false;
    }
    return true;
  }
};

struct WordCase {
  const char* name;
  std::uint16_t value;
  std::uint8_t low;
  std::uint8_t high;
};

class WordTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordTest, StoredLowByteFirst) {
  const WordCase& c = GetParam();
  GuardedRecord rec;
  // Offset 3 is odd, so the word must work unaligned. For 0x1234 byte 3 becomes 0x34 and byte 4
  // becomes 0x12.
  WriteWord(rec.Record(), 3, c.value);
  EXPECT_EQ(rec.Record()[3], c.low);
  EXPECT_EQ(rec.Record()[4], c.high);
  // Bytes 2 and 5 still hold the fill, which proves that exactly two bytes were written.
  EXPECT_EQ(rec.Record()[2], kGuardByte);
  EXPECT_EQ(rec.Record()[5], kGuardByte);
  EXPECT_EQ(ReadWord(rec.Record(), 3), c.value);
}

INSTANTIATE_TEST_SUITE_P(Words, WordTest,
                         ::testing::Values(WordCase{"Zero", 0x0000, 0x00, 0x00},
                                           WordCase{"LowOnly", 0x00FF, 0xFF, 0x00},
                                           WordCase{"HighOnly", 0xFF00, 0x00, 0xFF},
                                           WordCase{"Mixed", 0x1234, 0x34, 0x12},
                                           WordCase{"Largest", 0xFFFF, 0xFF, 0xFF}),
                         CaseName<WordCase>);

// A word at byte 15 would need byte 16, the first of the rear guard. It is dropped whole: not even
// its low byte 0xCD is stored.
TEST(RecordFieldTest, WordAtTheLastByteStaysInsideTheRecord) {
  GuardedRecord rec;
  WriteWord(rec.Record(), kRecord - 1, 0xABCD);
  EXPECT_TRUE(rec.GuardsIntact());
  EXPECT_EQ(rec.Record()[kRecord - 1], kGuardByte);
  // Byte 15 holds 'X' (0x58), so a read that took the half inside the record would give a non-zero
  // value.
  EXPECT_EQ(ReadWord(rec.Record(), kRecord - 1), 0);
  EXPECT_EQ(ReadWord(rec.Record(), kRecord), 0);
}

struct ReadTextCase {
  const char* name;
  std::size_t offset;
  std::uint8_t lengthByte;
  std::size_t expectedLength;  // what lies inside the record
};

class ReadTextTest : public ::testing::TestWithParam<ReadTextCase> {};

TEST_P(ReadTextTest, TakesTheLengthByteButNothingPastTheRecord) {
  const ReadTextCase& c = GetParam();
  GuardedRecord rec;
  auto record = rec.Record();
  // Every byte gets its own letter, so a text taken from the wrong place is noticed. With the
  // length byte at 2, the first character is byte 3, 'd'.
  for (std::size_t i = 0; i < kRecord; ++i) record[i] = static_cast<std::uint8_t>('a' + i);
  record[c.offset] = c.lengthByte;
  const Text text = ReadTextField(record, c.offset);
  ASSERT_EQ(text.Length(), c.expectedLength);
  for (std::size_t i = 0; i < text.Length(); ++i) {
    EXPECT_EQ(text.chars[i], static_cast<char>('a' + c.offset + 1 + i)) << "character " << i;
  }
}

// From offset 2 the characters can fill bytes 3 to 15, which is 13; lengths 14 and 255 are both
// cut to that. With the length byte at 15 no character is left.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadTextTest,
    ::testing::Values(ReadTextCase{"Empty", 2, 0, 0}, ReadTextCase{"WithinRecord", 2, 5, 5},
                      ReadTextCase{"ExactlyToTheEnd", 2, 13, 13},
                      ReadTextCase{"OneTooLong", 2, 14, 13},
                      ReadTextCase{"LengthByte255", 2, 255, 13},
                      ReadTextCase{"LengthByteIsLastByte", kRecord - 1, 255, 0}),
    CaseName<ReadTextCase>);

TEST(RecordFieldTest, TextFieldBeyondTheRecordReadsEmpty) {
  GuardedRecord rec;
  // Offset 16 is a guard byte; taken as a length it would give 88 characters.
  EXPECT_TRUE(ReadTextField(rec.Record(), kRecord).Empty());
}

struct WriteTextCase {
  const char* name;
  std::size_t offset;
  // Counts characters only; the length byte comes on top.
  std::size_t capacity;
  const char* value;
  const char* expected;  // the record's bytes from the offset on, after the write
};

class WriteTextTest : public ::testing::TestWithParam<WriteTextCase> {};

TEST_P(WriteTextTest, WritesLengthAndCharactersOnly) {
  const WriteTextCase& c = GetParam();
  GuardedRecord rec;
  auto record = rec.Record();
  // The field held "OLDTEXT..." before.
  for (std::size_t i = 0; i < kRecord; ++i) record[i] = static_cast<std::uint8_t>('A' + i);
  WriteTextField(record, c.offset, c.capacity, Text(c.value));
  // Both strings are built with an explicit count, because the length byte can be zero and would
  // otherwise end the string.
  const std::string after(reinterpret_cast<const char*>(record.data() + c.offset),
                          kRecord - c.offset);
  EXPECT_EQ(after, std::string(c.expected, kRecord - c.offset));
  EXPECT_TRUE(rec.GuardsIntact());
}

// The literals are split after the length byte because 'a' and 'b' are hex digits and would be
// read as part of the escape. In the fourth case the capacity of 20 does not help: after offset 12
// only bytes 13 to 15 remain, so the length stored is 3.
INSTANTIATE_TEST_SUITE_P(Texts, WriteTextTest,
                         ::testing::Values(
                             // Record bytes are 'A'.. 'P'; from offset 10 they read "KLMNOP".
                             WriteTextCase{"EmptiedKeepsOldCharacters", 10, 4, "", "\x00LMNOP"},
                             WriteTextCase{"ShorterKeepsTheRest", 10, 4, "ab",
                                           "\x02"
                                           "abNOP"},
                             WriteTextCase{"CutToCapacity", 10, 4, "abcdefg",
                                           "\x04"
                                           "abcdP"},
                             WriteTextCase{"CapacityPastTheRecordCutAtItsEnd", 12, 20, "abcdefg",
                                           "\x03"
                                           "abc"},
                             WriteTextCase{"LengthByteAtTheLastByte", 15, 4, "abc", "\x00"}),
                         CaseName<WriteTextCase>);

}  // namespace
}  // namespace qwk

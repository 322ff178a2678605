// Both files as their bytes are documented, written on the host byte by byte
// and read through the store, then written through the store and compared
// byte by byte: the numbers of the records are little-endian whatever the
// host. On a big-endian host (s390x) a layout read or written in the host's
// order would see 2000 (D0 07) as 53255 here.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "store/board_rec.h"
#include "store/record_file.h"
#include "store/status_rec.h"
#include "tests/harness/record_layout.h"
#include "tests/store/store_fixture.h"

namespace qwk {
namespace {

namespace at = test::at;
using test::Bytes;
using test::Pattern;
using test::ReadFileBytes;
using test::WriteFileBytes;

using RecordBytesTest = test::StoreTest;

// Puts the bytes at an offset of a record image.
void Put(Bytes& bytes, std::size_t at, std::initializer_list<std::uint8_t> values) {
  for (const std::uint8_t value : values) bytes[at++] = value;
}

TEST_F(RecordBytesTest, StatusNumbersAndTextsAreTheDocumentedBytesOfTheFile) {
  Bytes file = Pattern(test::kStatusSize);
  Put(file, at::kQwkMaxPerSection, {0xD0, 0x07});  // 2000
  Put(file, at::kQwkMaxTotal, {0x10, 0x27});       // 10000
  Put(file, at::kQwkPacketId, {7, 'M', 'I', 'L', 'L', 'B', 'R', 'K'});
  Put(file, at::kVersionTag, {4, '2', '.', '6', 'E'});
  Put(file, at::kNodeNumber, {0x83});
  Put(file, at::kMultiNode, {1});
  ASSERT_TRUE(WriteFileBytes(OnC("STATUS.DAT"), file));

  StatusRec rec;
  ASSERT_TRUE(LoadStatus(rec));
  EXPECT_EQ(QwkMaxPerSection(rec), 2000);
  EXPECT_EQ(QwkMaxTotal(rec), 10000);
  EXPECT_EQ(QwkPacketId(rec).View(), "MILLBRK");
  EXPECT_EQ(VersionTag(rec).View(), "2.6E");
  EXPECT_EQ(NodeNumber(rec), 0x83);
  EXPECT_TRUE(MultiNode(rec));

  SetQwkMaxPerSection(rec, 0x1234);
  SetQwkMaxTotal(rec, 0xFEDC);
  ASSERT_TRUE(SaveStatus(rec));
  Put(file, at::kQwkMaxPerSection, {0x34, 0x12});
  Put(file, at::kQwkMaxTotal, {0xDC, 0xFE});
  EXPECT_EQ(ReadFileBytes(OnC("STATUS.DAT")), file);
}

TEST_F(RecordBytesTest, BoardConferencesAreTheDocumentedBytesOfTheFile) {
  // Three boards; the conference of each is a word of its own.
  Bytes file = Pattern(3 * test::kBoardSize);
  const std::array<std::pair<std::uint16_t, std::array<std::uint8_t, 2>>, 3> conferences = {{
      {0x0000, {0x00, 0x00}},
      {0x0102, {0x02, 0x01}},
      {0xFF01, {0x01, 0xFF}},
  }};
  for (std::size_t board = 0; board < conferences.size(); ++board) {
    const auto& bytes = conferences[board].second;
    Put(file, board * test::kBoardSize + at::kQwkConference, {bytes[0], bytes[1]});
  }
  ASSERT_TRUE(WriteFileBytes(OnC("MBOARDS.DAT"), file));

  RecordFile boards;
  ASSERT_EQ(Open(boards, Text("MBOARDS.DAT"), kBoardRecSize), 0);
  for (std::uint32_t board = 0; board < conferences.size(); ++board) {
    SCOPED_TRACE(board);
    BoardRec rec;
    ASSERT_EQ(Seek(boards, board), 0);
    ASSERT_EQ(Read(boards, rec.bytes), 0);
    EXPECT_EQ(QwkConference(rec), conferences[board].first);
    // Written back as the record number with its high byte set, in place.
    SetQwkConference(rec, static_cast<std::uint16_t>(0xA000 + board));
    ASSERT_EQ(Seek(boards, board), 0);
    ASSERT_EQ(Write(boards, rec.bytes), 0);
    Put(file, board * test::kBoardSize + at::kQwkConference,
        {static_cast<std::uint8_t>(board), 0xA0});
  }
  ASSERT_EQ(Close(boards), 0);
  EXPECT_EQ(ReadFileBytes(OnC("MBOARDS.DAT")), file);
}

}  // namespace
}  // namespace qwk

// The sample board: made by make_sample_board, the same on every run, and
// holding what real boards hold, read back through the record layouts.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "tests/tools/tools_fixture.h"
#include "tools/sample_board.h"

namespace qwk::test {
namespace {

// MBOARDS.DAT must be exactly this many records long, so adding or dropping a sample board means
// changing this number too.
constexpr std::size_t kSampleBoardCount = 12;

// Starts the program in the root directory, so the paths passed in args must not rely on the
// test's own working directory.
ProcessResult MakeSampleBoard(const std::vector<std::string>& args) {
  PtyOptions options;
  options.program = MAKE_SAMPLE_BOARD_BINARY;
  options.args = args;
  options.workingDirectory = std::string(1, '/');
  return RunWithoutTerminal(options);
}

// Cuts the file into whole records and drops a shorter tail without a word, which is why the
// caller checks the file size first.
std::vector<Bytes> SplitBoards(const Bytes& file) {
  std::vector<Bytes> boards;
  // The sum stays on the left because file.size() - kBoardSize would wrap around for a file
  // shorter than one record.
  for (std::size_t at = 0; at + kBoardSize <= file.size(); at += kBoardSize)
    boards.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                        file.begin() + static_cast<std::ptrdiff_t>(at + kBoardSize));
  return boards;
}

// A code pair is byte 3 followed by a decimal digit. Stopping at i + 1 keeps an empty title, or a
// byte 3 at the very end, from being read past.
bool HasCodePair(std::string_view title) {
  for (std::size_t i = 0; i + 1 < title.size(); ++i)
    if (title[i] == '\x03' && title[i + 1] >= '0' && title[i + 1] <= '9') return true;
  return false;
}

bool HasByteIn(std::string_view text, std::uint8_t low, std::uint8_t high) {
  return std::any_of(text.begin(), text.end(), [&](char ch) {
    // Where char is signed, 0x80 would compare as -128 and fall below every bound; the cast makes
    // it 128.
    const auto byte = static_cast<std::uint8_t>(ch);
    return byte >= low && byte <= high;
  });
}

TEST(SampleBoardTest, HoldsWhatARealBoardHolds) {
  TempDir dir;
  const ProcessResult made = MakeSampleBoard({dir / "BBS"});
  ASSERT_EQ(made.exitCode, 0) << made.standardError;

  const Bytes status = ReadFileBytes(dir / "BBS/STATUS.DAT");
  // Must hold before the field reads and the iterator range below, which count on a full record.
  ASSERT_EQ(status.size(), kStatusSize);
  EXPECT_EQ(GetText(status, at::kVersionTag), "2.6E");
  EXPECT_EQ(GetText(status, at::kBoardFileDir), "C:\\BBS\\");
  EXPECT_EQ(status[at::kMultiNode], 0);
  EXPECT_EQ(GetText(status, at::kNetworkType), "NONET");
  // Filler, not zeros, in the bytes no field names: a conversion that
  // cleared them would show.
  const std::set<std::uint8_t> carried(status.begin(), status.begin() + at::kQwkPacketId);
  // The set keeps each byte value once, so a cleared stretch would add a single value, however
  // long it is.
  EXPECT_GT(carried.size(), 50u);

  const Bytes file = ReadFileBytes(dir / "BBS/MBOARDS.DAT");
  ASSERT_EQ(file.size(), kSampleBoardCount * kBoardSize);
  // One flag per trait, raised by any board that has it and never lowered, so the traits may be
  // spread over different boards.
  struct Feature {
    const char* name;
    bool found = false;
  };
  Feature codePair{"a title with a code pair"}, letter{"a title with a code-page-437 letter"},
      line{"a title with a line character"}, emptyAlt{"an empty AltName"},
      blankAlt{"an AltName of blanks only"}, longAlt{"an AltName longer than 10 characters"};
  for (const Bytes& board : SplitBoards(file)) {
    const std::string title = GetText(board, at::kTitle);
    const std::string altName = GetText(board, at::kAltName);
    codePair.found |= HasCodePair(title);
    // This range and the next do not overlap: a byte of 0xC4 counts as a line character and not as
    // a letter, though one title may raise both flags.
    letter.found |= HasByteIn(title, 0x80, 0xA5);
    line.found |= HasByteIn(title, 0xB3, 0xDA);
    emptyAlt.found |= altName.empty();
    // The empty test is needed because find_first_not_of returns npos for "" as well; without it
    // an empty AltName would pass for a blank one.
    blankAlt.found |= !altName.empty() && altName.find_first_not_of(' ') == std::string::npos;
    longAlt.found |= altName.size() > 10;
    // Boards from before QWK: no conference, no QWK name yet.
    EXPECT_EQ(GetWord(board, at::kQwkConference), 0) << title;
    EXPECT_EQ(GetText(board, at::kQwkName), "") << title;
  }
  // The braced list copies the features, so it has to come after the loop that sets their flags.
  for (const Feature& feature : {codePair, letter, line, emptyAlt, blankAlt, longAlt})
    EXPECT_TRUE(feature.found) << "the sample lacks " << feature.name;
}

TEST(SampleBoardTest, IsTheSameOnEveryRun) {
  TempDir dir;
  ASSERT_EQ(MakeSampleBoard({dir / "one"}).exitCode, 0);
  ASSERT_EQ(MakeSampleBoard({dir / "two"}).exitCode, 0);
  for (const char* name : {"STATUS.DAT", "MBOARDS.DAT"}) {
    // Two empty results would compare equal, so content is required before the runs are compared.
    EXPECT_FALSE(ReadFileBytes(dir / (std::string("one/") + name)).empty()) << name;
    EXPECT_EQ(ReadFileBytes(dir / (std::string("one/") + name)),
              ReadFileBytes(dir / (std::string("two/") + name)))
        << name;
  }
  // The program writes what the module makes.
  const StatusRec status = MakeSampleStatus();
  EXPECT_EQ(ReadFileBytes(dir / "one/STATUS.DAT"), Bytes(status.bytes.begin(), status.bytes.end()));
}

// The three spellings show that an existing file is found whatever its letter case, and that the
// message repeats the name as it stands on disk.
TEST(SampleBoardTest, NeverOverwritesABoard) {
  for (const char* existing : {"STATUS.DAT", "mboards.dat", "Status.Dat"}) {
    TempDir dir;
    ASSERT_TRUE(MakeHostDirectory(dir / "BBS"));
    // Forty records of one repeated byte differ in size from the twelve-board sample, so a
    // replaced MBOARDS.DAT could not pass for the old one.
    const Bytes board(40 * kBoardSize, 0x55);
    ASSERT_TRUE(WriteFileBytes(dir / (std::string("BBS/") + existing), board));
    const ProcessResult result = MakeSampleBoard({dir / "BBS"});
    EXPECT_EQ(result.exitCode, 1) << existing;
    EXPECT_NE(result.standardError.find(std::string("already holds ") + existing),
              std::string::npos)
        << result.standardError;
    EXPECT_EQ(ReadFileBytes(dir / (std::string("BBS/") + existing)), board) << existing;
    // A default-constructed directory_iterator is the end, so the distance is the number of
    // entries: one, the file put there above.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "BBS"),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing else written beside " << existing;
  }
}

TEST(SampleBoardTest, RefusesBadArguments) {
  TempDir dir;
  // A plain file cannot hold a subdirectory, so "file/BBS" fails when the program runs, with 1,
  // while a wrong argument count gives 64.
  ASSERT_TRUE(WriteFileBytes(dir / "file", Bytes{1}));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {"no directory", {}, 64},
      {"two directories", {dir / "a", dir / "b"}, 64},
      {"a directory under a file", {dir / "file/BBS"}, 1},
  };
  for (const Case& c : cases) {
    const ProcessResult result = MakeSampleBoard(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
    EXPECT_FALSE(result.standardError.empty()) << c.name;
  }
  // With two directories given, the refusal must come before anything is written to the first.
  EXPECT_FALSE(FileExistsOnHost(dir / "a/STATUS.DAT"));
}

// A sample cut short by a file-size limit is no sample: the file that could
// not be written is named with the host's reason, and the exit code is 74.
TEST(SampleBoardTest, AFileThatCannotBeWrittenEndsWith74) {
  TempDir dir;
  PtyOptions options;
  options.program = "/bin/sh";
  // 4 blocks of 512 bytes: STATUS.DAT does not fit. The limit's signal is
  // ignored, as a shell's user may have it, so the write itself fails.
  options.args = ShellExec("trap '' XFSZ; ulimit -f 4", MAKE_SAMPLE_BOARD_BINARY, {dir / "BBS"});
  options.workingDirectory = std::string(1, '/');
  const ProcessResult result = RunWithoutTerminal(options);
  EXPECT_EQ(result.exitCode, 74);
  EXPECT_EQ(result.standardError,
            "make_sample_board: write error: " + (dir / "BBS/STATUS.DAT") + ": File too large\n");
  // STATUS.DAT is written first, and its failure must end the run before MBOARDS.DAT is begun.
  EXPECT_FALSE(FileExistsOnHost(dir / "BBS/MBOARDS.DAT"));
}

}  // namespace
}  // namespace qwk::test

/*
 * Checks the text helpers: upper-casing, trimming, padding, writing numbers, taking paths apart,
 * stripping code pairs and moving bytes. Most are driven by tables of cases that compare one
 * result with an expected text, with special care at 255 characters, the longest a text can be.
 * Upper-casing depends on the global UpperTable, so its tests set that table first. The last group
 * builds the table from a faked country routine in Machine and checks both the entries and the
 * calls made to get them.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_machine.h"
#include "tests/harness/case_name.h"
#include "tests/harness/saved_state.h"

namespace qwk {
namespace {

using namespace std::string_view_literals;

// Code page 437 from 0x80 to 0xA5, written out independently of the table in
// the code so that a wrong entry there shows here.
constexpr std::array<std::uint8_t, 38> kCp437Upper = {
    0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49,
    0x49, 0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59, 0x99,
    0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,
};

struct CharCase {
  // A std::string, not a pointer, because the names of the table cases are put together at run
  // time.
  std::string name;
  std::uint8_t in;
  std::uint8_t out;
};

// The fixed cases sit on the borders: 0x60 and 0x7B lie next to a and z, 0x7F and 0xA6 next to the
// table. The loop then adds one case for each table entry.
std::vector<CharCase> UpperCharCases() {
  std::vector<CharCase> cases = {
      {"LowerA", 'a', 'A'},         {"LowerZ", 'z', 'Z'},      {"LowerM", 'm', 'M'},
      {"Backquote", 0x60, 0x60},    {"LeftBrace", 0x7B, 0x7B}, {"CapitalA", 'A', 'A'},
      {"Digit", '7', '7'},          {"Nul", 0x00, 0x00},       {"Delete", 0x7F, 0x7F},
      {"AboveTableA6", 0xA6, 0xA6}, {"SharpSE1", 0xE1, 0xE1},  {"LastByteFF", 0xFF, 0xFF},
  };
  for (std::size_t i = 0; i < kCp437Upper.size(); ++i) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Entry 0 belongs to character 0x80. For i = 5 this is 0x85, the case is named Table85, and
    // the expected capital is 0x41, a plain A.
    const unsigned ch = 0x80 + static_cast<unsigned>(i);
    cases.push_back({std::string("Table") + kHex[ch >> 4] + kHex[ch & 0xF],
                     static_cast<std::uint8_t>(ch), kCp437Upper[i]});
  }
  return cases;
}

class UpperCharTest : public ::testing::TestWithParam<CharCase> {};

TEST_P(UpperCharTest, GivesUpperCaseForm) {
  // Other tests fill this global table with different values, so it is set here and the result
  // does not hang on the order of the tests.
  UpperTable = DefaultUpperTable;
  EXPECT_EQ(UpperChar(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Default, UpperCharTest, ::testing::ValuesIn(UpperCharCases()),
                         CaseName<CharCase>);

TEST(UpperTextTest, UpperCasesEveryCharacterKeepingLength) {
  UpperTable = DefaultUpperTable;
  EXPECT_EQ(UpperText(""), "");
  EXPECT_EQ(UpperText("qwk"), "QWK");
  EXPECT_EQ(UpperText("c:\\bbs\\z{`"), "C:\\BBS\\Z{`");
  // 0x81, 0x82 and 0xA4 are entries 1, 2 and 36 of the table; 0xE1 lies behind its end and stays
  // as it is.
  EXPECT_EQ(UpperText("\x81\x82\xA4\xE1"), "\x9A\x45\xA5\xE1");
  // A text of the greatest length must come through whole, with its last character changed too.
  const Text full(std::string(255, 'q'));
  EXPECT_EQ(UpperText(full), std::string(255, 'Q'));
}

struct TextCase {
  const char* name;
  std::string_view in;
  std::string_view out;
};

class TrimBlanksTest : public ::testing::TestWithParam<TextCase> {};

// The same cases go through both forms, the one taking a Text and the one taking a view, which
// must agree.
TEST_P(TrimBlanksTest, RemovesBlanksAtBothEnds) {
  EXPECT_EQ(TrimBlanks(Text(GetParam().in)), GetParam().out);
  EXPECT_EQ(TrimBlanks(GetParam().in), GetParam().out);
}

// A view longer than a text is trimmed as the text of its first 255
// characters: blanks behind those count for nothing.
TEST(TrimBlanksViewTest, IsTrimmedAsTheTextItWouldBe) {
  // The first line is cut to 250 letters and 5 blanks, so 250 letters stay although the whole line
  // ends in B. The third is cut to a blank and 254 letters, so 254 stay; trimming before cutting
  // would wrongly leave 255.
  for (const std::string& line : {std::string(250, 'A') + std::string(10, ' ') + "B",
                                  std::string(255, 'A') + "   ", " " + std::string(300, 'A')}) {
    EXPECT_EQ(TrimBlanks(std::string_view(line)).View(), TrimBlanks(Text(line)).View())
        << line.size();
  }
}

// Every byte up to 0x20 is a blank, NUL and control characters included, and 0x21, the exclamation
// mark, is the first that is not. The high bytes guard against comparing as signed char, where
// 0x80 and 0xFF would be negative and be trimmed away.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimBlanksTest,
    ::testing::Values(TextCase{"Empty", "", ""}, TextCase{"SpacesOnly", "     ", ""},
                      TextCase{"TabAndCrLf", "\tCITY\r\n", "CITY"},
                      TextCase{"ControlsAndNul", "\x01\x00 X\x1F\x00"sv, "X"},
                      TextCase{"HighBytesKept", "\xFF\xFF\xFF", "\xFF\xFF\xFF"},
                      TextCase{"HighBytesAtEndsKept", " \x80 A \xFF ", "\x80 A \xFF"},
                      TextCase{"InnerSpaceKept", "A B", "A B"},
                      TextCase{"BangNotBlank", "!X!", "!X!"},
                      TextCase{"SpacesAroundWord", "   mybbs  ", "mybbs"}),
    CaseName<TextCase>);

enum class Pad { Right, RightBlanks, Left };

struct PadCase {
  const char* name;
  Pad pad;
  std::string_view in;
  // PadRightBlanks takes no fill character. Its cases give a question mark here, which must not
  // turn up in the result.
  char fill;
  std::uint8_t width;
  std::string_view out;
};

class PadTest : public ::testing::TestWithParam<PadCase> {};

// The width is a least length: a text already as long or longer comes back unchanged, and a width
// of 0 never changes anything.
TEST_P(PadTest, FillsToWidthNeverShortens) {
  const PadCase& c = GetParam();
  Text result;
  switch (c.pad) {
    case Pad::Right:
      result = PadRight(Text(c.in), c.fill, c.width);
      break;
    case Pad::RightBlanks:
      result = PadRightBlanks(Text(c.in), c.width);
      break;
    case Pad::Left:
      result = PadLeft(Text(c.in), c.fill, c.width);
      break;
  }
  EXPECT_EQ(result, c.out);
}

const std::string kDots255(255, '.');
// 254 zeros and the 7 make 255 characters, the largest width that fits the width field.
const std::string kZeros254Then7 = std::string(254, '0') + "7";

INSTANTIATE_TEST_SUITE_P(
    Cases, PadTest,
    ::testing::Values(PadCase{"RightShorter", Pad::Right, "AB", '.', 5, "AB..."},
                      PadCase{"RightLonger", Pad::Right, "ABCDEF", '.', 5, "ABCDEF"},
                      PadCase{"RightExact", Pad::Right, "ABCDE", '.', 5, "ABCDE"},
                      PadCase{"RightWidthZero", Pad::Right, "AB", '.', 0, "AB"},
                      PadCase{"RightEmptyToFull", Pad::Right, "", '.', 255, kDots255},
                      PadCase{"BlanksEmpty", Pad::RightBlanks, "", '?', 3, "   "},
                      PadCase{"BlanksShorter", Pad::RightBlanks, "Hi", '?', 4, "Hi  "},
                      PadCase{"BlanksWidthZero", Pad::RightBlanks, "Hi", '?', 0, "Hi"},
                      PadCase{"LeftShorter", Pad::Left, "7", '0', 3, "007"},
                      PadCase{"LeftLonger", Pad::Left, "1234", '0', 3, "1234"},
                      PadCase{"LeftWidthZero", Pad::Left, "12", '0', 0, "12"},
                      PadCase{"LeftEmpty", Pad::Left, "", '*', 2, "**"},
                      PadCase{"LeftToFull", Pad::Left, "7", '0', 255, kZeros254Then7}),
    CaseName<PadCase>);

// The reverse of the case type of the same name in the tests for ParseNumber: here the value goes
// in and the text comes out. Both lie in unnamed namespaces, so the two do not clash.
struct NumberCase {
  const char* name;
  std::int32_t value;
  std::string_view out;
};

class NumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, WritesDecimalDigits) {
  EXPECT_EQ(NumberText(GetParam().value), GetParam().out);
}

// The smallest value has no positive counterpart in 32 bits, so code that simply negated it before
// writing the digits would overflow.
INSTANTIATE_TEST_SUITE_P(Cases, NumberTextTest,
                         ::testing::Values(NumberCase{"Zero", 0, "0"},
                                           NumberCase{"MinusFive", -5, "-5"},
                                           NumberCase{"Ten", 10, "10"},
                                           NumberCase{"Largest", INT32_MAX, "2147483647"},
                                           NumberCase{"Smallest", INT32_MIN, "-2147483648"}),
                         CaseName<NumberCase>);

// Two different letters show which end is cut: the first 64 characters are 35 N and 29 M, while
// the last 64 would be 29 N and 35 M.
const std::string kSeventyChars = std::string(35, 'N') + std::string(35, 'M');
const std::string kFirstSixtyFour = kSeventyChars.substr(0, 64);
// With three characters in front, this shows that the 64 are counted from the start of the name
// and not from the start of the path.
const std::string kDirAndSeventy = "C:\\" + kSeventyChars;

class FileNamePartTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(FileNamePartTest, GivesTextAfterLastDelimiter) {
  EXPECT_EQ(FileNamePart(Text(GetParam().in)), GetParam().out);
}

// Backslash, colon and NUL each end the directory part, and the last of them decides. A forward
// slash does not, so from C:/BBS/X.DAT everything after the colon is taken as the name. A path
// that ends in a delimiter has an empty name.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileNamePartTest,
    ::testing::Values(TextCase{"FullPath", "C:\\BBS\\MBOARDS.DAT", "MBOARDS.DAT"},
                      TextCase{"DriveOnly", "C:MBOARDS.DAT", "MBOARDS.DAT"},
                      TextCase{"NameOnly", "MBOARDS.DAT", "MBOARDS.DAT"},
                      TextCase{"EndsInBackslash", "C:\\BBS\\", ""},
                      TextCase{"EndsInColon", "C:", ""}, TextCase{"Empty", "", ""},
                      TextCase{"NulIsDelimiter", "C:\\BBS\\OLD\0NEW.DAT"sv, "NEW.DAT"},
                      TextCase{"SlashIsNoDelimiter", "C:/BBS/X.DAT", "/BBS/X.DAT"},
                      TextCase{"SeventyCharsCut", kSeventyChars, kFirstSixtyFour},
                      TextCase{"SeventyCharsAfterDirCut", kDirAndSeventy, kFirstSixtyFour}),
    CaseName<TextCase>);

// 3 characters and 251 make 254, which leaves room for exactly one backslash; kPath255 is full and
// must come back unchanged.
const std::string kPath254 = "C:\\" + std::string(251, 'Q');
const std::string kPath254Slash = kPath254 + "\\";
const std::string kPath255 = "C:\\" + std::string(252, 'Q');

class WithTrailingBackslashTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(WithTrailingBackslashTest, CompletesDirectoryPath) {
  EXPECT_EQ(WithTrailingBackslash(Text(GetParam().in)), GetParam().out);
}

// A bare "C:" gets no backslash, because in DOS that would turn the drive's current directory into
// its root. Empty texts and texts ending in NUL are left alone too.
INSTANTIATE_TEST_SUITE_P(Cases, WithTrailingBackslashTest,
                         ::testing::Values(TextCase{"Appends", "C:\\QWK", "C:\\QWK\\"},
                                           TextCase{"AlreadyThere", "C:\\QWK\\", "C:\\QWK\\"},
                                           TextCase{"BareDrive", "C:", "C:"},
                                           TextCase{"Empty", "", ""},
                                           TextCase{"EndsInNul", "C:\\QWK\0"sv, "C:\\QWK\0"sv},
                                           TextCase{"Relative", "QWK", "QWK\\"},
                                           TextCase{"Room254", kPath254, kPath254Slash},
                                           TextCase{"Full255", kPath255, kPath255}),
                         CaseName<TextCase>);

TEST(StripCodePairsTest, RemovesTheByteThreeAndItsPartner) {
  struct Case {
    const char* name;
    std::string title;
    std::string shown;
  };
  // The literals are split after the byte 3 because a hex escape takes in all hex digits that
  // follow it, so a 1 written directly behind would become part of the same character.
  const Case cases[] = {
      {"colour code at the start",
       "\x03"
       "1General",
       "General"},
      {"byte three at the end alone", "General\x03", "General"},
      {"two in a row are one pair", "\x03\x03X", "X"},
      {"pairs between words",
       "A\x03"
       "1B\x03"
       "2C",
       "ABC"},
      {"no pairs", "Programming", "Programming"},
      {"empty", "", ""},
      {"only a byte three", "\x03", ""},
  };
  // The cases are held in a loop rather than a parameterised suite, so the name is printed to tell
  // which one failed.
  for (const Case& c : cases) {
    EXPECT_EQ(StripCodePairs(Text(c.title)).View(), c.shown) << c.name;
  }
  // A full-length title of pairs only ends up empty: the scan always ends.
  EXPECT_TRUE(StripCodePairs(Text(std::string(255, '\x03'))).Empty());
  // A pair or a lone byte 3 at the very end of a full-length title.
  EXPECT_EQ(StripCodePairs(Text(std::string(253, 'T') + "\x03"
                                                        "1"))
                .View(),
            std::string(253, 'T'));
  EXPECT_EQ(StripCodePairs(Text(std::string(254, 'T') + "\x03")).View(), std::string(254, 'T'));
}

// The board pass hands over a title where it lies in the record, a view that
// may be longer than a text; it is taken as the text of its first 255
// characters is, so a pair that a text cuts off counts for nothing.
TEST(StripCodePairsTest, AViewIsStrippedAsTheTextItWouldBe) {
  const std::string pairs =
      "\x03"
      "1";
  // Cut to 255 characters, the first title ends in a lone byte 3 and leaves 254 letters. The
  // second loses its pair altogether and keeps 255. The third and fourth keep theirs within the
  // cut and leave 253; stripping before cutting would give 255.
  for (const std::string& title :
       {std::string(254, 'T') + pairs + "tail", std::string(255, 'T') + pairs + "tail",
        pairs + std::string(300, 'T'), std::string(40, 'T') + pairs + std::string(260, 'U')}) {
    EXPECT_EQ(StripCodePairs(std::string_view(title)).View(), StripCodePairs(Text(title)).View())
        << title.size();
  }
}

TEST(MoveBytesTest, OverlappingUpwardsKeepsSourceBytes) {
  std::array<char, 12> region{};
  std::memcpy(region.data(), "0123456789XY", 12);
  // Source first, then destination. A plain copy from the front would read bytes it had just
  // written and fill the region with 0. The X is overwritten, and the Y behind the 10 bytes must
  // stay.
  MoveBytes(region.data(), region.data() + 1, 10);
  EXPECT_EQ(std::string_view(region.data(), 12), "00123456789Y");
}

TEST(MoveBytesTest, OverlappingDownwardsKeepsSourceBytes) {
  std::array<char, 12> region{};
  std::memcpy(region.data(), "X0123456789Y", 12);
  // Here a copy from the back would spoil the source instead. The second 9 in the result is the
  // last source byte, which lies outside the destination and is not touched.
  MoveBytes(region.data() + 1, region.data(), 10);
  EXPECT_EQ(std::string_view(region.data(), 12), "01234567899Y");
}

TEST(MoveBytesTest, CountZeroChangesNothing) {
  std::array<char, 4> source = {'a', 'b', 'c', 'd'};
  std::array<char, 4> destination = {'w', 'x', 'y', 'z'};
  MoveBytes(source.data(), destination.data(), 0);
  EXPECT_EQ(std::string_view(destination.data(), 4), "wxyz");
}

TEST(MoveBytesTest, OddLengthsAndOffsetsArriveWhole) {
  // Every offset pair and length in a small region, against a plain copy.
  for (std::size_t from = 0; from < 5; ++from) {
    for (std::size_t to = 0; to < 5; ++to) {
      // The largest offset and count reach index 14 of 16, so at least one byte behind the
      // destination is left to show a write that goes too far.
      for (std::uint16_t count = 0; count <= 11; ++count) {
        std::array<char, 16> region{};
        for (std::size_t i = 0; i < region.size(); ++i) region[i] = static_cast<char>('a' + i);
        std::array<char, 16> expected = region;
        const std::array<char, 16> original = region;
        // Taken from the untouched original, so overlap cannot affect what is expected.
        for (std::size_t i = 0; i < count; ++i) expected[to + i] = original[from + i];
        MoveBytes(region.data() + from, region.data() + to, count);
        // The whole region is compared, not just the destination, so a changed byte on either side
        // of it is noticed.
        EXPECT_EQ(region, expected) << "from " << from << " to " << to << " count " << count;
      }
    }
  }
}

// The machine's country answer is faked; every test puts it and the table
// back as they were.
class BuildUpperTableTest : public ::testing::Test {
 protected:
  // The call list is static and outlives a single test, so it is emptied here. The zeros make sure
  // that the right entries seen afterwards were written by BuildUpperTable and not left from
  // before.
  void SetUp() override {
    calls_.clear();
    UpperTable.fill(0);
  }

  // A country that upper-cases nothing but marks what it was asked.
  static std::uint8_t CountingRoutine(std::uint8_t ch) {
    calls_.push_back(ch);
    // The exclusive-or changes every byte, so an answer cannot be mistaken for the character asked
    // about: 0x81 becomes 0xDB.
    return static_cast<std::uint8_t>(ch ^ 0x5A);
  }

  // Static because the routine is handed over as a plain function pointer and has no object in
  // which to keep its notes.
  static std::vector<std::uint8_t> calls_;
  test::SavedState<DosMachine, std::array<std::uint8_t, kUpperTableSize>> saved_{Machine,
                                                                                 UpperTable};
};

std::vector<std::uint8_t> BuildUpperTableTest::calls_;

// Each case has one thing that rules out the country's answer: an early DOS, a failing call, or no
// routine.
struct NoCountryCase {
  const char* name;
  std::uint8_t dosMajor;
  bool countryCallFails;
  bool routinePresent;
};

class DefaultStandsTest : public BuildUpperTableTest,
                          public ::testing::WithParamInterface<NoCountryCase> {};

TEST_P(DefaultStandsTest, KeepsDefaultTableAndAsksNoRoutine) {
  Machine.dosMajor = GetParam().dosMajor;
  Machine.countryCallFails = GetParam().countryCallFails;
  Machine.caseMap = GetParam().routinePresent ? CountingRoutine : nullptr;
  BuildUpperTable();
  EXPECT_EQ(UpperTable, DefaultUpperTable);
  // It is not enough that the table is right: the routine must not have been called at all, even
  // where one is present.
  EXPECT_TRUE(calls_.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultStandsTest,
                         ::testing::Values(NoCountryCase{"DosTwo", 2, false, true},
                                           NoCountryCase{"DosOne", 1, false, true},
                                           NoCountryCase{"CountryCallFails", 5, true, true},
                                           NoCountryCase{"NoRoutine", 3, false, false}),
                         CaseName<NoCountryCase>);

TEST_F(BuildUpperTableTest, RoutineIsAskedOnceForEachTableCharacter) {
  Machine.dosMajor = 3;
  Machine.countryCallFails = false;
  Machine.caseMap = CountingRoutine;
  BuildUpperTable();
  // One call for each character from 0x80 to 0xA5. ASSERT ends the test on a wrong count, since
  // the loop below uses the same index for calls and table entries.
  ASSERT_EQ(calls_.size(), 38u);
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    EXPECT_EQ(calls_[i], 0x80 + i) << "call " << i;
    EXPECT_EQ(UpperTable[i], (0x80 + i) ^ 0x5A) << "entry " << i;
  }
  // What the country says is what UpperChar gives; outside the table it is not asked.
  EXPECT_EQ(UpperChar(0x81), 0x81 ^ 0x5A);
  EXPECT_EQ(UpperChar(0xA6), 0xA6);
  EXPECT_EQ(UpperChar('q'), 'Q');
  // Still 38: the lookups above read the finished table and do not go back to the routine.
  EXPECT_EQ(calls_.size(), 38u);
}

TEST_F(BuildUpperTableTest, RebuildStartsFromDefault) {
  Machine.dosMajor = 5;
  Machine.caseMap = CountingRoutine;
  BuildUpperTable();
  // The first build has filled the table with the country's values. When the call now fails, the
  // second must put the defaults back rather than leave those values standing.
  Machine.countryCallFails = true;
  BuildUpperTable();
  EXPECT_EQ(UpperTable, DefaultUpperTable);
}

// Compares the default table with the copy written out above, which the other tests could not do
// for entries they only read back.
TEST(DefaultUpperTableTest, HoldsCodePage437Capitals) {
  EXPECT_EQ(DefaultUpperTable, kCp437Upper);
}

}  // namespace
}  // namespace qwk

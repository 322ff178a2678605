// The screen as a terminal draws it, its picture, and README's picture
// against what qwkconv shows today.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/fixtures.h"
#include "tests/harness/readme_picture.h"
#include "tests/harness/screen_picture.h"
#include "tests/harness/terminal_screen.h"

namespace qwk::test {
namespace {

constexpr std::uint8_t kBrightYellow = 11;

TEST(TerminalScreen, DrawsTheCharactersColoursAndCursorAsATerminalDoes) {
  // Cleared, bright yellow as the dialogue sets it, a line-drawing glyph, a
  // character DOS has no form of, a line end, colour back to the default,
  // and a line that the next one overwrites from its start.
  const TerminalScreen screen = EmulateTerminal(
      "\x1b[2J\x1b[H\x1b[93;25mA\xe2\x95\x94\xe6\x97\xa5\r\n\x1b[0mold line\rB", 3, 12);
  EXPECT_EQ(ScreenText(screen), (std::vector<std::string>{"A╔?", "Bld line", ""}));
  EXPECT_EQ(screen.At(0, 0).foreground, kBrightYellow);
  EXPECT_EQ(screen.At(0, 1).foreground, kBrightYellow);
  EXPECT_FALSE(screen.At(0, 0).blink);
  EXPECT_EQ(screen.At(1, 0).foreground, kDefaultColour);
  EXPECT_EQ(screen.At(1, 0).background, kDefaultColour);
  EXPECT_EQ(screen.cursorRow, 1);
  EXPECT_EQ(screen.cursorColumn, 1);
}

TEST(ScreenPicture, HoldsTheScreensTextAndColours) {
  // Markup characters, glyphs, a blank row, blanks inside and at the end of
  // a row, runs of several colours, and a cell with a background.
  const TerminalScreen screen = EmulateTerminal(
      "\x1b[93mCaf\xc3\xa9 <&> \xe2\x95\x90\xe2\x95\x90  \x1b[91mred\x1b[0m   \r\n\r\n"
      "  \x1b[44mon blue\x1b[0m x",
      4, 40);
  const std::string svg = ScreenPicture(screen, "a <test> & its title");
  std::vector<std::string> rows;
  ASSERT_TRUE(PictureText(svg, rows)) << svg;
  EXPECT_EQ(rows, ScreenText(screen)) << svg;
  EXPECT_EQ(rows[0], "Café <&> ══  red");
  EXPECT_NE(svg.find("fill=\"#FFFF55\">Café &lt;&amp;&gt; ══  </tspan>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("fill=\"#FF5555\">red</tspan>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("fill=\"#0000AA\"/>"), std::string::npos) << svg;  // the blue cells
  EXPECT_NE(svg.find("<title>a &lt;test&gt; &amp; its title</title>"), std::string::npos);
}

TEST(ScreenPicture, TextIsNotReadFromWhatIsNoScreenPicture) {
  std::vector<std::string> rows;
  EXPECT_FALSE(PictureText("", rows));
  EXPECT_FALSE(PictureText("<svg height=\"100\"><text y=\"27\">x</text></svg>", rows));
  const std::string svg = ScreenPicture(EmulateTerminal("x", 2, 4), "");
  EXPECT_TRUE(PictureText(svg, rows));
  std::string unclosed = svg;
  unclosed.erase(unclosed.find("</text>"));
  EXPECT_FALSE(PictureText(unclosed, rows));
  std::string unknownEntity = svg;
  unknownEntity.replace(unknownEntity.find(">x<") + 1, 1, "&nbsp;");
  EXPECT_FALSE(PictureText(unknownEntity, rows));
}

// README's picture is made by bash tools/readme_picture.sh from the same run;
// when the dialogue changes, the picture must be made again.
TEST(ReadmePicture, ShowsWhatQwkconvShows) {
  std::string output;
  std::string error;
  ASSERT_TRUE(RunToReadmeMoment(QWKCONV_BINARY, output, error)) << error;
  const TerminalScreen screen = EmulateTerminal(output, kReadmePictureRows, kReadmePictureColumns);
  const std::string path = std::string(QWKCONV_SOURCE_DIR) + "/" + std::string(kReadmePicture);
  const std::string picture = ReadFileText(path);
  std::vector<std::string> rows;
  ASSERT_TRUE(PictureText(picture, rows)) << path << " is no screen picture";
  const std::vector<std::string> shown = ScreenText(screen);
  ASSERT_EQ(rows.size(), shown.size());
  for (std::size_t row = 0; row < rows.size(); ++row) {
    EXPECT_EQ(rows[row], shown[row])
        << "row " << row << " of " << kReadmePicture
        << " is not what qwkconv shows; make it again with bash tools/readme_picture.sh";
  }
  // The colours and the cursor too, once the text is the same.
  if (HasFailure()) return;
  EXPECT_TRUE(picture == ScreenPicture(screen, kReadmePictureTitle))
      << "the colours or the cursor of " << kReadmePicture
      << " are not what qwkconv shows; make it again with bash tools/readme_picture.sh";
}

}  // namespace
}  // namespace qwk::test

// Nothing a data file holds drives the terminal: board titles, other names
// and stored settings that hold escape sequences, bells, carriage returns
// and backspaces are shown as their code-page-437 glyphs, and the bytes that
// reach the terminal are the dialogue's own.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/harness/board_site.h"

namespace qwk::test {
namespace {

// The only sequences qwkconv itself sends: clear screen and cursor home, the
// dialogue's yellow, the abort line's light red, and the reset on its way out.
constexpr std::string_view kOwnSequences[] = {"\x1b[2J", "\x1b[H", "\x1b[93;25m", "\x1b[91;25m",
                                              "\x1b[0m"};

// The first control byte in the raw output that the dialogue itself did not
// send, with the bytes around it; empty when there is none. Line ends are
// CR LF, and nothing typed in these tests makes the console ring or erase.
std::string ForeignControl(const std::string& raw) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const auto byte = static_cast<unsigned char>(raw[i]);
    bool own = byte >= 0x20 && byte != 0x7F;
    if (byte == '\x1b') {
      for (const std::string_view sequence : kOwnSequences) {
        if (raw.compare(i, sequence.size(), sequence) == 0) {
          own = true;
          i += sequence.size() - 1;
          break;
        }
      }
    }
    if (byte == '\r') own = i + 1 < raw.size() && raw[i + 1] == '\n';
    if (byte == '\n') own = i > 0 && raw[i - 1] == '\r';
    if (!own) {
      const std::size_t from = i < 20 ? 0 : i - 20;
      return "byte " + std::to_string(byte) + " at " + std::to_string(i) + " in \"" +
             raw.substr(from, 40) + "\"";
    }
  }
  return {};
}

// A title of everything a terminal would act on: a window-title string, a
// colour, a screen clear, a cursor move, a bell flood, a carriage return
// that would let the rest overwrite the line, backspaces and a line feed.
const std::string kHostileTitle =
    "\x1b]0;owned\x07"
    "Evil\x1b[31m red\x1b[2J\x1b[10;10H" +
    std::string(40, '\a') + "\rFake\b\b\bX\nLF";
const std::string kHostileAltName = "Alt\x1b[5m\x07Name";

TEST(InjectionTest, HostileBoardTitleAndAltNameShowAsGlyphs) {
  BoardSite site;
  Bytes status = MakeStatus("2.6E");
  site.WriteStatus(status);
  site.WriteBoards({MakeBoard(kHostileTitle, kHostileAltName, 0, ""),
                    MakeBoard("\x03\x1b\x1b[0m\x03\x07Quiet", "", 0, "")});
  Operator op(site.Options());
  op.Press("(Y/N) ? ", "Y");
  AcceptSettings(op);
  op.Press(kUpdateBoardsPrompt, "Y");
  // The title's glyphs on one line, then the other name's, upper-cased and
  // cut to 10, as the offered name: escape is a left arrow, bell a bullet,
  // carriage return a note, backspace an inverse bullet, line feed an
  // inverse ring.
  ASSERT_TRUE(op.WaitFor("\u2190]0;owned\u2022Evil\u2190[31m red\u2190[2J\u2190[10;10H"));
  ASSERT_TRUE(op.WaitFor("\u266aFake\u25d8\u25d8\u25d8X\u25d9LF #0\n"));
  op.Answer("QWK Board Name (10 chars) [ALT\u2190[5M\u2022NA]: ", "");
  // The second title loses its code pairs, which took one escape and the
  // bell with them; the other escape is a glyph.
  ASSERT_TRUE(op.WaitFor("\n\u2190[0mQuiet #1\n"));
  op.Answer("QWK Board Name (10 chars) [QWK001]: ", "");
  EXPECT_EQ(op.Finish(), 0);
  EXPECT_EQ(ForeignControl(op.Session().Output()), "");
}

TEST(InjectionTest, StoredSettingsShowAsGlyphsInTheirQuestions) {
  BoardSite site;
  Bytes status = MakeStatus("2.6F");
  PutText(status, at::kCityState, "Town\x1b[2J\a\r\b");
  PutText(status, at::kQwkPacketId, "ID\x1b]2;x\a");
  site.WriteStatus(status);
  Operator op(site.Options());
  op.Press("(Y/N) ? ", "Y");
  op.Answer("Board City, State [Town\u2190[2J\u2022\u266a\u25d8]: ", "");
  // The stored ID cannot name a file, so Enter does not keep it.
  op.Answer("BBS QWK Packet Filename ID (8 chars) [ID\u2190]2;x\u2022]: ", "");
  op.Answer("BBS QWK Packet Filename ID (8 chars) [ID\u2190]2;x\u2022]: ", "ID");
  op.Answer(kPacketDirPrompt, "");
  KeepLimits(op);
  op.Press(kUpdateBoardsPrompt, "N");
  EXPECT_EQ(op.Finish(), 0);
  EXPECT_EQ(ForeignControl(op.Session().Output()), "");
}

// A character typed as a control byte's glyph is stored as that byte, and
// its echo is the glyph, not the control it would be on the terminal.
TEST(InjectionTest, TypedGlyphOfAControlByteEchoesAsTheGlyph) {
  BoardSite site;
  const Bytes status = MakeStatus("2.6F");
  site.WriteStatus(status);
  Operator op(site.Options());
  op.Press("(Y/N) ? ", "Y");
  op.Answer(kCityPrompt, "Note\u266a\u2022Bell\u2190Esc");
  ASSERT_TRUE(op.WaitFor("Note\u266a\u2022Bell\u2190Esc\n"));
  op.Answer(kPacketIdPrompt, "");
  op.Answer(kPacketDirPrompt, "");
  KeepLimits(op);
  op.Press(kUpdateBoardsPrompt, "N");
  EXPECT_EQ(op.Finish(), 0);
  EXPECT_EQ(ForeignControl(op.Session().Output()), "");
  EXPECT_EQ(GetText(site.Status(), at::kCityState),
            "Note\r\aBell\x1b"
            "Esc");
}

}  // namespace
}  // namespace qwk::test

/*
 * Checks the code page 437 table in both directions, the forms in which bytes are shown on a
 * terminal, and the UTF-8 decoder. Loops over the 256 byte values prove the general rules, while
 * small tables pin single results. Several loops use DecodeUtf8 to turn a shown string back into a
 * code point, so a fault in the decoder can fail those tests too; its own cases come last.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qwk {
namespace {

// The span borrows the text's bytes, so the text must outlive it. The length comes from the view,
// so a NUL inside would not end it.
std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Every glyph read back from the keyboard gives its byte again; NUL shares
// the blank's glyph and comes back as the blank.
TEST(Cp437, EveryGlyphDecodesBackToItsByte) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<std::uint8_t>(value);
    SCOPED_TRACE("byte " + std::to_string(value));
    const std::string_view glyph = Cp437Glyph(byte);
    const Utf8Character character = DecodeUtf8(BytesOf(glyph));
    ASSERT_EQ(character.status, Utf8Character::Status::kComplete);
    // A length equal to the glyph's size proves that the glyph is one character with nothing after
    // it.
    EXPECT_EQ(character.length, glyph.size());
    const std::optional<std::uint8_t> back = Cp437FromCodePoint(character.codePoint);
    ASSERT_TRUE(back.has_value());
    // Byte 0 shows as U+0020, which decodes to 0x20. Byte 0xFF shows as U+00A0, a different code
    // point, so it still comes back as 0xFF.
    EXPECT_EQ(*back, value == 0 ? ' ' : byte);
  }
}

TEST(Cp437, GlyphsAreDistinctButForNul) {
  std::set<std::string_view> glyphs;
  for (int value = 0; value < 256; ++value)
    glyphs.insert(Cp437Glyph(static_cast<std::uint8_t>(value)));
  // The set compares contents, so the blank shared by 0x00 and 0x20 counts once: 256 - 1 = 255.
  EXPECT_EQ(glyphs.size(), 255u);
}

// Fixed samples are needed beside the round trip, which would still pass if two glyphs were
// swapped consistently in both directions.
TEST(Cp437, KnownGlyphs) {
  const struct {
    const char* name;
    std::uint8_t byte;
    std::string_view glyph;
  } cases[] = {
      {"nul is a blank", 0x00, " "},
      {"smiley", 0x01, "\u263A"},
      {"tab is a ring", 0x09, "\u25CB"},
      {"escape is a left arrow", 0x1B, "\u2190"},
      {"last control glyph", 0x1F, "\u25BC"},
      {"letter", 'A', "A"},
      {"house", 0x7F, "\u2302"},
      {"c cedilla", 0x80, "\u00C7"},
      {"cent", 0x9B, "\u00A2"},
      {"light vertical", 0xB3, "\u2502"},
      {"double corner", 0xC9, "\u2554"},
      {"full block", 0xDB, "\u2588"},
      {"sharp s", 0xE1, "\u00DF"},
      {"square root", 0xFB, "\u221A"},
      {"no-break space", 0xFF, "\u00A0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cp437Glyph(c.byte), c.glyph);
  }
}

// A character outside the code page gives no value rather than a near match: U+00C0 is not turned
// into a plain 'A'.
TEST(Cp437, CharactersWithoutAForm) {
  for (const char32_t codePoint : {U'\u20AC', U'\u00C0', U'\u2603', U'\U0001F600'}) {
    EXPECT_FALSE(Cp437FromCodePoint(codePoint).has_value())
        << std::hex << static_cast<unsigned>(codePoint);
  }
}

// `utf8` is the form expected in a UTF-8 locale, `other` the one outside it, where a glyph beyond
// ASCII becomes '?'.
TEST(ShownForm, Cases) {
  const struct {
    const char* name;
    std::uint8_t byte;
    std::string_view utf8;
    std::string_view other;
  } cases[] = {
      {"carriage return acts", '\r', "\r", "\r"},
      {"line feed acts", '\n', "\n", "\n"},
      {"backspace acts", '\b', "\b", "\b"},
      {"bell acts", '\a', "\a", "\a"},
      {"letter", 'z', "z", "z"},
      {"nul is a blank", 0x00, " ", " "},
      {"escape is a glyph", 0x1B, "\u2190", "?"},
      {"tab is a glyph", '\t', "\u25CB", "?"},
      {"form feed is a glyph", '\f', "\u2640", "?"},
      {"delete is a glyph", 0x7F, "\u2302", "?"},
      {"csi byte is a glyph", 0x9B, "\u00A2", "?"},
      {"box corner", 0xC9, "\u2554", "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownForm(c.byte, true), c.utf8);
    EXPECT_EQ(ShownForm(c.byte, false), c.other);
  }
}

// No data byte reaches the terminal as a control character it would act on
// (C0, DEL or C1), in either kind of locale; outside UTF-8 everything shown
// is plain ASCII.
TEST(ShownForm, NothingButTheFourActingBytesIsAControl) {
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<std::uint8_t>(value);
    // These four are passed through as real controls, so the range check below would reject them.
    if (byte == '\r' || byte == '\n' || byte == '\b' || byte == '\a') continue;
    SCOPED_TRACE("byte " + std::to_string(value));
    for (const bool utf8 : {true, false}) {
      const std::string_view shown = ShownForm(byte, utf8);
      const Utf8Character character = DecodeUtf8(BytesOf(shown));
      ASSERT_EQ(character.status, Utf8Character::Status::kComplete);
      EXPECT_EQ(character.length, shown.size());
      const char32_t cp = character.codePoint;
      // The two ranges leave out C0, DEL (0x7F) and C1 (0x80 to 0x9F). Byte 0x9B passes because it
      // shows as U+00A2; shown as U+009B it would fail.
      EXPECT_TRUE((cp >= 0x20 && cp < 0x7F) || cp >= 0xA0) << std::hex << static_cast<unsigned>(cp);
      if (!utf8) {
        // Together with the check above, this narrows the result to 0x20 to 0x7E.
        EXPECT_LT(cp, 0x7Fu);
      }
    }
  }
}

// Text from a data file shows every byte as a glyph, the four bytes that act
// in the dialogue's own text included: nothing in it is a control character.
TEST(DataForm, EveryByteIsAGlyph) {
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<std::uint8_t>(value);
    SCOPED_TRACE("byte " + std::to_string(value));
    for (const bool utf8 : {true, false}) {
      const std::string_view shown = DataForm(byte, utf8);
      const Utf8Character character = DecodeUtf8(BytesOf(shown));
      ASSERT_EQ(character.status, Utf8Character::Status::kComplete);
      EXPECT_EQ(character.length, shown.size());
      const char32_t cp = character.codePoint;
      EXPECT_TRUE((cp >= 0x20 && cp < 0x7F) || cp >= 0xA0) << std::hex << static_cast<unsigned>(cp);
      const bool acts = byte == '\r' || byte == '\n' || byte == '\b' || byte == '\a';
      // DataForm and ShownForm may differ only for the four acting bytes, so equality is required
      // of the other 252.
      if (!acts) {
        EXPECT_EQ(shown, ShownForm(byte, utf8));
      }
    }
  }
  // ShownForm returns "\r" itself for this byte; here it must be the note glyph instead, so that a
  // data file cannot move the cursor.
  EXPECT_EQ(DataForm('\r', true), "\u266A");
  EXPECT_EQ(DataForm('\a', true), "\u2022");
  EXPECT_EQ(DataForm('\a', false), "?");
}

// Incomplete means that more bytes could still finish the character, invalid that none could. On
// failure the length counts only the bytes that fit so far: E2 followed by 'A' gives 1, which
// leaves the 'A' to be decoded next, and E0 80 80 gives 1 because 80 cannot follow E0.
TEST(DecodeUtf8, Forms) {
  using Status = Utf8Character::Status;
  const struct {
    const char* name;
    std::string_view input;
    Status status;
    char32_t codePoint;
    std::size_t length;
  } cases[] = {
      {"ascii", "A", Status::kComplete, U'A', 1},
      {"two bytes", "\xc3\xa9", Status::kComplete, U'\u00E9', 2},
      {"three bytes", "\xe2\x94\x80", Status::kComplete, U'\u2500', 3},
      {"four bytes", "\xf0\x9f\x98\x80", Status::kComplete, U'\U0001F600', 4},
      {"empty", "", Status::kIncomplete, 0, 0},
      {"cut after the lead", "\xe2", Status::kIncomplete, 0, 1},
      {"cut in the middle", "\xf0\x9f\x98", Status::kIncomplete, 0, 3},
      {"bad second byte",
       "\xe2"
       "A",
       Status::kInvalid, 0, 1},
      {"bad third byte",
       "\xe2\x94"
       "A",
       Status::kInvalid, 0, 2},
      {"overlong three bytes", "\xe0\x80\x80", Status::kInvalid, 0, 1},
      {"lead c1", "\xc1\xbf", Status::kInvalid, 0, 1},
      {"lead f5", "\xf5\x80\x80\x80", Status::kInvalid, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8Character character = DecodeUtf8(BytesOf(c.input));
    EXPECT_EQ(character.status, c.status);
    EXPECT_EQ(character.length, c.length);
    // For the other statuses the table's code point is only a filler and is not compared.
    if (c.status == Status::kComplete) {
      EXPECT_EQ(character.codePoint, c.codePoint);
    }
  }
}

}  // namespace
}  // namespace qwk

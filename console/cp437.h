#pragma once

// Code page 437, the character set of the package, as the terminal shows and
// sends it in a UTF-8 locale.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qwk {

// The UTF-8 form of the character a DOS screen shows for the byte. Control
// bytes have their graphic glyphs, NUL shows as a blank.
std::string_view Cp437Glyph(std::uint8_t byte);

// What the console sends to the terminal for one byte of output: carriage
// return, line feed, backspace and bell as themselves, every other byte as
// its DataForm. No byte but those four reaches the terminal as a control
// character it would act on.
std::string_view ShownForm(std::uint8_t byte, bool utf8);

// What the console sends for one byte of text that came from a data file or
// was typed as a glyph: printable ASCII as it is, every other byte as its
// glyph in UTF-8, or as '?' on a terminal that is not UTF-8 (NUL is a blank
// on both). Never a control character, so such text cannot move the cursor
// or ring the bell either.
std::string_view DataForm(std::uint8_t byte, bool utf8);

// The byte whose glyph is the Unicode character; none when the character has
// no code-page-437 form.
std::optional<std::uint8_t> Cp437FromCodePoint(char32_t codePoint);

// One character decoded from the front of UTF-8 input.
struct Utf8Character {
  enum class Status : std::uint8_t {
    kComplete,    // codePoint holds the character
    kIncomplete,  // the input ends inside the character
    kInvalid,     // not UTF-8; length bytes should be skipped
  };
  Status status = Status::kInvalid;
  char32_t codePoint = 0;
  std::size_t length = 0;
};

Utf8Character DecodeUtf8(std::span<const std::uint8_t> input);

}  // namespace qwk

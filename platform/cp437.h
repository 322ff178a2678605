#pragma once

// Code page 437, the character set of the package: as the terminal shows and
// sends it in a UTF-8 locale, and as the host's UTF-8 names are seen from DOS.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/ascii.h"

namespace qwk {

// The upper-case forms of 0x80 to 0xA5, C-cedilla to capital N-tilde: a
// letter with a capital in the code page maps to it, one without maps to its
// plain capital (0xA0, a-acute, is an A). It is the DOS table for names, and
// the country default of the text utilities.
inline constexpr std::uint8_t kCp437UpperFirst = 0x80;
inline constexpr std::uint8_t kCp437UpperLast = 0xA5;
inline constexpr std::array<std::uint8_t, kCp437UpperLast - kCp437UpperFirst + 1> kCp437UpperTable =
    {
        0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49,
        0x49, 0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59, 0x99,
        0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,
};

using UpperCaseTable = std::array<std::uint8_t, kCp437UpperTable.size()>;

// a to z and, by `table`, 0x80 to 0xA5; every other byte as it is.
constexpr std::uint8_t UpperByTable(std::uint8_t byte, const UpperCaseTable& table) {
  if (byte < kCp437UpperFirst) return AsciiUpper(byte);
  if (byte <= kCp437UpperLast) return table[byte - kCp437UpperFirst];
  return byte;
}

// By the fixed DOS table, the code page's own. Not the country's table (UpperChar,
// util/text.h): base/ascii.h says why.
constexpr std::uint8_t DosTableUpper(std::uint8_t byte) {
  return UpperByTable(byte, kCp437UpperTable);
}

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

// The UTF-8 form of a character: up to four bytes, and how many.
struct Utf8Form {
  std::array<char, 4> bytes{};
  std::uint8_t length = 0;
  constexpr std::string_view View() const { return {bytes.data(), length}; }
};
constexpr Utf8Form EncodeUtf8(char32_t codePoint) {
  Utf8Form form;
  auto put = [&form](char32_t value) { form.bytes[form.length++] = static_cast<char>(value); };
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    put(0xC0 | (codePoint >> 6));
    put(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    put(0xE0 | (codePoint >> 12));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  } else {
    put(0xF0 | (codePoint >> 18));
    put(0x80 | ((codePoint >> 12) & 0x3F));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  }
  return form;
}

}  // namespace qwk

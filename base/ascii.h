#pragma once

// Letter case of plain ASCII: a to z and nothing else.
//
// Kept apart from UpperChar (util/text.h), which also maps the accented
// letters of code page 437 through the country's case table: that is right
// for what the operator types and the records hold, but wrong for drive
// letters, for the host's own names (UTF-8 bytes that the table would turn
// into other bytes) and for the platform, which is there before any country
// table is built.

#include <cstdint>
#include <string>
#include <string_view>

namespace qwk {

constexpr char AsciiUpper(char ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}
constexpr std::uint8_t AsciiUpper(std::uint8_t ch) {
  return static_cast<std::uint8_t>(AsciiUpper(static_cast<char>(ch)));
}

constexpr bool IsAsciiLetter(char ch) {
  return AsciiUpper(ch) >= 'A' && AsciiUpper(ch) <= 'Z';
}

inline std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = AsciiUpper(ch);
  return upper;
}

}  // namespace qwk

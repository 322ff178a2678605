#pragma once

// Letter case of plain ASCII: a to z and nothing else.
//
// One of three upper cases, each for its own reader. This one is for drive
// letters and for the paths the package has always upper-cased letter by
// letter (ExpandPath, the viewer's shown paths); it leaves every byte from
// 0x80 up alone. DosTableUpper (platform/cp437.h) adds DOS's fixed table for
// the accented letters, for names as DOS compares them. UpperChar
// (util/text.h) takes the country's table instead, built at start-up, for
// what the operator types and the records hold; the platform is there before
// that table is.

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

inline std::string AsciiUpperString(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = AsciiUpper(ch);
  return upper;
}

}  // namespace qwk

#pragma once

// Small text operations on ShortString values. Every operation takes its text
// by value and yields a new text of capacity 255.

#include <array>
#include <cstdint>

#include "base/short_string.h"
#include "platform/cp437.h"

namespace qwk {

// The country's table covers the same bytes as the code page's own.
inline constexpr std::uint8_t kUpperTableFirst = kCp437UpperFirst;
inline constexpr std::uint8_t kUpperTableLast = kCp437UpperLast;
inline constexpr std::size_t kUpperTableSize = kCp437UpperTable.size();

// Upper-case forms of 0x80 to 0xA5 in code page 437.
extern const std::array<std::uint8_t, kUpperTableSize> DefaultUpperTable;
// The table UpperChar reads; filled once by BuildUpperTable.
extern std::array<std::uint8_t, kUpperTableSize> UpperTable;

// Default table, then the country's case map where DOS offers one.
void BuildUpperTable();

Text TrimBlanks(std::string_view text);
inline Text TrimBlanks(Text text) {
  return TrimBlanks(text.View());
}
// The country-aware upper case of the package: a to z, and the accented
// letters of code page 437 through UpperTable. For what the operator types and
// the records hold. Drive letters take AsciiUpper (base/ascii.h), names as DOS
// compares them DosTableUpper (platform/cp437.h); base/ascii.h says why three.
std::uint8_t UpperChar(std::uint8_t ch);
Text UpperText(Text text);
Text PadRight(Text text, char fill, std::uint8_t width);
Text PadRightBlanks(Text text, std::uint8_t width);
Text PadLeft(Text text, char fill, std::uint8_t width);
Text NumberText(std::int32_t value);
Text FileNamePart(Text path);
// The text without its code pairs (the byte 3 and the byte after it), the
// colour codes of a board title.
Text StripCodePairs(std::string_view text);
inline Text StripCodePairs(Text text) {
  return StripCodePairs(text.View());
}
Text WithTrailingBackslash(Text path);
// Overlap-safe: the destination receives the source's bytes as they were.
void MoveBytes(const void* source, void* destination, std::uint16_t count);

}  // namespace qwk

#include "platform/host_names.h"

#include <cstdint>
#include <span>

#include "platform/cp437.h"

namespace qwk {
namespace {

// The composed form (NFC) of what a system that writes decomposed names
// (NFD) stores as a letter and a combining mark, for the 31 letters of the
// code page that have such a form: with it a name copied from such a system
// is the same DOS name as the one typed on this host. A letter with a mark
// that is not here has no code-page-437 form either way.
struct Composition {
  char32_t letter;
  char32_t mark;
  char32_t composed;
};
constexpr Composition kCompositions[] = {
    {U'C', 0x0327, 0x00C7}, {U'u', 0x0308, 0x00FC}, {U'e', 0x0301, 0x00E9}, {U'a', 0x0302, 0x00E2},
    {U'a', 0x0308, 0x00E4}, {U'a', 0x0300, 0x00E0}, {U'a', 0x030A, 0x00E5}, {U'c', 0x0327, 0x00E7},
    {U'e', 0x0302, 0x00EA}, {U'e', 0x0308, 0x00EB}, {U'e', 0x0300, 0x00E8}, {U'i', 0x0308, 0x00EF},
    {U'i', 0x0302, 0x00EE}, {U'i', 0x0300, 0x00EC}, {U'A', 0x0308, 0x00C4}, {U'A', 0x030A, 0x00C5},
    {U'E', 0x0301, 0x00C9}, {U'o', 0x0302, 0x00F4}, {U'o', 0x0308, 0x00F6}, {U'o', 0x0300, 0x00F2},
    {U'u', 0x0302, 0x00FB}, {U'u', 0x0300, 0x00F9}, {U'y', 0x0308, 0x00FF}, {U'O', 0x0308, 0x00D6},
    {U'U', 0x0308, 0x00DC}, {U'a', 0x0301, 0x00E1}, {U'i', 0x0301, 0x00ED}, {U'o', 0x0301, 0x00F3},
    {U'u', 0x0301, 0x00FA}, {U'n', 0x0303, 0x00F1}, {U'N', 0x0303, 0x00D1},
};

// Characters whose composed form is another single character: the ohm sign
// is the Greek capital omega, the angstrom sign the A with ring, the kelvin
// sign the letter K.
struct Singleton {
  char32_t character;
  char32_t composed;
};
constexpr Singleton kSingletons[] = {{0x2126, 0x03A9}, {0x212B, 0x00C5}, {0x212A, U'K'}};

char32_t Composed(char32_t letter, char32_t mark) {
  for (const Composition& row : kCompositions) {
    if (row.letter == letter && row.mark == mark) return row.composed;
  }
  return 0;
}

char32_t WithoutSingleton(char32_t character) {
  for (const Singleton& row : kSingletons) {
    if (row.character == character) return row.composed;
  }
  return character;
}

}  // namespace

bool DosNameOfHost(std::string_view hostName, std::string& dosName) {
  dosName.clear();
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(hostName.data()), hostName.size());
  while (!bytes.empty()) {
    const Utf8Character character = DecodeUtf8(bytes);
    if (character.status != Utf8Character::Status::kComplete) return false;
    bytes = bytes.subspan(character.length);
    char32_t codePoint = WithoutSingleton(character.codePoint);
    if (!bytes.empty()) {
      const Utf8Character next = DecodeUtf8(bytes);
      const char32_t composed =
          next.status == Utf8Character::Status::kComplete ? Composed(codePoint, next.codePoint) : 0;
      if (composed != 0) {
        codePoint = composed;
        bytes = bytes.subspan(next.length);
      }
    }
    const auto byte = Cp437FromCodePoint(codePoint);
    if (!byte) return false;
    dosName += static_cast<char>(*byte);
  }
  return true;
}

std::string DosTextOfHost(std::string_view hostText) {
  std::string dosText;
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(hostText.data()), hostText.size());
  while (!bytes.empty()) {
    const Utf8Character character = DecodeUtf8(bytes);
    std::optional<std::uint8_t> byte;
    if (character.status == Utf8Character::Status::kComplete) {
      byte = Cp437FromCodePoint(character.codePoint);
    }
    dosText += byte ? static_cast<char>(*byte) : '?';
    bytes = bytes.subspan(character.length == 0 ? 1 : character.length);
  }
  return dosText;
}

std::string HostNameOfDos(std::string_view dosName) {
  std::string hostName;
  for (const char ch : dosName) hostName += Cp437Glyph(static_cast<std::uint8_t>(ch));
  return hostName;
}

std::string DosTableUpperName(std::string_view dosName) {
  std::string upper(dosName);
  for (char& ch : upper) ch = static_cast<char>(DosTableUpper(static_cast<std::uint8_t>(ch)));
  return upper;
}

bool SameDosName(std::string_view first, std::string_view second) {
  if (first.size() != second.size()) return false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (DosTableUpper(static_cast<std::uint8_t>(first[i])) !=
        DosTableUpper(static_cast<std::uint8_t>(second[i])))
      return false;
  }
  return true;
}

}  // namespace qwk

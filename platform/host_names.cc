#include "platform/host_names.h"

#include <cstdint>
#include <span>

#include "platform/cp437.h"

namespace qwk {

bool DosNameOfHost(std::string_view hostName, std::string& dosName) {
  dosName.clear();
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(hostName.data()), hostName.size());
  while (!bytes.empty()) {
    const Utf8Character character = DecodeUtf8(bytes);
    if (character.status != Utf8Character::Status::kComplete) return false;
    const auto byte = Cp437FromCodePoint(character.codePoint);
    if (!byte) return false;
    dosName += static_cast<char>(*byte);
    bytes = bytes.subspan(character.length);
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

std::string DosUpperName(std::string_view dosName) {
  std::string upper(dosName);
  for (char& ch : upper) ch = static_cast<char>(Cp437Upper(static_cast<std::uint8_t>(ch)));
  return upper;
}

bool SameDosName(std::string_view first, std::string_view second) {
  if (first.size() != second.size()) return false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (Cp437Upper(static_cast<std::uint8_t>(first[i])) !=
        Cp437Upper(static_cast<std::uint8_t>(second[i])))
      return false;
  }
  return true;
}

}  // namespace qwk

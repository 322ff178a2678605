// Host text made fit to show: the same on every host.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "platform/cp437.h"
#include "platform/process.h"

namespace qwk {

std::string PrintableText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto escape = [&](std::string& shown, std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0F];
    }
  };
  std::string shown;
  auto rest = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  while (!rest.empty()) {
    const Utf8Character ch = DecodeUtf8(rest);
    const std::size_t length = std::clamp<std::size_t>(ch.length, 1, rest.size());
    const auto bytes = rest.first(length);
    // C1 controls (U+0080-U+009F) act on terminals as C0 ones do: U+009B
    // opens a control sequence as ESC [ does.
    const bool control = ch.codePoint < 0x20 || (ch.codePoint >= 0x7F && ch.codePoint <= 0x9F);
    if (ch.status != Utf8Character::Status::kComplete || control) {
      escape(shown, bytes);
    } else {
      shown.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    rest = rest.subspan(length);
  }
  return shown;
}

std::string QuotedText(std::string_view text) {
  return '"' + PrintableText(text) + '"';
}

}  // namespace qwk

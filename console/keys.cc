#include "console/keys.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "platform/cp437.h"

namespace qwk {
namespace {

using Kind = DecodedKey::Kind;

// A sequence longer than this is not a key; it is dropped so that a stray
// flood of parameter bytes cannot hold up the keyboard.
constexpr std::size_t kLongestSequence = 16;

DecodedKey Character(std::uint8_t code, std::size_t length, bool fromGlyph = false) {
  return {Kind::kCharacter, code, length, fromGlyph};
}
DecodedKey Extended(std::uint8_t scan, std::size_t length) {
  return {Kind::kExtended, scan, length, false};
}
DecodedKey Swallowed(std::size_t length) {
  return {Kind::kSwallowed, 0, length, false};
}
DecodedKey Refused(std::size_t length) {
  return {Kind::kRefused, 0, length, false};
}
// What is there so far, when more may still come.
DecodedKey Unfinished(std::size_t have, bool inputEnds) {
  return inputEnds ? Swallowed(have) : DecodedKey{Kind::kIncomplete, 0, 0, false};
}

// The letter that ends a cursor or function key sequence, in both the
// "ESC [" and the "ESC O" forms.
std::optional<std::uint8_t> LetterKey(std::uint8_t letter) {
  switch (letter) {
    case 'A':
      return kScanUp;
    case 'B':
      return kScanDown;
    case 'C':
      return kScanRight;
    case 'D':
      return kScanLeft;
    case 'H':
      return kScanHome;
    case 'F':
      return kScanEnd;
    case 'P':
      return kScanF1;
    case 'Q':
      return kScanF1 + 1;
    case 'R':
      return kScanF1 + 2;
    case 'S':
      return kScanF1 + 3;
    default:
      return std::nullopt;
  }
}

// "ESC [ n ~" keys by n.
std::optional<std::uint8_t> TildeKey(unsigned number) {
  switch (number) {
    case 1:
    case 7:
      return kScanHome;
    case 2:
      return kScanInsert;
    case 3:
      return kScanDelete;
    case 4:
    case 8:
      return kScanEnd;
    case 5:
      return kScanPageUp;
    case 6:
      return kScanPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<std::uint8_t>(kScanF1 + (number - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<std::uint8_t>(kScanF1 + 5 + (number - 17));
    case 23:
      return kScanF11;
    case 24:
      return kScanF12;
    default:
      return std::nullopt;
  }
}

// Input starts with ESC [.
DecodedKey DecodeCsi(std::span<const std::uint8_t> input, bool inputEnds) {
  if (input.size() < 3) return Unfinished(input.size(), inputEnds);
  if (input[2] == '[') {
    // The Linux console's F1-F5: ESC [ [ A .. E.
    if (input.size() < 4) return Unfinished(input.size(), inputEnds);
    const std::uint8_t letter = input[3];
    if (letter >= 'A' && letter <= 'E') return Extended(kScanF1 + (letter - 'A'), 4);
    return Swallowed(4);
  }

  std::size_t at = 2;
  while (at < input.size() && input[at] >= 0x30 && input[at] <= 0x3F) ++at;
  const std::size_t paramsEnd = at;
  while (at < input.size() && input[at] >= 0x20 && input[at] <= 0x2F) ++at;
  if (at >= kLongestSequence) {
    // Its final byte goes with it when it has come, so that no part of a
    // sequence is ever taken as a typed character.
    const bool ended = at < input.size() && input[at] >= 0x40 && input[at] <= 0x7E;
    return Swallowed(ended ? at + 1 : at);
  }
  if (at == input.size()) return Unfinished(input.size(), inputEnds);
  const std::uint8_t final = input[at];
  const std::size_t length = at + 1;
  // A control byte inside is no sequence: what came before it is dropped
  // and the byte itself is the next key.
  if (final < 0x40 || final > 0x7E) return Swallowed(at);
  if (paramsEnd != at) return Swallowed(length);  // intermediates: no key of ours

  const std::string_view params(reinterpret_cast<const char*>(input.data()) + 2, paramsEnd - 2);
  // Private forms (mouse reports and the like) start with < = > ?.
  if (!params.empty() && params.front() >= '<') return Swallowed(length);
  // Modifiers (";2" for Shift and so on) leave the key as it is.
  unsigned number = 0;
  std::from_chars(params.data(), params.data() + params.size(), number);

  std::optional<std::uint8_t> scan;
  if (final == '~') {
    scan = TildeKey(number);
  } else {
    scan = LetterKey(final);
  }
  return scan ? Extended(*scan, length) : Swallowed(length);
}

}  // namespace

DecodedKey DecodeKey(std::span<const std::uint8_t> input, bool inputEnds, bool utf8) {
  if (input.empty()) return {Kind::kIncomplete, 0, 0, false};
  const std::uint8_t first = input[0];

  if (first == kEscape) {
    if (input.size() == 1) return inputEnds ? Character(kEscape, 1) : Unfinished(1, false);
    if (input[1] == '[') return DecodeCsi(input, inputEnds);
    if (input[1] == 'O') {
      if (input.size() < 3) return Unfinished(input.size(), inputEnds);
      const std::optional<std::uint8_t> scan = LetterKey(input[2]);
      return scan ? Extended(*scan, 3) : Swallowed(3);
    }
    // Escape, and then another key typed quickly.
    return Character(kEscape, 1);
  }

  if (first < 0x80) return Character(first, 1);
  if (!utf8) return Refused(1);

  const Utf8Character character = DecodeUtf8(input);
  switch (character.status) {
    case Utf8Character::Status::kIncomplete:
      return inputEnds ? Refused(character.length) : DecodedKey{Kind::kIncomplete, 0, 0, false};
    case Utf8Character::Status::kInvalid:
      return Refused(character.length);
    case Utf8Character::Status::kComplete:
      break;
  }
  const std::optional<std::uint8_t> byte = Cp437FromCodePoint(character.codePoint);
  if (!byte) return Refused(character.length);
  return Character(*byte, character.length, true);
}

}  // namespace qwk

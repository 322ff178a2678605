#pragma once

// The keyboard as DOS knows it, decoded from what a terminal sends: plain
// bytes, UTF-8 characters and the escape sequences of the editing, cursor and
// function keys.

#include <cstddef>
#include <cstdint>
#include <span>

namespace qwk {

// DOS scan codes of the keys without a character.
enum ScanCode : std::uint8_t {
  kScanF1 = 59,  // F2..F10 follow: 60..68
  kScanHome = 71,
  kScanUp = 72,
  kScanPageUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPageDown = 81,
  kScanInsert = 82,
  kScanDelete = 83,
  kScanF11 = 133,
  kScanF12 = 134,
};

constexpr std::uint8_t kEscape = 0x1B;

struct DecodedKey {
  enum class Kind : std::uint8_t {
    kCharacter,   // code is the code-page-437 byte
    kExtended,    // code is the scan code
    kRefused,     // a character with no code-page-437 form, or bytes that are no character
    kSwallowed,   // an escape sequence of a key DOS does not know
    kIncomplete,  // more bytes are needed to decide
  };
  Kind kind = Kind::kIncomplete;
  std::uint8_t code = 0;
  std::size_t length = 0;  // bytes of the input taken by this key
  // The character came as a UTF-8 glyph, not as a key of its own: a typed
  // "☺" is a character to store, where Ctrl-A is a control key.
  bool fromGlyph = false;
};

// Decodes the first key of the input. inputEnds says that no more bytes will
// follow in time (the short wait after an Escape has passed), so an Escape
// alone is the Escape key and an unfinished sequence is dropped. utf8 says the
// terminal sends UTF-8; otherwise a byte from 0x80 up is no known character.
DecodedKey DecodeKey(std::span<const std::uint8_t> input, bool inputEnds, bool utf8);

}  // namespace qwk

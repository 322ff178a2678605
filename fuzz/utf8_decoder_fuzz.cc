// The UTF-8 decoder of the keyboard over any bytes: it reads nothing past
// its input, a character it completes is encoded exactly so (no overlong
// form, no surrogate, nothing past U+10FFFF), it refuses only what no
// character begins with and waits only for what a character can still
// become; a character with a code-page-437 form comes back as that byte's
// glyph.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/cp437.h"

namespace qwk::fuzz {
namespace {

using Status = Utf8Character::Status;

bool IsCharacter(char32_t codePoint) {
  return codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

// The shortest form of a code point, as the standard writes it.
std::string Encode(char32_t cp) {
  std::string bytes;
  auto put = [&bytes](char32_t value) { bytes += static_cast<char>(value); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
  return bytes;
}

// The code point that `length` bytes would stand for if they were a
// character: the lead's payload bits and six from each following byte.
std::optional<char32_t> Candidate(std::string_view bytes, std::size_t length) {
  if (bytes.size() < length) return std::nullopt;
  static constexpr std::uint8_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t cp = static_cast<std::uint8_t>(bytes[0]) & kLeadMask[length];
  for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (bytes[i] & 0x3F);
  return cp;
}

// Whether the bytes are a whole, well-formed character.
bool IsWellFormed(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > 4) return false;
  const std::optional<char32_t> cp = Candidate(bytes, bytes.size());
  return cp && IsCharacter(*cp) && Encode(*cp) == bytes;
}

// Whether some character begins with the bytes, trying every byte for the
// next place and continuation bytes after it.
bool CanBecomeCharacter(std::string_view bytes) {
  if (IsWellFormed(bytes)) return true;
  for (std::size_t length = bytes.size() + 1; length <= 4; ++length) {
    for (int next = 0; next < 256; ++next) {
      std::string longer(bytes);
      longer += static_cast<char>(next);
      longer.resize(length, '\x80');
      if (IsWellFormed(longer)) return true;
    }
  }
  return false;
}

}  // namespace
}  // namespace qwk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qwk;
  using namespace qwk::fuzz;
  const std::vector<std::uint8_t> exact(data, data + size);
  const Utf8Character character = DecodeUtf8(exact);
  const std::string_view input = AsText({data, size});
  Check(character.length <= size, "the decoder never takes more bytes than there are");
  if (size == 0) {
    Check(character.status == Status::kIncomplete && character.length == 0,
          "no bytes are no character yet");
    return 0;
  }
  const std::string_view taken = input.substr(0, character.length);
  switch (character.status) {
    case Status::kComplete:
      Check(character.length >= 1 && character.length <= 4, "a character has 1 to 4 bytes");
      Check(IsCharacter(character.codePoint), "a character is a Unicode scalar value");
      Check(Encode(character.codePoint) == taken, "a character is encoded in its shortest form");
      break;
    case Status::kIncomplete:
      Check(character.length == size, "only the end of the input leaves a character unfinished");
      Check(!IsWellFormed(input) && CanBecomeCharacter(input),
            "an unfinished character can still become one");
      break;
    case Status::kInvalid:
      Check(character.length >= 1, "refused bytes are skipped, at least one");
      for (std::size_t length = 1; length <= 4 && length <= size; ++length) {
        Check(!IsWellFormed(input.substr(0, length)), "no character is refused");
      }
      Check(character.length == 1 || CanBecomeCharacter(taken),
            "what is skipped is one byte, or the start of a character cut short");
      Check(character.length == size || !CanBecomeCharacter(input.substr(0, character.length + 1)),
            "the skip stops where no character can follow");
      break;
  }

  if (character.status == Status::kComplete) {
    const std::optional<std::uint8_t> byte = Cp437FromCodePoint(character.codePoint);
    if (character.codePoint < 0x80) {
      Check(byte == character.codePoint, "ASCII is its own byte");
    } else if (byte) {
      Check(Cp437Glyph(*byte) == taken, "a code-page-437 character comes back as its glyph");
    }
  }
  return 0;
}

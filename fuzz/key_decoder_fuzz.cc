// The key decoder over anything a terminal can send: it reads nothing past
// the bytes it is given, always takes at least one byte once it decides, a
// character typed as a glyph is exactly that glyph's bytes, and a stream of
// bytes is always used up, however it is cut into blocks.
//
// Input: a byte of flags (bit 0: the terminal sends UTF-8; bit 1: where the
// stream is cut into two blocks, the next byte), then the bytes typed.

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "fuzz/fuzz_support.h"
#include "platform/cp437.h"

namespace qwk::fuzz {
namespace {

using Kind = DecodedKey::Kind;

// The longest escape sequence the decoder waits for to the end.
constexpr std::size_t kLongestSequence = 16;

bool IsKnownScanCode(std::uint8_t code) {
  static const std::set<std::uint8_t> kCodes = {
      kScanF1,     kScanF1 + 1, kScanF1 + 2, kScanF1 + 3, kScanF1 + 4, kScanF1 + 5,
      kScanF1 + 6, kScanF1 + 7, kScanF1 + 8, kScanF1 + 9, kScanHome,   kScanUp,
      kScanPageUp, kScanLeft,   kScanRight,  kScanEnd,    kScanDown,   kScanPageDown,
      kScanInsert, kScanDelete, kScanF11,    kScanF12,
  };
  return kCodes.contains(code);
}

// One key decoded from a buffer of exactly the bytes at hand.
DecodedKey DecodeFrom(std::span<const std::uint8_t> input, bool inputEnds, bool utf8) {
  const std::vector<std::uint8_t> exact(input.begin(), input.end());
  const DecodedKey key = DecodeKey(exact, inputEnds, utf8);
  Check(key.length <= input.size(), "a key never takes more bytes than there are");
  if (input.empty()) {
    Check(key.kind == Kind::kIncomplete && key.length == 0, "no bytes are no key yet");
    return key;
  }
  if (key.kind == Kind::kIncomplete) {
    Check(!inputEnds, "once no more bytes come, the decoder decides");
    Check(key.length == 0, "an unfinished key takes nothing");
    return key;
  }
  Check(key.length >= 1, "a key decided takes at least one byte");
  const std::uint8_t first = input[0];
  switch (key.kind) {
    case Kind::kCharacter:
      if (key.fromGlyph) {
        Check(utf8 && first >= 0x80, "only UTF-8 characters come as glyphs");
        Check(AsText(input.first(key.length)) == Cp437Glyph(key.code),
              "a character typed as a glyph is that glyph's bytes");
      } else {
        Check(key.length == 1 && key.code == first && first < 0x80, "a plain key is its own byte");
      }
      break;
    case Kind::kExtended:
      Check(first == kEscape, "extended keys come as escape sequences");
      Check(IsKnownScanCode(key.code), "an extended key has a DOS scan code");
      break;
    case Kind::kSwallowed:
      Check(first == kEscape, "only escape sequences are swallowed");
      break;
    case Kind::kRefused:
      Check(first >= 0x80, "only bytes from 0x80 up can be refused");
      break;
    case Kind::kIncomplete:
      break;
  }
  return key;
}

// Keys as the console takes them from its type-ahead: the bytes of the first
// block, then, while a key is unfinished, the second block or, when there is
// none, the end of the wait.
std::vector<DecodedKey> DecodeStream(std::span<const std::uint8_t> stream, std::size_t cut,
                                     bool utf8) {
  std::vector<DecodedKey> keys;
  std::vector<std::uint8_t> typeAhead(stream.begin(), stream.begin() + cut);
  std::size_t arrived = cut;
  while (!typeAhead.empty() || arrived < stream.size()) {
    DecodedKey key = DecodeFrom(typeAhead, false, utf8);
    if (key.kind == Kind::kIncomplete) {
      if (arrived < stream.size()) {
        typeAhead.insert(typeAhead.end(), stream.begin() + arrived, stream.end());
        arrived = stream.size();
        continue;
      }
      key = DecodeFrom(typeAhead, true, utf8);
    }
    keys.push_back(key);
    typeAhead.erase(typeAhead.begin(), typeAhead.begin() + key.length);
    Check(keys.size() <= stream.size(), "every key uses up at least one byte");
  }
  return keys;
}

}  // namespace
}  // namespace qwk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qwk;
  using namespace qwk::fuzz;
  if (size < 2) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const std::span<const std::uint8_t> stream(data + 2, size - 2);
  DecodeFrom(stream, false, utf8);
  DecodeFrom(stream, true, utf8);
  const std::size_t cut = (data[0] & 2) != 0 ? data[1] % (stream.size() + 1) : stream.size();
  const std::vector<DecodedKey> inBlocks = DecodeStream(stream, cut, utf8);
  const std::vector<DecodedKey> whole = DecodeStream(stream, stream.size(), utf8);
  // A flood of parameter bytes is dropped as soon as it is too long for a
  // key, without waiting for the rest: only there may a cut matter.
  for (const std::vector<DecodedKey>* keys : {&inBlocks, &whole}) {
    for (const DecodedKey& key : *keys) {
      if (key.kind == Kind::kSwallowed && key.length >= kLongestSequence) return 0;
    }
  }
  Check(inBlocks.size() == whole.size(), "the keys do not depend on how the bytes arrive");
  for (std::size_t i = 0; i < whole.size(); ++i) {
    Check(inBlocks[i].kind == whole[i].kind && inBlocks[i].code == whole[i].code &&
              inBlocks[i].length == whole[i].length && inBlocks[i].fromGlyph == whole[i].fromGlyph,
          "the keys do not depend on how the bytes arrive");
  }
  return 0;
}

/*
 * Checks DecodeKey, which takes one key from the front of a byte buffer and says how many bytes it
 * used. The table pins down single calls: kind, code, length and whether the code came from a
 * glyph. DecodeStream then plays the caller's part, appending pieces to a buffer, decoding until a
 * key is incomplete and erasing what each key used. The last test runs one stream through it in
 * several piece sizes and expects the same keys each time.
 */
#include "console/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace qwk {
namespace {

using Kind = DecodedKey::Kind;

// Views the text's own bytes without copying, so the text must outlive the span and must not
// change while it is in use.
std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct KeyCase {
  const char* name;
  std::string_view input;
  // False while more bytes may still come: a lone ESC is then kIncomplete, but with true it is the
  // Escape key, code 27.
  bool inputEnds;
  // With false, a byte such as 0xC3 is refused by itself, length 1, instead of opening a two-byte
  // character.
  bool utf8;
  Kind kind;
  std::uint8_t code;
  // How many bytes the caller drops before it decodes again; 0 goes with kIncomplete, which takes
  // nothing.
  std::size_t length;
  // Tells a drawn character from a key with the same code: the arrow glyph and the Escape key both
  // give kCharacter and 0x1B, and this flag is the one difference apart from the length.
  bool fromGlyph = false;
};

// The lengths show where decoding resumes. In "\x1b[1\r" three bytes are swallowed and the
// carriage return stays as the next key; in "\xc3" "A" one byte is refused and the A survives. An
// overlong sequence goes whole, or its tail would appear as typed text: ESC [ is 2 bytes,
// "1;2;3;4;5;6;7;8" is 15 and the tilde 1, so 18. A modifier is read and dropped, so "\x1b[1;5A"
// is plain Up over 6 bytes.
const KeyCase kKeyCases[] = {
    {"letter", "a", false, true, Kind::kCharacter, 'a', 1},
    {"only the first key is taken", "ab", false, true, Kind::kCharacter, 'a', 1},
    {"carriage return", "\r", false, true, Kind::kCharacter, '\r', 1},
    {"ctrl a is a control key", "\x01", false, true, Kind::kCharacter, 1, 1},
    {"lone escape waits for more", "\x1b", false, true, Kind::kIncomplete, 0, 0},
    {"lone escape after the wait", "\x1b", true, true, Kind::kCharacter, 27, 1},
    {"escape then a letter", "\x1bx", false, true, Kind::kCharacter, 27, 1},
    {"escape then a sequence", "\x1b\x1b[A", false, true, Kind::kCharacter, 27, 1},
    {"up", "\x1b[A", false, true, Kind::kExtended, kScanUp, 3},
    {"down", "\x1b[B", false, true, Kind::kExtended, kScanDown, 3},
    {"right", "\x1b[C", false, true, Kind::kExtended, kScanRight, 3},
    {"left", "\x1b[D", false, true, Kind::kExtended, kScanLeft, 3},
    {"up in application mode", "\x1bOA", false, true, Kind::kExtended, 72, 3},
    {"left in application mode", "\x1bOD", false, true, Kind::kExtended, 75, 3},
    {"home letter", "\x1b[H", false, true, Kind::kExtended, 71, 3},
    {"end letter", "\x1b[F", false, true, Kind::kExtended, 79, 3},
    {"home ss3", "\x1bOH", false, true, Kind::kExtended, 71, 3},
    {"end ss3", "\x1bOF", false, true, Kind::kExtended, 79, 3},
    {"home tilde 1", "\x1b[1~", false, true, Kind::kExtended, 71, 4},
    {"insert", "\x1b[2~", false, true, Kind::kExtended, 82, 4},
    {"delete", "\x1b[3~", false, true, Kind::kExtended, 83, 4},
    {"end tilde 4", "\x1b[4~", false, true, Kind::kExtended, 79, 4},
    {"page up", "\x1b[5~", false, true, Kind::kExtended, 73, 4},
    {"page down", "\x1b[6~", false, true, Kind::kExtended, 81, 4},
    {"home tilde 7", "\x1b[7~", false, true, Kind::kExtended, 71, 4},
    {"end tilde 8", "\x1b[8~", false, true, Kind::kExtended, 79, 4},
    {"f1 ss3", "\x1bOP", false, true, Kind::kExtended, 59, 3},
    {"f4 ss3", "\x1bOS", false, true, Kind::kExtended, 62, 3},
    {"f1 csi letter", "\x1b[P", false, true, Kind::kExtended, 59, 3},
    {"f1 tilde", "\x1b[11~", false, true, Kind::kExtended, 59, 5},
    {"f5 tilde", "\x1b[15~", false, true, Kind::kExtended, 63, 5},
    {"f6 tilde", "\x1b[17~", false, true, Kind::kExtended, 64, 5},
    {"f10 tilde", "\x1b[21~", false, true, Kind::kExtended, 68, 5},
    {"f11", "\x1b[23~", false, true, Kind::kExtended, 133, 5},
    {"f12", "\x1b[24~", false, true, Kind::kExtended, 134, 5},
    {"f1 linux console", "\x1b[[A", false, true, Kind::kExtended, 59, 4},
    {"f5 linux console", "\x1b[[E", false, true, Kind::kExtended, 63, 4},
    {"ctrl up keeps the key", "\x1b[1;5A", false, true, Kind::kExtended, 72, 6},
    {"shift f5 keeps the key", "\x1b[15;2~", false, true, Kind::kExtended, 63, 7},
    {"sequence then a letter", "\x1b[Aq", false, true, Kind::kExtended, 72, 3},
    {"unknown tilde number", "\x1b[99~", false, true, Kind::kSwallowed, 0, 5},
    {"gap between f5 and f6", "\x1b[16~", false, true, Kind::kSwallowed, 0, 5},
    {"shift tab unknown", "\x1b[Z", false, true, Kind::kSwallowed, 0, 3},
    {"unknown ss3", "\x1bOx", false, true, Kind::kSwallowed, 0, 3},
    {"mouse report", "\x1b[<0;1;2M", false, true, Kind::kSwallowed, 0, 9},
    {"with intermediate", "\x1b[1 q", false, true, Kind::kSwallowed, 0, 5},
    {"split csi waits", "\x1b[", false, true, Kind::kIncomplete, 0, 0},
    {"split parameters wait", "\x1b[15", false, true, Kind::kIncomplete, 0, 0},
    {"split ss3 waits", "\x1bO", false, true, Kind::kIncomplete, 0, 0},
    {"split linux f key waits", "\x1b[[", false, true, Kind::kIncomplete, 0, 0},
    {"unfinished sequence dropped after the wait", "\x1b[15", true, true, Kind::kSwallowed, 0, 4},
    {"unfinished ss3 dropped after the wait", "\x1bO", true, true, Kind::kSwallowed, 0, 2},
    {"control byte breaks a sequence", "\x1b[1\r", false, true, Kind::kSwallowed, 0, 3},
    {"endless parameters dropped", "\x1b[11111111111111111111", false, true, Kind::kSwallowed, 0,
     22},
    {"too long a sequence is dropped with its final byte", "\x1b[1;2;3;4;5;6;7;8~", false, true,
     Kind::kSwallowed, 0, 18},
    {"utf8 letter", "\xc3\xa9", false, true, Kind::kCharacter, 0x82, 2, true},
    {"utf8 box corner", "\xe2\x95\x94", false, true, Kind::kCharacter, 0xC9, 3, true},
    {"utf8 smiley glyph", "\xe2\x98\xba", false, true, Kind::kCharacter, 0x01, 3, true},
    {"utf8 arrow glyph is escape's", "\xe2\x86\x90", false, true, Kind::kCharacter, 0x1B, 3, true},
    {"utf8 house glyph", "\xe2\x8c\x82", false, true, Kind::kCharacter, 0x7F, 3, true},
    {"euro has no cp437 form", "\xe2\x82\xac", false, true, Kind::kRefused, 0, 3},
    {"emoji has no cp437 form", "\xf0\x9f\x98\x80", false, true, Kind::kRefused, 0, 4},
    {"split utf8 waits", "\xe2\x95", false, true, Kind::kIncomplete, 0, 0},
    {"split utf8 refused after the wait", "\xe2\x95", true, true, Kind::kRefused, 0, 2},
    {"stray continuation byte", "\x80", false, true, Kind::kRefused, 0, 1},
    {"lead byte then ascii",
     "\xc3"
     "A",
     false, true, Kind::kRefused, 0, 1},
    {"overlong slash", "\xc0\xaf", false, true, Kind::kRefused, 0, 1},
    {"surrogate", "\xed\xa0\x80", false, true, Kind::kRefused, 0, 1},
    {"past unicode", "\xf4\x90\x80\x80", false, true, Kind::kRefused, 0, 1},
    {"high byte outside utf8", "\xc3\xa9", false, false, Kind::kRefused, 0, 1},
};

TEST(DecodeKey, Cases) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    const DecodedKey key = DecodeKey(BytesOf(c.input), c.inputEnds, c.utf8);
    EXPECT_EQ(key.kind, c.kind);
    EXPECT_EQ(key.code, c.code);
    EXPECT_EQ(key.length, c.length);
    EXPECT_EQ(key.fromGlyph, c.fromGlyph);
  }
}

// Nothing to read is reported as incomplete, not as a key of length 0.
TEST(DecodeKey, EmptyInputNeedsMore) {
  EXPECT_EQ(DecodeKey({}, false, true).kind, Kind::kIncomplete);
}

// Decodes a stream as the console does: bytes arriving in pieces of a given
// size, the decision on an unfinished key taken only when nothing more comes.
std::vector<DecodedKey> DecodeStream(std::string_view stream, std::size_t piece) {
  std::vector<DecodedKey> keys;
  std::string buffer;
  // Takes as many whole keys as the buffer holds. The loop ends because a key of any kind but
  // kIncomplete uses at least one byte; a length of 0 there would make it spin for ever.
  auto takeKeys = [&](bool inputEnds) {
    while (!buffer.empty()) {
      const DecodedKey key = DecodeKey(BytesOf(buffer), inputEnds, true);
      // The unfinished bytes stay at the front of the buffer, so the next piece completes them.
      if (key.kind == Kind::kIncomplete) return;
      keys.push_back(key);
      buffer.erase(0, key.length);
    }
  };
  // The last piece may be short, since substr stops at the end of the stream.
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    buffer.append(stream.substr(at, piece));
    takeKeys(false);
  }
  // Only now can the ESC that ends the stream be settled as the Escape key; until here it might
  // have begun a sequence.
  takeKeys(true);
  return keys;
}

TEST(DecodeKey, KeysSplitAcrossReadsComeOutAsWhenReadWhole) {
  // These 29 bytes hold 11 keys. In pieces of 3 the first read is 'a', ESC and '[', so 'a' comes
  // out and the other two wait; the second brings 'A', 'b' and ESC, which completes Up, gives 'b'
  // and leaves ESC waiting.
  const std::string_view stream = "a\x1b[Ab\x1bOP\xc3\xa9\x1b[15~\x1b[99~z\x1b[[B\xe2\x82\xac\x1b";
  // Swallowed and refused input has entries too, so a dropped sequence that came out in two parts
  // would change the count.
  const std::vector<std::pair<Kind, std::uint8_t>> expected = {
      {Kind::kCharacter, 'a'}, {Kind::kExtended, kScanUp}, {Kind::kCharacter, 'b'},
      {Kind::kExtended, 59},   {Kind::kCharacter, 0x82},   {Kind::kExtended, 63},
      {Kind::kSwallowed, 0},   {Kind::kCharacter, 'z'},    {Kind::kExtended, 60},
      {Kind::kRefused, 0},     {Kind::kCharacter, 27},
  };
  for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, stream.size()}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    const std::vector<DecodedKey> keys = DecodeStream(stream, piece);
    // Stops here on a mismatch, because the loop below indexes expected with the positions of
    // keys.
    ASSERT_EQ(keys.size(), expected.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i].kind, expected[i].first) << "key " << i;
      EXPECT_EQ(keys[i].code, expected[i].second) << "key " << i;
    }
  }
}

}  // namespace
}  // namespace qwk

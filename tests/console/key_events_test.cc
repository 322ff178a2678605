/*
 * Turns hand-built console key events into terminal bytes with AddKeyEventBytes and checks those
 * bytes. The table test then passes the same bytes to DecodeKey, so encoder and decoder are held
 * to agree on the keys listed. The second test looks at the bytes alone: releases, repeat counts,
 * surrogate halves, Alt and the Ctrl-C break. BytesOf joins the events of a list through one
 * KeyEventState, while the break case calls AddKeyEventBytes itself.
 */
#include "console/key_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace qwk {
namespace {

using Kind = DecodedKey::Kind;
namespace vk = virtual_key;

// The virtual key stays 0, so the bytes can come from the character alone.
ConsoleKeyEvent Char(char16_t character, bool alt = false) {
  return {.down = true, .repeat = 1, .virtualKey = 0, .character = character, .alt = alt};
}
// The character stays 0, so the bytes must be worked out from the virtual key, as for an arrow or
// F1.
ConsoleKeyEvent Key(std::uint16_t virtualKey) {
  return {.down = true, .repeat = 1, .virtualKey = virtualKey, .character = 0, .alt = false};
}

// One state serves the whole list, because the first half of a surrogate pair has to be remembered
// until the second event. A false return counts as a failure here, so an event that is the break
// cannot go through this helper.
std::string BytesOf(const std::vector<ConsoleKeyEvent>& events) {
  KeyEventState state;
  std::vector<std::uint8_t> typed;
  for (const ConsoleKeyEvent& event : events) EXPECT_TRUE(AddKeyEventBytes(event, state, typed));
  return std::string(typed.begin(), typed.end());
}

// Each console key event becomes what a terminal sends for that key, and the
// console's one key decoder reads it as the DOS key: the character's byte,
// or 0 and the scan code.
TEST(KeyEvents, EachKeyReachesTheDecoderAsItsDosKey) {
  // F1 to F10 run on from kScanF1, so F10 is kScanF1 + 9, while F11 and F12 lie outside that run
  // and have constants of their own.
  struct Case {
    const char* name;
    std::vector<ConsoleKeyEvent> events;
    std::string bytes;
    Kind kind;
    std::uint8_t code;
  } cases[] = {
      {"letter", {Char(u'a')}, "a", Kind::kCharacter, 'a'},
      {"enter", {Char(u'\r')}, "\r", Kind::kCharacter, '\r'},
      {"backspace", {Char(u'\b')}, "\b", Kind::kCharacter, '\b'},
      {"accented letter in UTF-8", {Char(u'\u00e9')}, "\xc3\xa9", Kind::kCharacter, 0x82},
      {"box drawing", {Char(u'\u2550')}, "\xe2\x95\x90", Kind::kCharacter, 0xCD},
      {"escape with its character", {Char(u'\x1b')}, "\x1b", Kind::kCharacter, kEscape},
      {"escape without one", {Key(vk::kEscape)}, "\x1b", Kind::kCharacter, kEscape},
      {"up", {Key(vk::kUp)}, "\x1b[A", Kind::kExtended, kScanUp},
      {"down", {Key(vk::kDown)}, "\x1b[B", Kind::kExtended, kScanDown},
      {"left", {Key(vk::kLeft)}, "\x1b[D", Kind::kExtended, kScanLeft},
      {"right", {Key(vk::kRight)}, "\x1b[C", Kind::kExtended, kScanRight},
      {"home", {Key(vk::kHome)}, "\x1b[H", Kind::kExtended, kScanHome},
      {"end", {Key(vk::kEnd)}, "\x1b[F", Kind::kExtended, kScanEnd},
      {"insert", {Key(vk::kInsert)}, "\x1b[2~", Kind::kExtended, kScanInsert},
      {"delete", {Key(vk::kDelete)}, "\x1b[3~", Kind::kExtended, kScanDelete},
      {"page up", {Key(vk::kPageUp)}, "\x1b[5~", Kind::kExtended, kScanPageUp},
      {"page down", {Key(vk::kPageDown)}, "\x1b[6~", Kind::kExtended, kScanPageDown},
      {"F1", {Key(vk::kF1)}, "\x1bOP", Kind::kExtended, kScanF1},
      {"F4", {Key(vk::kF1 + 3)}, "\x1bOS", Kind::kExtended, kScanF1 + 3},
      {"F5", {Key(vk::kF1 + 4)}, "\x1b[15~", Kind::kExtended, kScanF1 + 4},
      {"F10", {Key(vk::kF1 + 9)}, "\x1b[21~", Kind::kExtended, kScanF1 + 9},
      {"F11", {Key(vk::kF1 + 10)}, "\x1b[23~", Kind::kExtended, kScanF11},
      {"F12", {Key(vk::kF1 + 11)}, "\x1b[24~", Kind::kExtended, kScanF12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = BytesOf(c.events);
    EXPECT_EQ(bytes, c.bytes);
    const auto input = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // The first true says that no more input follows. Without it the lone ESC of the two escape
    // cases would come back as kIncomplete, waiting for the rest of a sequence.
    const DecodedKey key = DecodeKey(input, true, true);
    EXPECT_EQ(key.kind, c.kind);
    EXPECT_EQ(key.code, c.code);
    EXPECT_EQ(key.length, bytes.size()) << "one key takes all its bytes";
  }
}

TEST(KeyEvents, ReleasesRepeatsSurrogatesAltAndTheBreak) {
  ConsoleKeyEvent released = Char(u'a');
  released.down = false;
  EXPECT_EQ(BytesOf({released}), "") << "a key's release types nothing";
  EXPECT_EQ(BytesOf({Key(0x10)}), "") << "Shift alone types nothing";

  ConsoleKeyEvent held = Char(u'x');
  held.repeat = 3;
  EXPECT_EQ(BytesOf({held}), "xxx");
  held.repeat = 0;
  EXPECT_EQ(BytesOf({held}), "x") << "a repeat count of 0 is one key";

  // U+1F600 comes as two events; its UTF-8 is refused by the decoder later,
  // as it has no code-page-437 form, but it is one character, not two.
  EXPECT_EQ(BytesOf({Char(0xD83D), Char(0xDE00)}), "\xf0\x9f\x98\x80");
  EXPECT_EQ(BytesOf({Char(0xDE00)}), "") << "a low half alone is no character";

  EXPECT_EQ(BytesOf({Char(u'b', true)}),
            "\x1b"
            "b")
      << "Alt sends ESC first, as a meta key does";

  KeyEventState state;
  // Starting with one byte makes both mistakes visible: a break that adds a byte, and a break that
  // clears what was typed before it.
  std::vector<std::uint8_t> typed = {'a'};
  EXPECT_FALSE(AddKeyEventBytes(Char(0x03), state, typed)) << "Ctrl-C as a key is the break";
  EXPECT_EQ(typed, std::vector<std::uint8_t>{'a'}) << "and types nothing";
}

}  // namespace
}  // namespace qwk

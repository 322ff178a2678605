/*
 * Appends the input for one key press to the caller's byte vector, in the forms DecodeKey
 * understands. Events without a character go through a sequence table, the others become UTF-8. A
 * character above 0xFFFF comes as two events, so calls must keep the event order and share one
 * state.
 */
#include "console/key_events.h"

#include <string_view>

#include "platform/cp437.h"

namespace qwk {
namespace {

constexpr char16_t kCtrlC = 0x03;

std::string_view SequenceOfKey(std::uint16_t key) {
  namespace vk = virtual_key;
  // Indexed by distance from kF1: 0x74 gives index 4, F5. The numbers skip 16 and 22, as TildeKey
  // expects.
  static constexpr std::string_view kFunctionKeys[] = {
      "\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",   "\x1b[15~", "\x1b[17~",
      "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~",
  };
  if (key >= vk::kF1 && key < vk::kF1 + std::size(kFunctionKeys))
    return kFunctionKeys[key - vk::kF1];
  switch (key) {
    case vk::kUp:
      return "\x1b[A";
    case vk::kDown:
      return "\x1b[B";
    case vk::kRight:
      return "\x1b[C";
    case vk::kLeft:
      return "\x1b[D";
    case vk::kHome:
      return "\x1b[H";
    case vk::kEnd:
      return "\x1b[F";
    case vk::kInsert:
      return "\x1b[2~";
    case vk::kDelete:
      return "\x1b[3~";
    case vk::kPageUp:
      return "\x1b[5~";
    case vk::kPageDown:
      return "\x1b[6~";
    case vk::kEscape:
      // A console may report Escape without its character.
      return "\x1b";
    default:
      return {};
  }
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit < 0xDC00;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit < 0xE000;
}

}  // namespace

bool AddKeyEventBytes(const ConsoleKeyEvent& event, KeyEventState& state,
                      std::vector<std::uint8_t>& typed) {
  if (!event.down) return true;
  // Tested before anything is appended, and after releases are dropped, so only the press reports
  // the break.
  if (event.character == kCtrlC) return false;
  const unsigned times = event.repeat == 0 ? 1 : event.repeat;
  for (unsigned i = 0; i < times; ++i) {
    // An unknown key gives an empty sequence and so adds nothing.
    if (event.character == 0) {
      const std::string_view sequence = SequenceOfKey(event.virtualKey);
      typed.insert(typed.end(), sequence.begin(), sequence.end());
      continue;
    }
    if (IsHighSurrogate(event.character)) {
      state.pendingHigh = event.character;
      continue;
    }
    char32_t codePoint = event.character;
    if (IsLowSurrogate(event.character)) {
      // A low half without its high one is no character.
      if (state.pendingHigh == 0) continue;
      // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
      codePoint = 0x10000 + ((static_cast<char32_t>(state.pendingHigh) - 0xD800) << 10) +
                  (static_cast<char32_t>(event.character) - 0xDC00);
    }
    // Cleared after an ordinary character too, so a stale high half cannot join a later low one.
    state.pendingHigh = 0;
    if (event.alt) typed.push_back(0x1B);
    const Utf8Form form = EncodeUtf8(codePoint);
    typed.insert(typed.end(), form.bytes.begin(), form.bytes.begin() + form.length);
  }
  return true;
}

}  // namespace qwk

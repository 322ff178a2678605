#pragma once

// The keys of a console that reports them as events (Windows' console, whose
// ReadConsoleInputW gives a virtual key, a UTF-16 character and the shift
// state) turned into the bytes a terminal sends for them, so the one key
// decoder (keys.h) and line editor read both. Plain data and one function,
// so the translation is tested on every host.

#include <cstdint>
#include <vector>

namespace qwk {

// Windows' virtual-key codes of the keys without a character (Microsoft's
// fixed numbers; terminal_win32.cc checks them against windows.h).
namespace virtual_key {
inline constexpr std::uint16_t kEscape = 0x1B;
inline constexpr std::uint16_t kPageUp = 0x21;
inline constexpr std::uint16_t kPageDown = 0x22;
inline constexpr std::uint16_t kEnd = 0x23;
inline constexpr std::uint16_t kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25;
inline constexpr std::uint16_t kUp = 0x26;
inline constexpr std::uint16_t kRight = 0x27;
inline constexpr std::uint16_t kDown = 0x28;
inline constexpr std::uint16_t kInsert = 0x2D;
inline constexpr std::uint16_t kDelete = 0x2E;
inline constexpr std::uint16_t kF1 = 0x70;  // F2..F12 follow: 0x71..0x7B
}  // namespace virtual_key

struct ConsoleKeyEvent {
  bool down = true;
  std::uint16_t repeat = 1;  // 0 is taken as 1
  std::uint16_t virtualKey = 0;
  char16_t character = 0;  // UTF-16; 0 for a key without one
  bool alt = false;        // Alt alone, not AltGr (Ctrl with Alt)
};

// What is carried from one event to the next: a high surrogate waiting for
// its low half.
struct KeyEventState {
  char16_t pendingHigh = 0;
};

// Adds the bytes of one event to `typed`: a pressed key's character in UTF-8
// (ESC before it with Alt, as a terminal's meta key sends), or the xterm
// sequence of a cursor, editing or function key; nothing for a release or a
// key no terminal sends. False, with nothing added, for Ctrl-C as a
// character: the break.
bool AddKeyEventBytes(const ConsoleKeyEvent& event, KeyEventState& state,
                      std::vector<std::uint8_t>& typed);

}  // namespace qwk

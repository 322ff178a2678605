#pragma once

// MBOARDS.DAT: one 505-byte record a message board, from byte 0, no header.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/short_string.h"
#include "store/status_rec.h"

namespace qwk {

inline constexpr std::size_t kBoardRecSize = 505;

struct BoardRec {
  std::array<std::uint8_t, kBoardRecSize> bytes{};
};
static_assert(sizeof(BoardRec) == kBoardRecSize);

namespace board_field {
inline constexpr std::size_t kTitle = 0;            // ShortString, read only
inline constexpr std::size_t kAltName = 251;        // ShortString, read only
inline constexpr std::size_t kQwkConference = 461;  // word
inline constexpr std::size_t kQwkName = 493;        // ShortString, capacity 10
inline constexpr std::size_t kQwkNameCapacity = 10;
// The bytes of the two fields the board pass writes: the word, and the
// name's length byte with its characters.
inline constexpr std::size_t kQwkConferenceSize = 2;
inline constexpr std::size_t kQwkNameSize = 1 + kQwkNameCapacity;
}  // namespace board_field

Text Title(const BoardRec& rec);
Text AltName(const BoardRec& rec);
std::uint16_t QwkConference(const BoardRec& rec);
void SetQwkConference(BoardRec& rec, std::uint16_t value);
Text QwkName(const BoardRec& rec);
void SetQwkName(BoardRec& rec, Text value);

// The same three texts where they lie in the record, for as long as it is
// there: the board pass only shows them and looks at them, and so takes no
// copy of them a board.
std::string_view TitleInRecord(const BoardRec& rec);
std::string_view AltNameInRecord(const BoardRec& rec);
std::string_view QwkNameInRecord(const BoardRec& rec);

// The board pass counts boards with a 16-bit index: it visits this many at
// most, and boards after 65535 get no conference number.
inline constexpr std::uint32_t kMaxBoards = 65536;

// "QWK" and the record number in at least three digits ("QWK007"): the QWK
// name a board without an AltName is offered.
Text NumberedQwkName(std::uint16_t record);

// The path of MBOARDS.DAT, worked out afresh from the loaded system record
// and from what exists on disk now.
Text BoardFileName(const StatusRec& status);
// The path itself when the file is there, else the same file name in
// FallbackDir when that exists on a multi-node system, else the path.
Text LocateDataFile(const StatusRec& status, Text path);

}  // namespace qwk

#pragma once

// The board pass: every record of MBOARDS.DAT gets its QWK conference number
// and QWK name, asked of the operator board by board and written back in place.

#include <cstdint>

#include "base/short_string.h"
#include "store/board_rec.h"
#include "store/status_rec.h"

namespace qwk {

void UpdateBoards(const StatusRec& status, bool oldVersion);

// The QWK name a board gets when it is set up: its AltName trimmed and in
// upper case, or "QWK" and its number in at least three digits.
Text DefaultQwkName(const BoardRec& board, std::uint16_t index);

// Whether the pass sets the board up anew before its question.
bool NeedsSetUp(const BoardRec& board, std::uint16_t index, bool oldVersion);

// Makes the board what the pass offers the operator: when NeedsSetUp says
// so, its number as its conference and its default QWK name; else it stays
// as read.
void SetUpBoard(BoardRec& board, std::uint16_t index, bool oldVersion);

}  // namespace qwk

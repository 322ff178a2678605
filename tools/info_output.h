#pragma once

// qwkinfo's two forms of the same report: a text for the operator, and JSON
// for scripts. Both are UTF-8; the record's texts are code page 437.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/short_string.h"
#include "tools/board_info.h"

namespace qwk {

// Every byte as the character a DOS screen shows for it, control bytes as
// their glyphs, so no byte of a data file acts on the terminal.
std::string Utf8Text(Text text);

// A quoted JSON string: bytes below 0x20 are the control characters
// U+0000-U+001F, escaped; every other byte is its code-page-437 character.
std::string JsonString(Text text);
// A quoted JSON string of text that is UTF-8 already.
std::string JsonUtf8String(std::string_view text);

// The report in three parts, so the boards can go out as they are read: what
// comes before the boards, one board's line (or JSON object) added to `out`,
// and what follows the boards. `json` chooses the form.
std::string InfoHead(const BoardInfo& info, bool json);
void AddInfoBoard(std::string& out, std::uint32_t record, const BoardRec& board, bool json);
std::string InfoTail(const BoardInfo& info, bool json);

}  // namespace qwk

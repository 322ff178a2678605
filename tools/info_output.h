#pragma once

// qwkinfo's two forms of the same report: a text for the operator, and JSON
// for scripts. Both are UTF-8; the record's texts are code page 437.

#include <string>
#include <string_view>

#include "tools/board_info.h"
#include "base/short_string.h"

namespace qwk {

// Every byte as the character a DOS screen shows for it, control bytes as
// their glyphs, so no byte of a data file acts on the terminal.
std::string Utf8Text(Text text);

// A host path for the operator: its UTF-8 characters as they are, control
// characters as their DOS glyphs and bytes that are not UTF-8 as '?', since
// a name on the host, or one taken from a record, may hold either.
std::string ShownHostPath(std::string_view path);

// A quoted JSON string: bytes below 0x20 are the control characters
// U+0000-U+001F, escaped; every other byte is its code-page-437 character.
std::string JsonString(Text text);
// A quoted JSON string of text that is UTF-8 already.
std::string JsonUtf8String(std::string_view text);

std::string InfoText(const BoardInfo& info);
std::string InfoJson(const BoardInfo& info);

}  // namespace qwk

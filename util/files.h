#pragma once

// Questions about the file system that the conversion asks, on the DOS drives
// of the platform layer, and the lenient number reader for typed answers.
// None of them leaves the current drive or any directory changed.

#include <cstdint>

#include "base/short_string.h"

namespace qwk {

bool FileExists(Text path);
bool CanEnterDirectory(Text path);
// Trims the path, makes it upper case and drops its trailing backslash
// ("C:" names the root) before trying to enter it, for a directory typed by
// the operator, which may carry blanks and the backslash that ExpandPath
// adds.
bool DirectoryExists(Text path);
bool CreateDirectoryPath(Text path);

// The current directory of the current drive is still there: 0, or 3 (path
// not found) when it was removed since, or the DOS error of the look-up. A
// directory the operator's paths are relative to must not be made again,
// empty, by a later make directory.
int CurrentDirectoryThere();
std::int32_t ParseNumber(Text text);

}  // namespace qwk

#pragma once

// Questions about the file system that the conversion asks, on the DOS drives
// of the platform layer, and the lenient number reader for typed answers.
// None of them leaves the current drive or any directory changed.

#include <cstdint>

#include "base/short_string.h"

namespace qwk {

bool FileExists(Text path);
bool CanEnterDirectory(Text path);
// Trims the path, makes it upper case and drops one trailing backslash ("C:"
// names the root) before trying to enter it: one of the four places that
// normalise a DOS path (CanonicalDosPath in platform/drives.h names them all),
// for a directory typed by the operator, which may carry blanks and the
// backslash that ExpandPath adds.
bool DirectoryExists(Text path);
bool CreateDirectoryPath(Text path);
std::int32_t ParseNumber(Text text);

}  // namespace qwk

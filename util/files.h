#pragma once

// Questions about the file system that the conversion asks, on the DOS drives
// of the platform layer, and the lenient number reader for typed answers.
// None of them leaves the current drive or any directory changed.

#include <cstdint>

#include "util/short_string.h"

namespace qwk {

bool FileExists(Text path);
bool CanEnterDirectory(Text path);
bool DirectoryExists(Text path);
bool CreateDirectoryPath(Text path);
std::int32_t ParseNumber(Text text);

}  // namespace qwk

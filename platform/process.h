#pragma once

// The process's standard files and its end, outside the console.

#include <string_view>

namespace qwk {

void WriteStandardOutput(std::string_view bytes);
void WriteStandardError(std::string_view bytes);
[[noreturn]] void ExitProcess(int code);

}  // namespace qwk

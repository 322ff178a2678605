#pragma once

// The process's standard files and its end, outside the console.

#include <string>
#include <string_view>

namespace qwk {

// Each writes all of the bytes; 0, or the host error that stopped the write.
// A closed pipe is an error like any other, never a signal that ends the
// process, so what the process ends with stays its own exit code.
int WriteStandardOutput(std::string_view bytes);
int WriteStandardError(std::string_view bytes);
[[noreturn]] void ExitProcess(int code);

// Text from the command line, the environment or the host, fit to stand in a
// one-line message on standard error: control bytes as \xNN, so none of them
// acts on the terminal the message reaches.
std::string PrintableText(std::string_view text);
// The same in double quotes.
std::string QuotedText(std::string_view text);

}  // namespace qwk

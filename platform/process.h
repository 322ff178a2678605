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

// What the host says of one of its errors, the kind WriteStandardOutput
// gives ("No space left on device").
std::string HostErrorText(int error);

// Host text (a path, a name, an argument, the environment), fit to be shown
// on standard error or in the viewer's report: C0 and C1 controls, DEL and
// bytes that are not UTF-8 as \xNN, each byte of them, so none of them acts
// on the terminal the text reaches; every other character as it is.
std::string PrintableText(std::string_view text);
// The same in double quotes.
std::string QuotedText(std::string_view text);

}  // namespace qwk

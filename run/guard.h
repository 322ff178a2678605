#pragma once

// The error test after every guarded console and board-file operation. A
// non-zero error number ends the process at once: the terminal is restored,
// the run-time error report goes to standard output and the error number is
// the exit code. Each call site reports its own location.

#include <cstdint>
#include <string>

#include "util/call_site.h"

namespace qwk {

struct GuardLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

GuardLocation LocationOf(const CallSite& where);
// "Runtime error 105 at 1A2B:0034." and CR LF.
std::string RuntimeErrorReport(int error, GuardLocation location);

void Guard(int error, CallSite where = CallSite::current());

}  // namespace qwk

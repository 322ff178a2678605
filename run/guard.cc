#include "run/guard.h"

#include <cstdio>
#include <string_view>

#include "console/console.h"
#include "platform/process.h"

namespace qwk {

GuardLocation LocationOf(const CallSite& where) {
  // The segment names the source file (a 16-bit fold of its base name), the
  // offset its line, so a maintainer can find the failed check from a report.
  std::string_view file = where.file_name();
  if (const auto slash = file.find_last_of('/'); slash != std::string_view::npos) {
    file.remove_prefix(slash + 1);
  }
  std::uint32_t hash = 2166136261u;
  for (const char ch : file) {
    hash = (hash ^ static_cast<std::uint8_t>(ch)) * 16777619u;
  }
  return {static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu)),
          static_cast<std::uint16_t>(where.line())};
}

std::string RuntimeErrorReport(int error, GuardLocation location) {
  char report[64];
  std::snprintf(report, sizeof report, "Runtime error %03d at %04X:%04X.\r\n", error,
                location.segment, location.offset);
  return report;
}

void Guard(int error, CallSite where) {
  if (error == 0) return;
  // The console is closed first, so the report reaches standard output on a
  // terminal that is back in the state the operator had.
  ConsoleStop();
  WriteStandardOutput(RuntimeErrorReport(error, LocationOf(where)));
  ConsoleExit(error);
}

}  // namespace qwk

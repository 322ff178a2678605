#pragma once

// Where a call stands in the source: its file and line, taken at the call
// site by a default argument, so that every guarded operation can name its
// own place in a run-time error report. The standard library's
// source_location where it offers one; clang 14 on GCC's library does not,
// and a record of the same two facts, filled by the compiler's built-ins,
// stands in for it.

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace qwk {

#if defined(__cpp_lib_source_location)
using CallSite = std::source_location;
#else
class CallSite {
 public:
  static constexpr CallSite current(const char* file = __builtin_FILE(),
                                    unsigned line = __builtin_LINE()) noexcept {
    CallSite site;
    site.file_ = file;
    site.line_ = line;
    return site;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr unsigned line() const noexcept { return line_; }

 private:
  const char* file_ = "";
  unsigned line_ = 0;
};
#endif

}  // namespace qwk

// qwkconv itself, with one host failure planned in its DOS layer before the
// run starts, so the fault tests see the real program meet it:
//
//   QWKCONV_FAULT="SERVICE FILE NTH ERRNO [CUT [SIGNAL]]" qwkconv_faults
//
// SERVICE is open, read, write, commit, close or mkdir; FILE the DOS name of
// the file or directory, or * for every file; the NTH such call on it fails
// with host error ERRNO (0: it does not fail), or, with CUT (-1: none), moves
// only its first CUT bytes; with SIGNAL, that signal number is raised at the
// call, as if it had come while the call was under way.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/dos_machine.h"

namespace {

using qwk::DosService;

DosService ServiceNamed(std::string_view name) {
  constexpr struct {
    std::string_view name;
    DosService service;
  } kServices[] = {{"open", DosService::kOpen},   {"read", DosService::kRead},
                   {"write", DosService::kWrite}, {"commit", DosService::kCommit},
                   {"close", DosService::kClose}, {"mkdir", DosService::kMakeDirectory}};
  for (const auto& entry : kServices) {
    if (entry.name == name) return entry.service;
  }
  return DosService::kNone;
}

bool PlanFromEnvironment() {
  const char* text = std::getenv("QWKCONV_FAULT");
  if (text == nullptr) return false;
  char service[16] = {};
  char file[16] = {};
  int nth = 0;
  int error = 0;
  int cut = -1;
  int signal = 0;
  if (std::sscanf(text, "%15s %15s %d %d %d %d", service, file, &nth, &error, &cut, &signal) < 4) {
    std::fprintf(stderr, "qwkconv_faults: bad QWKCONV_FAULT \"%s\"\n", text);
    std::exit(120);
  }
  qwk::FaultPlan& plan = qwk::Machine.faults;
  plan.service = ServiceNamed(service);
  plan.fileName = std::string_view(file);
  plan.nth = nth;
  plan.hostError = error;
  plan.cutAfter = cut;
  plan.signal = signal;
  return true;
}

// Before main: the plan stands from the first call of the run.
[[maybe_unused]] const bool planned = PlanFromEnvironment();

}  // namespace

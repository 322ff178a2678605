/*
 * Answers from the one shared record Machine; FaultPlanNames matches a path to the plan, and
 * FaultDue counts the calls that match.
 */
#include "platform/dos_machine.h"

#include "base/ascii.h"

namespace qwk {

constinit DosMachine Machine;

std::uint8_t DosVersionMajor() {
  return Machine.dosMajor;
}

std::uint8_t ShareMultiplexCheck() {
  ++Machine.multiplexCalls;
  return Machine.shareAnswer;
}

// On failure the caller's routine is left unchanged.
bool DosCountryCaseMap(CaseMapRoutine& routine) {
  if (Machine.countryCallFails) return false;
  routine = Machine.caseMap;
  return true;
}

void DosBreakCheck() {
  if (Machine.breakHandler != nullptr) Machine.breakHandler();
}

bool FaultPlanNames(std::string_view dosPath) {
  const std::string_view planned = Machine.faults.fileName.View();
  if (Machine.faults.service == DosService::kNone || planned.empty()) return false;
  if (planned == "*") return true;
  // The colon counts too, so C:USERS.DAT is compared as USERS.DAT.
  if (const auto slash = dosPath.find_last_of("\\:"); slash != std::string_view::npos) {
    dosPath.remove_prefix(slash + 1);
  }
  if (dosPath.size() != planned.size()) return false;
  for (std::size_t i = 0; i < planned.size(); ++i) {
    if (AsciiUpper(dosPath[i]) != AsciiUpper(planned[i])) return false;
  }
  return true;
}

bool FaultDue(DosService service, bool onNamedFile, int handle) {
  FaultPlan& plan = Machine.faults;
  if (plan.service != service) return false;
  // Without the test for 0, a call that passes no handle would match the plan's default of -1.
  const bool matches = plan.fileName.Empty() ? handle >= 0 && handle == plan.handle : onNamedFile;
  if (!matches) return false;
  // Equality fails one call only: with nth 2, the second fails and the third passes.
  return ++plan.calls == plan.nth;
}

}  // namespace qwk

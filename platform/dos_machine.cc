#include "platform/dos_machine.h"

namespace qwk {

DosMachine Machine;

std::uint8_t DosVersionMajor() {
  return Machine.dosMajor;
}

std::uint8_t ShareMultiplexCheck() {
  ++Machine.multiplexCalls;
  return Machine.shareAnswer;
}

bool DosCountryCaseMap(CaseMapRoutine& routine) {
  if (Machine.countryCallFails) return false;
  routine = Machine.caseMap;
  return true;
}

}  // namespace qwk

/*
 * Runs an open's checks in a fixed order, each failure returning its DOS code at once, so the
 * fault plan is asked only about an open that passed the others.
 */
#include "platform/open_checks.h"

#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/dos_machine.h"
#include "platform/drives.h"
#include "platform/host_entry.h"

namespace qwk {

int CheckOpen(std::string_view path, std::uint8_t openMode, OpenRequest& request) {
  request = OpenRequest{};
  // Only the low three bits count: 0x42 gives access 2, while 0x43 gives 3 and is refused.
  request.access = openMode & 0x07u;
  if (request.access > 2) return kInvalidAccess;

  int result = ResolveHostPath(path, request.hostPath);
  if (result != kNoError) return result;
  std::uint16_t attributes = 0;
  result = HostAttributes(request.hostPath, attributes);
  if (result != kNoError) return result;
  if ((attributes & kAttrDirectory) != 0) return kAccessDenied;
  if (request.access != 0 && (attributes & kAttrReadOnly) != 0) return kAccessDenied;

  request.planned = FaultPlanNames(path);
  if (FaultDue(DosService::kOpen, request.planned)) {
    // A plan without an error lets the open go on.
    if (Machine.faults.hostError == 0) {
      request.signalDue = Machine.faults.signal != 0;
      return kNoError;
    }
    // signalDue stays false here, even if the plan has a signal as well.
    return DosErrorFromHost(Machine.faults.hostError);
  }
  return kNoError;
}

}  // namespace qwk

#include "env/dos_env.h"

#include "platform/dos_machine.h"
#include "store/record_file.h"

namespace qwk {

std::uint8_t DosMajor = 0;

namespace {

constexpr std::uint8_t kShareInstalledAnswer = 0xFF;
// Deny none, so the other nodes may keep the same files open.
constexpr std::uint8_t kSharedRead = 0x40;
constexpr std::uint8_t kSharedReadWrite = 0x42;
// Compatibility mode, all a DOS without the sharing service knows.
constexpr std::uint8_t kPlainRead = 0x00;
constexpr std::uint8_t kPlainReadWrite = 0x02;

}  // namespace

void RecordDosVersion() {
  DosMajor = DosVersionMajor();
}

// The multiplex check for the sharing service exists from DOS 3 on; an
// older DOS is simply a machine without it.
bool ShareInstalled() {
  if (DosMajor < 3) return false;
  return ShareMultiplexCheck() == kShareInstalledAnswer;
}

bool DetectShare() {
  const bool installed = ShareInstalled();
  ReadShareMode = installed ? kSharedRead : kPlainRead;
  WriteShareMode = installed ? kSharedReadWrite : kPlainReadWrite;
  return installed;
}

}  // namespace qwk

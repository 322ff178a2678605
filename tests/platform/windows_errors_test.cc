#include "platform/windows_errors.h"

#include <gtest/gtest.h>

namespace qwk {
namespace {

// Every row of the Windows table by Microsoft's documented numbers, so the
// table is checked on every host; the Windows build checks the names against
// windows.h.
TEST(WindowsErrorTable, EveryRowGivesItsDosCode) {
  const struct {
    const char* name;
    std::uint32_t error;
    int code;
  } rows[] = {
      {"FileNotFound", 2, 2},
      {"PathNotFound", 3, 3},
      {"TooManyOpenFiles", 4, 4},
      {"AccessDenied", 5, 5},
      {"InvalidHandle", 6, 6},
      {"NotEnoughMemory", 8, 8},
      {"InvalidAccess", 12, 12},
      {"InvalidData", 13, 13},
      {"OutOfMemory", 14, 8},
      {"InvalidDrive", 15, 15},
      {"WriteProtect", 19, 150},
      {"BadUnit", 20, 151},
      {"NotReady", 21, 152},
      {"BadCommand", 22, 153},
      {"Crc", 23, 154},
      {"BadLength", 24, 155},
      {"Seek", 25, 156},
      {"NotDosDisk", 26, 157},
      {"SectorNotFound", 27, 158},
      {"OutOfPaper", 28, 159},
      {"WriteFault", 29, 160},
      {"ReadFault", 30, 161},
      {"GenFailure", 31, 162},
      {"SharingViolation", 32, 32},
      {"LockViolation", 33, 33},
      {"HandleEof", 38, 100},
      {"HandleDiskFull", 39, 101},
      {"NotSupported", 50, 50},
      {"BadNetpath", 53, 3},
      {"DevNotExist", 55, 152},
      {"NetnameDeleted", 64, 152},
      {"BadNetName", 67, 3},
      {"FileExists", 80, 5},
      {"DiskFull", 112, 101},
      {"InvalidName", 123, 3},
      {"NegativeSeek", 131, 156},
      {"AlreadyExists", 183, 5},
      {"FilenameExcedRange", 206, 3},
      {"Directory", 267, 3},
      {"IoDevice", 1117, 162},
      {"DiskQuotaExceeded", 1295, 101},
      {"CantAccessFile", 1920, 5},
      {"AnythingElse", 1231, 162},  // ERROR_NETWORK_UNREACHABLE
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DosErrorFromWindowsError(row.error), row.code);
  }
  // A row added to the table comes with its row here.
  for (const WindowsErrorRow& entry : kWindowsErrorTable) {
    bool tested = false;
    for (const auto& row : rows) tested = tested || row.error == entry.error;
    EXPECT_TRUE(tested) << "Windows error " << entry.error << " has no row here";
  }
}

}  // namespace
}  // namespace qwk

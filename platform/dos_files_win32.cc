// DOS file handles over the files of a Windows host: the twin of
// dos_files.cc, with the same results for the same calls. Names are UTF-8
// throughout; the programs' manifest makes UTF-8 the process's code page, so
// the *A functions take them as they are.

#include <windows.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/dos_machine.h"
#include "platform/drives.h"
#include "platform/host_entry.h"
#include "platform/open_checks.h"
#include "platform/windows_errors.h"

namespace qwk {
namespace {

// The table's numbers are windows.h's (mingw's headers do not name
// ERROR_DISK_QUOTA_EXCEEDED, 1295).
static_assert(windows_error::kFileNotFound == ERROR_FILE_NOT_FOUND &&
              windows_error::kPathNotFound == ERROR_PATH_NOT_FOUND &&
              windows_error::kTooManyOpenFiles == ERROR_TOO_MANY_OPEN_FILES &&
              windows_error::kAccessDenied == ERROR_ACCESS_DENIED &&
              windows_error::kInvalidHandle == ERROR_INVALID_HANDLE &&
              windows_error::kNotEnoughMemory == ERROR_NOT_ENOUGH_MEMORY &&
              windows_error::kInvalidAccess == ERROR_INVALID_ACCESS &&
              windows_error::kInvalidData == ERROR_INVALID_DATA &&
              windows_error::kOutOfMemory == ERROR_OUTOFMEMORY &&
              windows_error::kInvalidDrive == ERROR_INVALID_DRIVE &&
              windows_error::kWriteProtect == ERROR_WRITE_PROTECT &&
              windows_error::kBadUnit == ERROR_BAD_UNIT &&
              windows_error::kNotReady == ERROR_NOT_READY &&
              windows_error::kBadCommand == ERROR_BAD_COMMAND && windows_error::kCrc == ERROR_CRC &&
              windows_error::kBadLength == ERROR_BAD_LENGTH && windows_error::kSeek == ERROR_SEEK &&
              windows_error::kNotDosDisk == ERROR_NOT_DOS_DISK &&
              windows_error::kSectorNotFound == ERROR_SECTOR_NOT_FOUND &&
              windows_error::kOutOfPaper == ERROR_OUT_OF_PAPER &&
              windows_error::kWriteFault == ERROR_WRITE_FAULT &&
              windows_error::kReadFault == ERROR_READ_FAULT &&
              windows_error::kGenFailure == ERROR_GEN_FAILURE &&
              windows_error::kSharingViolation == ERROR_SHARING_VIOLATION &&
              windows_error::kLockViolation == ERROR_LOCK_VIOLATION &&
              windows_error::kHandleEof == ERROR_HANDLE_EOF &&
              windows_error::kHandleDiskFull == ERROR_HANDLE_DISK_FULL &&
              windows_error::kNotSupported == ERROR_NOT_SUPPORTED &&
              windows_error::kBadNetpath == ERROR_BAD_NETPATH &&
              windows_error::kDevNotExist == ERROR_DEV_NOT_EXIST &&
              windows_error::kNetnameDeleted == ERROR_NETNAME_DELETED &&
              windows_error::kBadNetName == ERROR_BAD_NET_NAME &&
              windows_error::kFileExists == ERROR_FILE_EXISTS &&
              windows_error::kDiskFull == ERROR_DISK_FULL &&
              windows_error::kInvalidName == ERROR_INVALID_NAME &&
              windows_error::kNegativeSeek == ERROR_NEGATIVE_SEEK &&
              windows_error::kAlreadyExists == ERROR_ALREADY_EXISTS &&
              windows_error::kFilenameExcedRange == ERROR_FILENAME_EXCED_RANGE &&
              windows_error::kDirectory == ERROR_DIRECTORY &&
              windows_error::kIoDevice == ERROR_IO_DEVICE &&
              windows_error::kCantAccessFile == ERROR_CANT_ACCESS_FILE);

// DOS itself has at most 255 handles. Handle numbers start after DOS's five
// standard handles, so none is ever taken for one of them.
constexpr int kHandleLimit = 256;
constexpr int kFirstHandle = 5;

struct OpenFile {
  HANDLE host = INVALID_HANDLE_VALUE;
  bool planned = false;  // opened on the file that the fault plan names
  // The position is kept here, so a seek costs no host call and a record
  // moves with one call at its place.
  std::uint64_t offset = 0;
  bool positioned = false;  // a disk file; a device keeps its own position
};
std::array<OpenFile, kHandleLimit> openFiles;

OpenFile* FileOf(DosHandle handle) {
  if (handle < kFirstHandle || handle >= kHandleLimit) return nullptr;
  OpenFile& file = openFiles[static_cast<std::size_t>(handle)];
  return file.host == INVALID_HANDLE_VALUE ? nullptr : &file;
}

// Reading a write-only handle, or writing a read-only one, is refused as
// access denied, as on DOS; Windows says the same in its own number.
int TransferError(DWORD error) {
  return DosErrorFromHost(static_cast<int>(error));
}

// DOS's sharing modes as Windows share flags: what others may do to the
// file while this handle is open. Compatibility mode and deny none both let
// others read and write, as DOS lets several programs share a file in them;
// the deny modes deny what they name. Modes DOS does not define are taken as
// compatibility mode, as on the POSIX host, which places no lock for them.
DWORD ShareFlags(std::uint8_t openMode) {
  switch ((openMode >> 4) & 0x07u) {
    case 1:  // deny all
      return 0;
    case 2:  // deny write
      return FILE_SHARE_READ;
    case 3:  // deny read
      return FILE_SHARE_WRITE;
    default:  // compatibility, deny none
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
}

// A record moves with one host call at the handle's position. A pending
// Ctrl-Break has its chance to end the run before it. Fewer bytes than the
// record is `shortResult`. A planned fault stands in for the host: its
// error, or the call made for the first bytes only.
template <typename HostCall>
int Transfer(DosHandle handle, DosService service, std::size_t size, int shortResult,
             std::size_t& transferred, HostCall call) {
  transferred = 0;
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return kInvalidHandle;
  std::size_t asked = std::min<std::size_t>(size, std::numeric_limits<DWORD>::max());
  if (FaultDue(service, file->planned, handle)) {
    if (Machine.faults.cutAfter < 0) return DosErrorFromHost(Machine.faults.hostError);
    asked = std::min(asked, static_cast<std::size_t>(Machine.faults.cutAfter));
  }
  DosBreakCheck();
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(file->offset);
  at.OffsetHigh = static_cast<DWORD>(file->offset >> 32);
  DWORD moved = 0;
  if (!call(*file, static_cast<DWORD>(asked), moved, file->positioned ? &at : nullptr)) {
    const DWORD error = ::GetLastError();
    // Reading at or past the end moves nothing; it is not a failure.
    if (error != ERROR_HANDLE_EOF) return TransferError(error);
    moved = 0;
  }
  if (file->positioned) file->offset += moved;
  transferred = moved;
  return transferred < size ? shortResult : kNoError;
}

}  // namespace

int DosErrorFromHost(int error) {
  return DosErrorFromWindowsError(static_cast<std::uint32_t>(error));
}

int DosOpen(std::string_view path, std::uint8_t openMode, DosHandle& handle) {
  handle = -1;
  OpenRequest request;
  const int result = CheckOpen(path, openMode, request);
  if (result != kNoError) return result;
  static constexpr std::array<DWORD, 3> kAccessFlags = {GENERIC_READ, GENERIC_WRITE,
                                                        GENERIC_READ | GENERIC_WRITE};
  int slot = kFirstHandle;
  while (slot < kHandleLimit &&
         openFiles[static_cast<std::size_t>(slot)].host != INVALID_HANDLE_VALUE)
    ++slot;
  if (slot == kHandleLimit) return kTooManyOpenFiles;

  DosBreakCheck();
  const HANDLE opened =
      ::CreateFileA(request.hostPath.c_str(), kAccessFlags[request.access], ShareFlags(openMode),
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return DosErrorFromHost(static_cast<int>(::GetLastError()));
  // Only disk files and character devices are DOS files; a pipe would make
  // the first read wait for a partner that may never come.
  const DWORD type = ::GetFileType(opened);
  if (type != FILE_TYPE_DISK && type != FILE_TYPE_CHAR) {
    ::CloseHandle(opened);
    return kAccessDenied;
  }
  openFiles[static_cast<std::size_t>(slot)] = {opened, request.planned, 0, type == FILE_TYPE_DISK};
  handle = slot;
  return 0;
}

int DosRead(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& transferred) {
  return Transfer(handle, DosService::kRead, buffer.size(), kShortRead, transferred,
                  [&](OpenFile& file, DWORD size, DWORD& moved, OVERLAPPED* at) {
                    return ::ReadFile(file.host, buffer.data(), size, &moved, at) != 0;
                  });
}

int DosWrite(DosHandle handle, std::span<const std::uint8_t> buffer, std::size_t& transferred) {
  return Transfer(handle, DosService::kWrite, buffer.size(), kShortWrite, transferred,
                  [&](OpenFile& file, DWORD size, DWORD& moved, OVERLAPPED* at) {
                    return ::WriteFile(file.host, buffer.data(), size, &moved, at) != 0;
                  });
}

int DosSeek(DosHandle handle, std::uint32_t offset) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return kInvalidHandle;
  if (!file->positioned) return kSeekError;  // a device has no place to go to
  file->offset = offset;
  return 0;
}

int DosFileSize(DosHandle handle, std::uint32_t& size) {
  size = 0;
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return kInvalidHandle;
  LARGE_INTEGER bytes{};
  if (::GetFileSizeEx(file->host, &bytes) == 0) {
    return DosErrorFromHost(static_cast<int>(::GetLastError()));
  }
  if (static_cast<std::uint64_t>(bytes.QuadPart) > std::numeric_limits<std::uint32_t>::max()) {
    return kInvalidData;
  }
  size = static_cast<std::uint32_t>(bytes.QuadPart);
  return 0;
}

int DosCommit(DosHandle handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return kInvalidHandle;
  if (FaultDue(DosService::kCommit, file->planned, handle) && Machine.faults.hostError != 0) {
    return DosErrorFromHost(Machine.faults.hostError);
  }
  // A device has nothing to make durable.
  if (!file->positioned) return 0;
  DosBreakCheck();
  return ::FlushFileBuffers(file->host) != 0 ? 0
                                             : DosErrorFromHost(static_cast<int>(::GetLastError()));
}

int DosClose(DosHandle handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return kInvalidHandle;
  const bool planned = file->planned;
  const bool closed = ::CloseHandle(file->host) != 0;
  const DWORD error = ::GetLastError();
  *file = OpenFile{};
  if (FaultDue(DosService::kClose, planned, handle)) {
    return DosErrorFromHost(Machine.faults.hostError);
  }
  return closed ? 0 : DosErrorFromHost(static_cast<int>(error));
}

}  // namespace qwk

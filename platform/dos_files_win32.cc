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

namespace qwk {
namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which mingw's headers do not name.
constexpr DWORD kDiskQuotaExceeded = 1295;

struct HostErrorRow {
  DWORD error;
  int code;
};

// The one translation of Windows errors into DOS result codes. Windows kept
// DOS's own numbers for the errors DOS had, so most rows are the same number
// on both sides; the device errors 19-31 are DOS's critical errors, 150 on.
// What is not listed is a general failure, since nothing here can say more.
// The same four services as on POSIX narrow the answer afterwards
// (TransferError below; ResolveHostPath, DosChangeDirectory and
// DosMakeDirectory in drives.cc).
constexpr HostErrorRow kHostErrorTable[] = {
    {ERROR_FILE_NOT_FOUND, kFileNotFound},           // 2
    {ERROR_PATH_NOT_FOUND, kPathNotFound},           // 3
    {ERROR_TOO_MANY_OPEN_FILES, kTooManyOpenFiles},  // 4
    {ERROR_ACCESS_DENIED, kAccessDenied},            // 5
    {ERROR_INVALID_HANDLE, kInvalidHandle},          // 6
    {ERROR_NOT_ENOUGH_MEMORY, kInsufficientMemory},  // 8
    {ERROR_INVALID_ACCESS, kInvalidAccess},          // 12
    {ERROR_INVALID_DATA, kInvalidData},              // 13
    {ERROR_OUTOFMEMORY, kInsufficientMemory},        // 14
    {ERROR_INVALID_DRIVE, kInvalidDrive},            // 15
    {ERROR_WRITE_PROTECT, kWriteProtected},          // 19: 150
    {ERROR_BAD_UNIT, kUnknownUnit},                  // 20: 151
    {ERROR_NOT_READY, kDriveNotReady},               // 21: 152
    {ERROR_BAD_COMMAND, kUnknownCommand},            // 22: 153
    {ERROR_CRC, kDataError},                         // 23: 154
    {ERROR_BAD_LENGTH, kBadRequestLength},           // 24: 155
    {ERROR_SEEK, kSeekError},                        // 25: 156
    {ERROR_NOT_DOS_DISK, kUnknownMedia},             // 26: 157
    {ERROR_SECTOR_NOT_FOUND, kSectorNotFound},       // 27: 158
    {ERROR_OUT_OF_PAPER, kOutOfPaper},               // 28: 159
    {ERROR_WRITE_FAULT, kWriteFault},                // 29: 160
    {ERROR_READ_FAULT, kReadFault},                  // 30: 161
    {ERROR_GEN_FAILURE, kGeneralFailure},            // 31: 162
    {ERROR_SHARING_VIOLATION, kSharingViolation},    // 32: another program's share mode denies it
    {ERROR_LOCK_VIOLATION, kLockViolation},          // 33: a locked region
    {ERROR_HANDLE_EOF, kShortRead},                  // 38: read past the end
    {ERROR_HANDLE_DISK_FULL, kShortWrite},           // 39: disk full
    {ERROR_NOT_SUPPORTED, kNetworkRequestNotSupported},  // 50
    {ERROR_BAD_NETPATH, kPathNotFound},                  // 53: no such server
    {ERROR_DEV_NOT_EXIST, kDriveNotReady},               // 55: a network drive gone
    {ERROR_NETNAME_DELETED, kDriveNotReady},             // 64: the share went away
    {ERROR_BAD_NET_NAME, kPathNotFound},                 // 67: no such share
    {ERROR_FILE_EXISTS, kAccessDenied},                  // 80: making a name that is there
    {ERROR_DISK_FULL, kShortWrite},                      // 112: disk full
    {ERROR_INVALID_NAME, kPathNotFound},                 // 123: a name Windows cannot hold
    {ERROR_NEGATIVE_SEEK, kSeekError},                   // 131
    {ERROR_ALREADY_EXISTS, kAccessDenied},               // 183: making a name that is there
    {ERROR_FILENAME_EXCED_RANGE, kPathNotFound},         // 206: DOS cannot name it either
    {ERROR_DIRECTORY, kPathNotFound},                    // 267: a file where a directory must be
    {ERROR_IO_DEVICE, kGeneralFailure},                  // 1117
    {kDiskQuotaExceeded, kShortWrite},                   // 1295: disk full for this user
    {ERROR_CANT_ACCESS_FILE, kAccessDenied},             // 1920
};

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
  for (const HostErrorRow& row : kHostErrorTable) {
    if (row.error == static_cast<DWORD>(error)) return row.code;
  }
  return kGeneralFailure;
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

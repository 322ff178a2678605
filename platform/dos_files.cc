#include "platform/dos_files.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <limits>
#include <string>

#include "base/large_buffer.h"
#include "platform/dos_errors.h"
#include "platform/dos_machine.h"
#include "platform/drives.h"
#include "platform/host_entry.h"
#include "platform/open_checks.h"

namespace qwk {
namespace {

struct ErrnoRow {
  int error;
  int code;
};

// The one translation of host errors into DOS result codes. What is not
// listed is a general failure, since nothing here can say more. Four
// services narrow its answer afterwards to what DOS itself would give:
// TransferError below (reading a write-only handle), and ResolveHostPath,
// DosChangeDirectory and DosMakeDirectory in drives.cc.
constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, kFileNotFound},       {ENOTDIR, kPathNotFound},  // a directory on the way is missing
    {ENAMETOOLONG, kPathNotFound},                            // DOS cannot name it either
    {ELOOP, kPathNotFound},                                   // links that never end in a file
    {EMFILE, kTooManyOpenFiles},   {ENFILE, kTooManyOpenFiles},  // system-wide
    {EACCES, kAccessDenied},       {EPERM, kAccessDenied},
    {EISDIR, kAccessDenied},  // a directory opened as a file
    {EEXIST, kAccessDenied},  // making a name that is there
    {EBADF, kInvalidHandle},       {ENOMEM, kInsufficientMemory},
    {EOVERFLOW, kInvalidData},                                // a size that 32 bits cannot hold
    {ETXTBSY, kSharingViolation},                             // a running program's file
    {EBUSY, kSharingViolation},    {EAGAIN, kLockViolation},  // a mandatory lock is held
    {ENOSPC, kShortWrite},                                    // disk full
    {EDQUOT, kShortWrite},                                    // disk full for this user
    {EFBIG, kShortWrite},  // disk full: the file may grow no further
    {EROFS, kWriteProtected},      {ENXIO, kDriveNotReady},
    {ENODEV, kDriveNotReady},      {ESPIPE, kSeekError},
    {EIO, kGeneralFailure},
};

// Handles are host descriptors, but only those this layer opened count as
// DOS handles, so a stale or foreign number never reaches the console's or
// the standard files. DOS itself has at most 255 handles.
constexpr int kHandleLimit = 256;
std::bitset<kHandleLimit> openHandles;

// The file position of each handle is kept here rather than in the host, so
// a seek costs no host call and a record moves with one call at its place.
// A handle on a device that cannot seek keeps the host's own position, and
// its seek fails as the host's does.
struct HandlePosition {
  bool kept = false;
  off_t offset = 0;
};
QWK_LARGE_BUFFER std::array<HandlePosition, kHandleLimit> positions;
// Handles opened on the file that the fault plan names.
std::bitset<kHandleLimit> plannedHandles;
// Handles on a character device, whose read or write may wait for ever (a
// terminal nobody types at).
std::bitset<kHandleLimit> deviceHandles;

// How long a device is waited for before a pending break is looked at again.
constexpr int kBreakSliceMs = 50;

// Waits until the device can move bytes, in slices, looking for a pending
// break between them: a break that came just before the wait began would
// otherwise not be seen until the device moved. Ready, failed or hung up,
// the host call itself then tells which.
void WaitForDevice(DosHandle handle, short events) {
  for (;;) {
    DosBreakCheck();
    pollfd watched{handle, events, 0};
    const int ready = ::poll(&watched, 1, kBreakSliceMs);
    if (ready > 0 || (ready < 0 && errno != EINTR)) return;
  }
}

// A handle's bit in one of the sets above. Every look comes after the
// bounds test of IsOpenHandle, so it takes no range check of its
// own (two a record), and reads the bit through the set as constant, which
// makes no reference object.
bool HandleBit(const std::bitset<kHandleLimit>& bits, DosHandle handle) {
  return bits[static_cast<std::size_t>(handle)];
}

bool IsOpenHandle(DosHandle handle) {
  return handle >= 0 && handle < kHandleLimit && HandleBit(openHandles, handle);
}

// Only regular files and character devices are DOS files. A FIFO or a socket
// would make the open or the first read wait for a partner that may never
// come, so it is refused as access denied.
bool IsDosFile(mode_t mode) {
  return S_ISREG(mode) || S_ISCHR(mode);
}

// Reading a write-only handle, or writing a read-only one, is refused as
// access denied on DOS; the host calls that a bad descriptor, which the
// errno table (kErrnoTable) takes for an invalid handle.
int TransferError(int error) {
  return error == EBADF ? kAccessDenied : DosErrorFromHost(error);
}

// The signal of the fault plan, as if it had come while the host call was
// under way.
void RaisePlannedSignal() {
  if (Machine.faults.signal != 0) ::raise(Machine.faults.signal);
}

// A record moves with one host call, made again only when a signal came
// before any byte moved (the console's handlers do not restart calls); on a
// device the layer first waits for it to be ready. A pending Ctrl-Break has
// its chance to end the run before the call, before each new try and while
// a device is waited for, so no call starts or goes on waiting after one.
// Fewer bytes than the record is `shortResult`. A planned fault stands in
// for the host: its error, or the call made for the first bytes only.
template <typename HostCall>
int Transfer(DosHandle handle, DosService service, short events, std::size_t size, int shortResult,
             std::size_t& transferred, HostCall call) {
  transferred = 0;
  if (!IsOpenHandle(handle)) return kInvalidHandle;
  std::size_t asked = size;
  const bool due = FaultDue(service, HandleBit(plannedHandles, handle), handle);
  if (due && Machine.faults.cutAfter < 0 && Machine.faults.hostError != 0) {
    RaisePlannedSignal();
    return TransferError(Machine.faults.hostError);
  }
  if (due && Machine.faults.cutAfter >= 0) {
    asked = std::min(size, static_cast<std::size_t>(Machine.faults.cutAfter));
  }
  ssize_t count = 0;
  for (;;) {
    if (HandleBit(deviceHandles, handle)) WaitForDevice(handle, events);
    DosBreakCheck();
    count = call(asked);
    if (count >= 0 || errno != EINTR) break;
  }
  const int error = errno;
  if (due) RaisePlannedSignal();
  if (count < 0) return TransferError(error);
  transferred = static_cast<std::size_t>(count);
  return transferred < size ? shortResult : kNoError;
}

// One host call at the handle's position, which then moves on by the bytes
// that moved, as the host's own position does.
template <typename Pointer>
ssize_t AtPosition(DosHandle handle, Pointer data, std::size_t size,
                   ssize_t (*sequential)(int, Pointer, std::size_t),
                   ssize_t (*positional)(int, Pointer, std::size_t, off_t)) {
  HandlePosition& position = positions[static_cast<std::size_t>(handle)];
  if (!position.kept) return sequential(handle, data, size);
  const ssize_t count = positional(handle, data, size, position.offset);
  if (count > 0) position.offset += count;
  return count;
}

}  // namespace

int DosErrorFromHost(int error) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.error == error) return row.code;
  }
  return kGeneralFailure;
}

int DosOpen(std::string_view path, std::uint8_t openMode, DosHandle& handle) {
  handle = -1;
  OpenRequest request;
  int result = CheckOpen(path, openMode, request);
  if (result != kNoError) return result;
  const std::string& host = request.hostPath;
  const bool planned = request.planned;
  static constexpr std::array<int, 3> kAccessFlags = {O_RDONLY, O_WRONLY, O_RDWR};
  // Non-blocking, so that neither a FIFO nor a device can hold the open up;
  // the handle blocks again once it is known to be a file.
  const int flags = kAccessFlags[request.access] | O_CLOEXEC | O_NOCTTY;
  int fd = -1;
  for (;;) {
    DosBreakCheck();
    fd = ::open(host.c_str(), flags | O_NONBLOCK);
    if (fd >= 0 || errno != EINTR) break;
  }
  if (request.signalDue) {
    const int error = errno;
    RaisePlannedSignal();
    errno = error;
  }
  if (fd < 0) {
    const int error = errno;
    // A FIFO with no reader, or a socket, is refused by the host itself.
    struct stat named;
    if (error == ENXIO && ::stat(host.c_str(), &named) == 0 && !IsDosFile(named.st_mode))
      return kAccessDenied;
    return DosErrorFromHost(error);
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    result = DosErrorFromHost(errno);
  } else if (!IsDosFile(info.st_mode)) {
    result = kAccessDenied;
  } else if (fd >= kHandleLimit) {
    result = kTooManyOpenFiles;
  } else if (::fcntl(fd, F_SETFL, flags) != 0) {
    result = DosErrorFromHost(errno);
  }
  if (result != 0) {
    ::close(fd);
    return result;
  }
  openHandles.set(static_cast<std::size_t>(fd));
  plannedHandles.set(static_cast<std::size_t>(fd), planned);
  deviceHandles.set(static_cast<std::size_t>(fd), S_ISCHR(info.st_mode));
  positions[static_cast<std::size_t>(fd)] = {::lseek(fd, 0, SEEK_CUR) == 0, 0};
  handle = fd;
  return 0;
}

int DosRead(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& transferred) {
  return Transfer(handle, DosService::kRead, POLLIN, buffer.size(), kShortRead, transferred,
                  [&](std::size_t size) {
                    return AtPosition<void*>(handle, buffer.data(), size, ::read, ::pread);
                  });
}

int DosWrite(DosHandle handle, std::span<const std::uint8_t> buffer, std::size_t& transferred) {
  return Transfer(handle, DosService::kWrite, POLLOUT, buffer.size(), kShortWrite, transferred,
                  [&](std::size_t size) {
                    return AtPosition<const void*>(handle, buffer.data(), size, ::write, ::pwrite);
                  });
}

int DosSeek(DosHandle handle, std::uint32_t offset) {
  if (!IsOpenHandle(handle)) return kInvalidHandle;
  HandlePosition& position = positions[static_cast<std::size_t>(handle)];
  if (position.kept) {
    position.offset = static_cast<off_t>(offset);
    return 0;
  }
  if (::lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0) return DosErrorFromHost(errno);
  return 0;
}

int DosFileSize(DosHandle handle, std::uint32_t& size) {
  size = 0;
  if (!IsOpenHandle(handle)) return kInvalidHandle;
  struct stat info;
  if (::fstat(handle, &info) != 0) return DosErrorFromHost(errno);
  if (info.st_size > static_cast<off_t>(std::numeric_limits<std::uint32_t>::max())) {
    return DosErrorFromHost(EOVERFLOW);
  }
  size = static_cast<std::uint32_t>(info.st_size);
  return 0;
}

int DosCommit(DosHandle handle) {
  if (!IsOpenHandle(handle)) return kInvalidHandle;
  const bool planned = HandleBit(plannedHandles, handle);
  if (FaultDue(DosService::kCommit, planned, handle)) {
    RaisePlannedSignal();
    if (Machine.faults.hostError != 0) return DosErrorFromHost(Machine.faults.hostError);
  }
  // A device has nothing to make durable; a terminal refuses the call.
  if (HandleBit(deviceHandles, handle)) return 0;
  for (;;) {
    DosBreakCheck();
    if (::fsync(handle) == 0) return 0;
    if (errno != EINTR) return DosErrorFromHost(errno);
  }
}

int DosClose(DosHandle handle) {
  if (!IsOpenHandle(handle)) return kInvalidHandle;
  openHandles.reset(static_cast<std::size_t>(handle));
  const bool planned = HandleBit(plannedHandles, handle);
  plannedHandles.reset(static_cast<std::size_t>(handle));
  deviceHandles.reset(static_cast<std::size_t>(handle));
  // The descriptor is gone after close whatever it reports, a planned
  // failure included; an interrupted close must not be repeated, since the
  // number may be someone else's now.
  const bool closed = ::close(handle) == 0 || errno == EINTR;
  const int error = errno;
  if (FaultDue(DosService::kClose, planned, handle)) {
    return DosErrorFromHost(Machine.faults.hostError);
  }
  return closed ? 0 : DosErrorFromHost(error);
}

}  // namespace qwk

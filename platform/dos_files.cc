#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bitset>
#include <cerrno>
#include <limits>
#include <string>

#include "platform/drives.h"
#include "platform/host_entry.h"

namespace qwk {
namespace {

struct ErrnoRow {
  int error;
  int code;
};

// The one translation of host errors into DOS result codes. What is not
// listed is a general failure (162), since nothing here can say more.
constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, 2},        // file not found
    {ENOTDIR, 3},       // path not found: a directory on the way is missing
    {ENAMETOOLONG, 3},  // path not found: DOS cannot name it either
    {ELOOP, 3},         // path not found: links that never end in a file
    {EMFILE, 4},        // too many open files
    {ENFILE, 4},        // too many open files, system-wide
    {EACCES, 5},        // access denied
    {EPERM, 5},         // access denied
    {EISDIR, 5},        // access denied: a directory opened as a file
    {EEXIST, 5},        // access denied: making a name that is there
    {EBADF, 6},         // invalid handle
    {ENOMEM, 8},        // insufficient memory
    {EOVERFLOW, 13},    // invalid data: a size that 32 bits cannot hold
    {ETXTBSY, 32},      // sharing violation: a running program's file
    {EBUSY, 32},        // sharing violation
    {EAGAIN, 33},       // lock violation: a mandatory lock is held
    {ENOSPC, 101},      // disk full
    {EDQUOT, 101},      // disk full for this user
    {EFBIG, 101},       // disk full: the file may grow no further
    {EROFS, 150},       // critical error 0: write-protected disk
    {ENXIO, 152},       // critical error 2: drive not ready
    {ENODEV, 152},      // critical error 2: drive not ready
    {ESPIPE, 156},      // critical error 6: seek error
    {EIO, 162},         // critical error 12: general failure
};
constexpr int kGeneralFailure = 162;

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
std::array<HandlePosition, kHandleLimit> positions;

bool IsOpenHandle(DosHandle handle) {
  return handle >= 0 && handle < kHandleLimit && openHandles.test(static_cast<std::size_t>(handle));
}

// Reading a write-only handle, or writing a read-only one, is refused as
// access denied on DOS; the host calls that a bad descriptor.
int TransferError(int error) {
  return error == EBADF ? 5 : DosErrorFromErrno(error);
}

// A record moves with one host call, made again only when a signal came
// before any byte moved (the console's handlers do not restart calls).
// Fewer bytes than the record is `shortResult`.
template <typename HostCall>
int Transfer(DosHandle handle, std::size_t size, int shortResult, std::size_t& transferred,
             HostCall call) {
  transferred = 0;
  if (!IsOpenHandle(handle)) return 6;
  ssize_t count = 0;
  do {
    count = call();
  } while (count < 0 && errno == EINTR);
  if (count < 0) return TransferError(errno);
  transferred = static_cast<std::size_t>(count);
  return transferred < size ? shortResult : 0;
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

int DosErrorFromErrno(int error) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.error == error) return row.code;
  }
  return kGeneralFailure;
}

int DosOpen(std::string_view path, std::uint8_t openMode, DosHandle& handle) {
  handle = -1;
  static constexpr std::array<int, 3> kAccessFlags = {O_RDONLY, O_WRONLY, O_RDWR};
  const unsigned access = openMode & 0x07u;
  if (access >= kAccessFlags.size()) return 12;

  std::string host;
  int result = ResolveHostPath(path, host);
  if (result != 0) return result;
  std::uint16_t attributes = 0;
  result = HostAttributes(host, attributes);
  if (result != 0) return result;
  if ((attributes & kAttrDirectory) != 0) return 5;
  if (access != 0 && (attributes & kAttrReadOnly) != 0) return 5;

  int fd = -1;
  do {
    fd = ::open(host.c_str(), kAccessFlags[access] | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return DosErrorFromErrno(errno);
  if (fd >= kHandleLimit) {
    ::close(fd);
    return 4;
  }
  openHandles.set(static_cast<std::size_t>(fd));
  positions[static_cast<std::size_t>(fd)] = {::lseek(fd, 0, SEEK_CUR) == 0, 0};
  handle = fd;
  return 0;
}

int DosRead(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& transferred) {
  return Transfer(handle, buffer.size(), 100, transferred, [&] {
    return AtPosition<void*>(handle, buffer.data(), buffer.size(), ::read, ::pread);
  });
}

int DosWrite(DosHandle handle, std::span<const std::uint8_t> buffer, std::size_t& transferred) {
  return Transfer(handle, buffer.size(), 101, transferred, [&] {
    return AtPosition<const void*>(handle, buffer.data(), buffer.size(), ::write, ::pwrite);
  });
}

int DosSeek(DosHandle handle, std::uint32_t offset) {
  if (!IsOpenHandle(handle)) return 6;
  HandlePosition& position = positions[static_cast<std::size_t>(handle)];
  if (position.kept) {
    position.offset = static_cast<off_t>(offset);
    return 0;
  }
  if (::lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0) return DosErrorFromErrno(errno);
  return 0;
}

int DosFileSize(DosHandle handle, std::uint32_t& size) {
  size = 0;
  if (!IsOpenHandle(handle)) return 6;
  struct stat info;
  if (::fstat(handle, &info) != 0) return DosErrorFromErrno(errno);
  if (info.st_size > static_cast<off_t>(std::numeric_limits<std::uint32_t>::max())) {
    return DosErrorFromErrno(EOVERFLOW);
  }
  size = static_cast<std::uint32_t>(info.st_size);
  return 0;
}

int DosClose(DosHandle handle) {
  if (!IsOpenHandle(handle)) return 6;
  openHandles.reset(static_cast<std::size_t>(handle));
  // The descriptor is gone after close whatever it reports; an interrupted
  // close must not be repeated, since the number may be someone else's now.
  if (::close(handle) != 0 && errno != EINTR) return DosErrorFromErrno(errno);
  return 0;
}

}  // namespace qwk

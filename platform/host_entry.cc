#include "platform/host_entry.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/drives.h"
#include "platform/host_names.h"

namespace qwk {

int FindHostEntry(const std::string& directory, std::string_view dosName, std::string& found) {
  const std::string exact = HostNameOfDos(dosName);
  struct stat info;
  if (::lstat(HostJoin(directory, exact).c_str(), &info) == 0) {
    found = exact;
    return kNoError;
  }
  if (errno != ENOENT) return DosErrorFromHost(errno);

  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return DosErrorFromHost(errno);
  bool matched = false;
  int failure = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) {
      failure = errno;
      break;
    }
    const std::string_view candidate(entry->d_name);
    if (candidate == "." || candidate == "..") continue;
    // Several names that differ only in case: the first in byte order, so the
    // same DOS name always leads to the same host file.
    // A name with no code-page-437 form cannot be named from DOS at all.
    std::string candidateDosName;
    if (DosNameOfHost(candidate, candidateDosName) && SameDosName(candidateDosName, dosName) &&
        (!matched || candidate < std::string_view(found))) {
      found.assign(candidate);
      matched = true;
    }
  }
  ::closedir(listing);
  if (failure != 0) return DosErrorFromHost(failure);
  return matched ? kNoError : kFileNotFound;
}

bool IsHostDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

HostEntryFacts InspectHostEntry(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return {};
  if (S_ISDIR(info.st_mode)) return {HostEntryType::kDirectory, 0};
  if (S_ISFIFO(info.st_mode)) return {HostEntryType::kFifo, 0};
  if (S_ISSOCK(info.st_mode)) return {HostEntryType::kSocket, 0};
  if (S_ISREG(info.st_mode))
    return {HostEntryType::kFile, static_cast<std::uint64_t>(info.st_size)};
  return {HostEntryType::kDevice, 0};
}

int HostAttributes(const std::string& path, std::uint16_t& attributes) {
  attributes = 0;
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return DosErrorFromHost(errno);
  if (S_ISDIR(info.st_mode)) {
    attributes = kAttrDirectory;
    return 0;
  }
  // The superuser passes every access check, so the mode bits decide first:
  // a file nobody may write is read-only for everyone, as on DOS. A file on a
  // read-only file system is not marked read-only; writing it fails as a
  // write-protected disk does.
  const bool noWriteBit = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  if (noWriteBit ||
      (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != EROFS)) {
    attributes = kAttrReadOnly;
  }
  return 0;
}

int MakeHostDirectory(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0 ? 0 : DosErrorFromHost(errno);
}

bool CanonicalHostDirectory(const std::string& path, std::string& canonical) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return false;
  canonical = resolved;
  std::free(resolved);
  return IsHostDirectory(canonical);
}

bool HostWorkingDirectory(std::string& path, std::string& reason) {
  // A buffer of the longest path only when a short one is too small: every
  // start reads the directory, and each page of stack it touches costs it a
  // page fault.
  std::array<char, 256> buffer;
  if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
    path = buffer.data();
    return true;
  }
  if (errno == ERANGE) {
    std::string longer(PATH_MAX, '\0');
    if (::getcwd(longer.data(), longer.size()) != nullptr) {
      path = longer.c_str();
      return true;
    }
  }
  reason = std::strerror(errno);
  return false;
}

bool ReadHostFileStart(const std::string& path, std::size_t count, std::string& bytes) {
  bytes.clear();
  // Non-blocking, so that a FIFO in the file's place never holds the start-up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<std::uint64_t>(info.st_size) >= count;
  if (read) {
    bytes.resize(count);
    std::size_t done = 0;
    while (done < count) {
      const ssize_t got = ::pread(fd, bytes.data() + done, count - done, static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    read = done == count;
  }
  ::close(fd);
  if (!read) bytes.clear();
  return read;
}

bool SameHostEntry(const std::string& first, const std::string& second) {
  struct stat one;
  struct stat two;
  return ::stat(first.c_str(), &one) == 0 && ::stat(second.c_str(), &two) == 0 &&
         one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

int WriteHostFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return errno;
  int error = 0;
  while (!bytes.empty() && error == 0) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno != EINTR) error = errno;
    } else {
      bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
  }
  // A lost write shows at the close on some file systems.
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

}  // namespace qwk

// The file system of a Windows host one entry at a time: the twin of
// host_entry.cc. Paths are UTF-8 (the programs' manifest makes it the
// process's code page).

#include <windows.h>

#include <string>

#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/drives.h"
#include "platform/host_entry.h"
#include "platform/host_names.h"

namespace qwk {
namespace {

int LastDosError() {
  return DosErrorFromHost(static_cast<int>(::GetLastError()));
}

// A handle on an existing entry for asking about it, a directory included,
// that keeps nobody from anything.
HANDLE OpenToAsk(const std::string& path) {
  return ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The path as Windows holds it, every link resolved, in its plain form:
// "\\?\C:\BBS" is "C:\BBS" and "\\?\UNC\srv\bbs" is "\\srv\bbs".
bool FinalPath(const std::string& path, std::string& final) {
  const HANDLE entry = OpenToAsk(path);
  if (entry == INVALID_HANDLE_VALUE) return false;
  std::string buffer(MAX_PATH, '\0');
  DWORD length = 0;
  for (;;) {
    length = ::GetFinalPathNameByHandleA(entry, buffer.data(), static_cast<DWORD>(buffer.size()),
                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length < buffer.size()) break;
    buffer.resize(length + 1);
  }
  ::CloseHandle(entry);
  if (length == 0) return false;
  buffer.resize(length);
  constexpr std::string_view kUnc = "\\\\?\\UNC\\";
  constexpr std::string_view kLocal = "\\\\?\\";
  if (buffer.starts_with(kUnc)) {
    final = "\\\\" + buffer.substr(kUnc.size());
  } else if (buffer.starts_with(kLocal)) {
    final = buffer.substr(kLocal.size());
  } else {
    final = buffer;
  }
  // A root keeps its separator, every other directory goes without.
  while (!IsHostRoot(final) && !final.empty() && IsHostSeparator(final.back())) final.pop_back();
  return true;
}

}  // namespace

int FindHostEntry(const std::string& directory, std::string_view dosName, std::string& found) {
  // Windows would find the name in any letter case itself, and also by its
  // short 8.3 alias; listing the directory keeps to the host's own names,
  // compared through the DOS table as on every host. The exact spelling
  // wins, else the first match in byte order.
  const std::string exact = HostNameOfDos(dosName);
  WIN32_FIND_DATAA entry;
  const HANDLE listing = ::FindFirstFileExA(HostJoin(directory, "*").c_str(), FindExInfoBasic,
                                            &entry, FindExSearchNameMatch, nullptr, 0);
  if (listing == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? kFileNotFound
                                         : DosErrorFromHost(static_cast<int>(error));
  }
  bool matched = false;
  bool matchedExactly = false;
  do {
    const std::string_view candidate(entry.cFileName);
    if (candidate == "." || candidate == "..") continue;
    if (candidate == exact) {
      found = exact;
      matchedExactly = true;
      break;
    }
    std::string candidateDosName;
    if (DosNameOfHost(candidate, candidateDosName) && SameDosName(candidateDosName, dosName) &&
        (!matched || candidate < std::string_view(found))) {
      found.assign(candidate);
      matched = true;
    }
  } while (::FindNextFileA(listing, &entry) != 0);
  const DWORD ended = ::GetLastError();
  ::FindClose(listing);
  if (!matchedExactly && ended != ERROR_NO_MORE_FILES)
    return DosErrorFromHost(static_cast<int>(ended));
  return matched || matchedExactly ? kNoError : kFileNotFound;
}

bool IsHostDirectory(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

HostEntryFacts InspectHostEntry(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) == 0) return {};
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {HostEntryType::kDirectory, 0};
  }
  // A device name (NUL, CON) is no file of the disk.
  const HANDLE entry = OpenToAsk(path);
  const DWORD type = entry == INVALID_HANDLE_VALUE ? FILE_TYPE_DISK : ::GetFileType(entry);
  if (entry != INVALID_HANDLE_VALUE) ::CloseHandle(entry);
  if (type == FILE_TYPE_CHAR) return {HostEntryType::kDevice, 0};
  if (type == FILE_TYPE_PIPE) return {HostEntryType::kFifo, 0};
  return {HostEntryType::kFile,
          (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow};
}

int HostAttributes(const std::string& path, std::uint16_t& attributes) {
  attributes = 0;
  const DWORD host = ::GetFileAttributesA(path.c_str());
  if (host == INVALID_FILE_ATTRIBUTES) return LastDosError();
  if ((host & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    attributes = kAttrDirectory;
    return 0;
  }
  // Windows keeps DOS's own read-only attribute.
  if ((host & FILE_ATTRIBUTE_READONLY) != 0) attributes = kAttrReadOnly;
  return 0;
}

int MakeHostDirectory(const std::string& path) {
  return ::CreateDirectoryA(path.c_str(), nullptr) != 0 ? 0 : LastDosError();
}

bool CanonicalHostDirectory(const std::string& path, std::string& canonical) {
  return IsHostDirectory(path) && FinalPath(path, canonical) && IsHostDirectory(canonical);
}

bool HostWorkingDirectory(std::string& path, std::string& reason) {
  const DWORD length = ::GetCurrentDirectoryA(0, nullptr);
  std::string current(length, '\0');
  if (length == 0 || ::GetCurrentDirectoryA(length, current.data()) + 1 != length) {
    reason = "error " + std::to_string(::GetLastError());
    return false;
  }
  current.resize(length - 1);
  // In the file system's own letter case, as the drive roots are, so the
  // two compare as the host compares them.
  if (!FinalPath(current, path)) path = current;
  return true;
}

bool ReadHostFileStart(const std::string& path, std::size_t count, std::string& bytes) {
  bytes.clear();
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool read = ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileSizeEx(file, &size) != 0 &&
              static_cast<std::uint64_t>(size.QuadPart) >= count;
  if (read) {
    bytes.resize(count);
    std::size_t done = 0;
    while (done < count) {
      DWORD got = 0;
      if (::ReadFile(file, bytes.data() + done, static_cast<DWORD>(count - done), &got, nullptr) ==
              0 ||
          got == 0) {
        break;
      }
      done += got;
    }
    read = done == count;
  }
  ::CloseHandle(file);
  if (!read) bytes.clear();
  return read;
}

int WriteHostFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
  int error = 0;
  while (!bytes.empty() && error == 0) {
    DWORD written = 0;
    if (::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) == 0) {
      error = static_cast<int>(::GetLastError());
    } else {
      bytes = bytes.subspan(written);
    }
  }
  if (::CloseHandle(file) == 0 && error == 0) error = static_cast<int>(::GetLastError());
  return error;
}

bool SameHostEntry(const std::string& first, const std::string& second) {
  BY_HANDLE_FILE_INFORMATION one{};
  BY_HANDLE_FILE_INFORMATION two{};
  bool same = false;
  const HANDLE a = OpenToAsk(first);
  const HANDLE b = OpenToAsk(second);
  if (a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE &&
      ::GetFileInformationByHandle(a, &one) != 0 && ::GetFileInformationByHandle(b, &two) != 0) {
    same = one.dwVolumeSerialNumber == two.dwVolumeSerialNumber &&
           one.nFileIndexHigh == two.nFileIndexHigh && one.nFileIndexLow == two.nFileIndexLow;
  }
  if (a != INVALID_HANDLE_VALUE) ::CloseHandle(a);
  if (b != INVALID_HANDLE_VALUE) ::CloseHandle(b);
  return same;
}

}  // namespace qwk

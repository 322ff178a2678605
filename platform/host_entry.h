#pragma once

// The host's file system seen one entry at a time, for the drive services and
// the file handles of this layer. Every answer is 0 or a DOS result code.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/host_path.h"

namespace qwk {

// Looks for a DOS name (code page 437) in a host directory: the exact name
// (its UTF-8 form) first, else the first entry in byte order whose
// code-page-437 form is the same name by the DOS upper-case table. 0 with the
// host's own spelling in `found`, 2 when nothing matches.
int FindHostEntry(const std::string& directory, std::string_view dosName, std::string& found);

bool IsHostDirectory(const std::string& path);

// What a host path names, links followed, for a message that says why a
// file could not be used.
enum class HostEntryType : std::uint8_t { kMissing, kFile, kDirectory, kFifo, kSocket, kDevice };
struct HostEntryFacts {
  HostEntryType type = HostEntryType::kMissing;
  std::uint64_t size = 0;  // of an ordinary file
};
HostEntryFacts InspectHostEntry(const std::string& path);

// The DOS attribute word of an existing host entry: the directory bit for a
// directory, the read-only bit for a file that has no write permission bit at
// all or that this process may not write (the superuser included, as on DOS).
int HostAttributes(const std::string& path, std::uint16_t& attributes);

// mkdir of exactly this host path.
int MakeHostDirectory(const std::string& path);

// The host directory with every link and "." or ".." resolved; false when it
// is not an existing directory.
bool CanonicalHostDirectory(const std::string& path, std::string& canonical);

bool HostWorkingDirectory(std::string& path, std::string& reason);

// The first `count` bytes of an ordinary file, read only. False when it is
// not an ordinary file, cannot be read or is shorter.
bool ReadHostFileStart(const std::string& path, std::size_t count, std::string& bytes);

// Makes an ordinary file of exactly these bytes (emptied first when it is
// there) and closes it. 0, or the host error (errno, or GetLastError on Windows) of the open, a
// write or the close: a file that was not written whole is a failure.
int WriteHostFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Both paths name the same host file (same device and inode).
bool SameHostEntry(const std::string& first, const std::string& second);

}  // namespace qwk

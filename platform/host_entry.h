#pragma once

// The host's file system seen one entry at a time, for the drive services and
// the file handles of this layer. Every answer is 0 or a DOS result code.

#include <cstdint>
#include <string>
#include <string_view>

namespace qwk {

// Joins a host directory and one name ("/" + "X" is "/X").
std::string HostJoin(std::string_view directory, std::string_view name);

// Looks for `name` in a host directory without regard to ASCII letter case:
// the exact name first, else the first case-insensitive match in byte order.
// 0 with the host's own spelling in `found`, 2 when nothing matches.
int FindHostEntry(const std::string& directory, std::string_view name, std::string& found);

bool IsHostDirectory(const std::string& path);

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

// Both paths name the same host file (same device and inode).
bool SameHostEntry(const std::string& first, const std::string& second);

}  // namespace qwk

#pragma once

// DOS drives over host directories. Each drive letter maps onto a host
// directory, its root, through the drive table; the current drive and the
// current directory of every drive are this layer's own state, so the host
// process's working directory is never changed.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/short_string.h"

namespace qwk {

inline constexpr int kDriveCount = 26;  // A to Z; drive numbers count from 0 = A

struct Drive {
  bool present = false;
  std::string hostRoot;    // absolute host directory, no trailing '/' (except "/")
  std::string currentDir;  // DOS form without drive and leading '\': "" root, "BBS\NODE1"
};

struct DriveTable {
  std::array<Drive, kDriveCount> drives{};
  int currentDrive = 2;  // C
};

// The process's drives; tests fill it as they need.
extern DriveTable Drives;

// Parses a table such as "C=/srv/bbs;D=/mnt/shared". On failure `error`
// names the problem in one line and the table is left unspecified.
bool ParseDriveTable(std::string_view text, DriveTable& table, std::string& error);

// Sets the current drive and its directory from a host working directory:
// the drive whose root is the longest prefix, the rest in upper case with
// backslashes. False, with `error`, when the directory lies on no drive.
bool SetStartDirectory(DriveTable& table, std::string_view hostCwd, std::string& error);

// Start-up: QWKCONV_DRIVES (unset or empty: "C=/") and the host's working
// directory into Drives. False with a one-line `error` for a bad table.
bool InitDrives(std::string& error);

// Makes a DOS path absolute and canonical: upper-case drive letter, "\",
// components separated by "\", "." and ".." resolved (never above the root).
// A NUL ends the path, as it does for DOS. Yields a DOS result code:
// 0, 3 (path not found: no such drive, or an empty component name), or 15.
int CanonicalDosPath(std::string_view path, int& drive, std::string& canonical);

// Finds the host path of a DOS path, looking up every component without
// regard to letter case (exact match first, else the first match in byte
// order). When the last component does not exist, hostPath names it as given
// (in the existing parent) and the result is 2; a missing directory on the
// way is 3.
int ResolveHostPath(std::string_view path, std::string& hostPath);

// DOS services.
int DosCurrentDrive();              // 0 = A
bool DosSelectDrive(int drive);     // false when the drive is not in the table
// The current directory of a drive without drive and leading '\' ("" for the
// root); false when the drive is not in the table.
bool DosCurrentDirectory(int drive, Text& directory);
int DosChangeDirectory(std::string_view path);  // 0, or 3
int DosMakeDirectory(std::string_view path);    // 0, 3, or 5 (name exists in any case)

inline constexpr std::uint16_t kAttrReadOnly = 0x01;
inline constexpr std::uint16_t kAttrVolumeLabel = 0x08;
inline constexpr std::uint16_t kAttrDirectory = 0x10;
int DosGetAttributes(std::string_view path, std::uint16_t& attributes);  // 0, 2, 3

}  // namespace qwk

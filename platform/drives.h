#pragma once

// DOS drives over host directories. Each drive letter maps onto a host
// directory, its root, through the drive table; the current drive and the
// current directory of every drive are this layer's own state, so the host
// process's working directory is never changed.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/short_string.h"

namespace qwk {

inline constexpr int kDriveCount = 26;  // A to Z; drive numbers count from 0 = A

struct Drive {
  bool present = false;
  // An absolute host directory, without a trailing separator unless it is a
  // root ("/", "C:\").
  std::string hostRoot;
  std::string currentDir;  // DOS form without drive and leading '\': "" root, "BBS\NODE1"
};

struct DriveTable {
  std::array<Drive, kDriveCount> drives{};
  int currentDrive = 2;  // C
};

// The process's drives, set up at start-up (platform/drive_table.h); tests
// fill it as they need.
extern DriveTable Drives;

constexpr char DriveLetter(int drive) {
  return static_cast<char>('A' + drive);
}

// DOS keeps a current directory in 64 bytes with its closing NUL, and the
// directory utilities rely on "C:\" and the directory fitting in 79
// characters; a longer directory can be neither entered nor made.
inline constexpr std::size_t kMaxCurrentDirectory = 63;

// Makes a DOS path absolute and canonical: upper-case drive letter, "\",
// components separated by "\", "." and ".." resolved (never above the root).
// A NUL ends the path, as it does for DOS. Yields a DOS result code:
// 0, 3 (path not found: no such drive, or an empty component name), or 15
// (invalid drive: no letter before the colon).
//
// The platform's reading of a DOS path, the only one that resolves a path
// for a host call: it keeps the letter case of the components for the host
// lookup and refuses what names nothing. ExpandPath (run/settings.h), the
// dialogue's, takes the same walk over the components (base/dos_path.h) but
// yields upper case, cut at 255 characters and never fails, as the stored
// paths always were; DirectoryExists (util/files.h) and the viewer's
// EnterBoardDirectory (tools/board_info.h) only trim the text and drop its
// trailing backslash before handing it to DOS.
int CanonicalDosPath(std::string_view path, int& drive, std::string& canonical);

// Finds the host path of a DOS path, looking up every component without
// regard to letter case (exact match first, else the first match in byte
// order). When the last component does not exist, hostPath names it as given
// (in the existing parent) and the result is 2; a missing directory on the
// way, or a path that names no drive, is 3; a component that cannot be
// looked up gives its host error through DosErrorFromHost (5 no search
// permission, 4 or 8 out of descriptors or memory, 162 a device failure).
int ResolveHostPath(std::string_view path, std::string& hostPath);

// ResolveHostPath for a canonical directory text on one drive ("BBS\NODE1",
// "" the root), with the same results.
int ResolveDriveComponents(const Drive& drive, std::string_view components, std::string& host);

// DOS services.
int DosCurrentDrive();           // 0 = A
bool DosSelectDrive(int drive);  // false when the drive is not in the table
// The current directory of a drive without drive and leading '\' ("" for the
// root); false when the drive is not in the table.
bool DosCurrentDirectory(int drive, Text& directory);
int DosChangeDirectory(std::string_view path);  // 0, or 3 for every failure
// 0; 3 no such parent directory; 5 the name exists in any letter case, or
// the host refused it; 150-162 a device failure.
int DosMakeDirectory(std::string_view path);

inline constexpr std::uint16_t kAttrReadOnly = 0x01;
inline constexpr std::uint16_t kAttrVolumeLabel = 0x08;
inline constexpr std::uint16_t kAttrDirectory = 0x10;
// 0; 2 or 3 as ResolveHostPath; 5 no search permission on the way; 4, 8,
// 13 or 162 from the host (descriptors, memory, a size, a device failure).
int DosGetAttributes(std::string_view path, std::uint16_t& attributes);

}  // namespace qwk

#pragma once

// Start-up of the drives: the drive table read from QWKCONV_DRIVES, the
// current drive and directory found from the host's working directory, and
// the one-line message that names what is wrong with either. A table found
// rather than given is found above this layer, which answers only where a
// list of DOS components leads from each directory on the way up.

#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"

namespace qwk {

// Parses a table such as "C=/srv/bbs;D=/mnt/shared". On failure `error`
// names the problem in one line and the table is left unspecified. With the
// canonical start directory given, a host directory that names it or one
// above it in its own bytes is taken as it stands, without a look-up.
bool ParseDriveTable(std::string_view text, DriveTable& table, std::string& error,
                     std::string_view canonicalStart = {});

// Sets the current drive and its directory from a host working directory:
// the drive whose root is the longest prefix, the rest in upper case with
// backslashes. False, with `error`, when the directory lies on no drive.
bool SetStartDirectory(DriveTable& table, std::string_view hostCwd, std::string& error);

// The table that QWKCONV_DRIVES gives. False with a one-line `error` for a
// bad one; `given` is false when the variable is unset or empty, and the
// caller finds the table itself.
bool ReadGivenDriveTable(DriveTable& table, bool& given, std::string& error,
                         std::string_view canonicalStart = {});

// Where a list of DOS directory components ("BBS\DATA", "" for none) leads
// below one candidate directory, and whether a file of a given DOS name is
// there.
struct ComponentLead {
  std::string candidate;        // the host directory the components start from
  bool leads = false;           // they lead to an existing directory
  std::string directory;        // that directory, when they do
  bool atOrAboveStart = false;  // it is the start directory or one above it
  std::string file;             // the host path of the file found there, or ""
};

// The lead of the components below the start directory and below each
// directory above it, deepest first, up to the host's root. Names are looked
// up as every DOS path is, without regard to letter case; nothing is opened.
std::vector<ComponentLead> LeadsOfComponents(const std::string& startDirectory,
                                             std::string_view components,
                                             std::string_view fileName);

// The host file of the DOS name in a host directory, whatever its letter
// case; "" when there is none or it is a directory.
std::string HostFileIn(const std::string& directory, std::string_view fileName);

// A table of one drive over a host directory.
DriveTable OneDriveTable(int drive, const std::string& hostRoot);

// Start-up: the table in Drives, with the start directory (an absolute,
// canonical host directory) current. False with a one-line `error` when the
// start directory lies on no drive or cannot be named from DOS.
bool InstallDriveTable(DriveTable&& table, const std::string& startDirectory, std::string& error);

}  // namespace qwk

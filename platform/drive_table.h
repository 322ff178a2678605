#pragma once

// Start-up of the drives: the drive table read from QWKCONV_DRIVES, the
// current drive and directory found from the host's working directory, and
// the one-line message that names what is wrong with either.

#include <string>
#include <string_view>

#include "platform/drives.h"

namespace qwk {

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

}  // namespace qwk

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

// Where STATUS.DAT keeps BoardFileDir, the directory of MBOARDS.DAT: the
// drive table is found from it before any DOS service can open the record
// (checked against the record's own layout in store/status_rec.cc).
inline constexpr std::size_t kStatusRecordSize = 6253;
inline constexpr std::size_t kBoardFileDirOffset = 814;
inline constexpr std::size_t kBoardFileDirEnd = 1004;  // the next field

// The drive of a board copied off a DOS machine, found from its STATUS.DAT
// when no table is given: BoardFileDir's letter on the deepest directory A,
// from the board's directory up to "/", under which BoardFileDir's
// components lead to a directory holding MBOARDS.DAT, or failing that to a
// directory at all (/srv/bbs with C:\BBS\ gives C=/srv). Nothing found, it is
// C=/. STATUS.DAT is only read, and nothing else is opened.
struct FoundDrive {
  int drive = 2;  // C
  std::string hostRoot = "/";
  std::string reason;  // "STATUS.DAT places the boards in C:\BBS\"
};
FoundDrive FindBoardDrive(const std::string& boardDirectory);

// Start-up: the drive table (QWKCONV_DRIVES, used exactly as given; unset or
// empty, found from the board) with the start directory current, into
// Drives. The start directory is the host's working directory, or
// `startDirectory` when it is not empty (an absolute, canonical directory).
// False with a one-line `error` for a bad table or a start directory that
// cannot be named from DOS. When the table was found, `notice` is the line
// that says which it is and why; else it is empty.
bool InitDrives(std::string& error, std::string& notice, const std::string& startDirectory = {});

}  // namespace qwk

#pragma once

// What qwkinfo reads from a board directory: the system record of STATUS.DAT
// and every whole record of MBOARDS.DAT, found as the conversion finds them.
// Both files are opened read only (open mode 0) and nothing is ever written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/short_string.h"
#include "store/board_rec.h"
#include "store/board_rules.h"
#include "store/status_rec.h"

namespace qwk {

struct BoardInfo {
  // How the drive table was found from STATUS.DAT ("drive C: is /srv (...)");
  // empty when QWKCONV_DRIVES gave it.
  std::string drivesFound;
  Text statusFile;         // full DOS path of STATUS.DAT, as shown
  std::string statusHost;  // the host path it stands for
  StatusRec status;
  std::string packetDirHost;  // the host directory of QwkPacketDir; empty when not there
  Text boardFile;             // full DOS path of MBOARDS.DAT, from BoardFileName
  std::string boardHost;
  std::vector<BoardRec> boards;
  std::uint32_t trailingBytes = 0;  // a partial record behind the last whole one
};

// A directory argument in DOS form (C:\BBS, \BBS): a drive and colon, or a
// backslash. Anything else names a host directory (/srv/bbs, bbs).
bool IsDosDirectoryArgument(std::string_view arg);

// Finds the host path of a DOS path as ResolveHostPath does, with its result;
// a directory may end in a backslash ("C:\BBS\QWK\" names C:\BBS\QWK).
int ResolveDosDirectory(Text dosPath, std::string& host);

// The host path a DOS path stands for; empty when nothing is there. A
// directory may end in a backslash.
std::string HostPathOf(Text dosPath);

// Makes the DOS directory the current drive and directory, as if the
// operator had changed to it before running the conversion. An empty path
// keeps the current directory. False with a one-line `error`.
bool EnterBoardDirectory(Text directory, std::string& error);

// Reads STATUS.DAT of the current directory and MBOARDS.DAT from where
// STATUS.DAT places it. False with a one-line `error` when either file is
// missing or cannot be read, or STATUS.DAT is shorter than one record.
bool ReadBoardInfo(BoardInfo& info, std::string& error);

}  // namespace qwk

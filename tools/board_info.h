#pragma once

// What qwkinfo reads from a board directory: the system record of STATUS.DAT
// and the whole records of MBOARDS.DAT, found as the conversion finds them,
// the boards one at a time so that the viewer's memory stays the same
// whatever the size of the file. Both files are opened read only (open mode
// 0) and nothing is ever written.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/short_string.h"
#include "store/board_rec.h"
#include "store/board_rules.h"
#include "store/record_file.h"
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
  RecordFile boards;                // MBOARDS.DAT, open read only until its boards are visited
  std::uint32_t boardCount = 0;     // whole records of MBOARDS.DAT when it was opened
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

// Reads STATUS.DAT of the current directory and opens MBOARDS.DAT where
// STATUS.DAT places it, counting its records. False with a one-line `error` when either file is
// missing or cannot be read, or STATUS.DAT is shorter than one record.
bool ReadBoardInfo(BoardInfo& info, std::string& error);

// Reads the boards that ReadBoardInfo counted, in file order, one record at a
// time, hands each to `visit` and closes MBOARDS.DAT. False with a one-line
// `error` when it can no longer be read, or holds fewer records than it did.
using BoardVisitor = std::function<void(std::uint32_t record, const BoardRec& board)>;
bool VisitBoards(BoardInfo& info, const BoardVisitor& visit, std::string& error);

}  // namespace qwk

#include "tools/board_info.h"

#include "base/ascii.h"
#include "base/dos_path.h"
#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/drives.h"
#include "store/record_file.h"
#include "tools/info_output.h"
#include "util/text.h"

namespace qwk {
namespace {

// Read only, compatibility mode: the access bits of DOS open mode 0.
constexpr std::uint8_t kReadOnlyOpenMode = 0;

// Paths come from the record: shown as glyphs, never as raw bytes that a
// terminal could take for a control sequence.
std::string Shown(Text text) {
  return Utf8Text(text);
}

// The full DOS path of a file, as the conversion shows its paths: the
// platform's canonical form in upper case. A path that names no drive of the
// table cannot be made full and is shown as it stands.
Text FullPath(Text path) {
  int drive = 0;
  std::string canonical;
  if (CanonicalDosPath(path.View(), drive, canonical) != kNoError)
    return Text(AsciiUpperString(path.View()));
  return Text(AsciiUpperString(canonical));
}

// Opens the file and tells its size; the caller closes it.
int OpenForReading(RecordFile& file, Text name, std::uint16_t recordSize, std::uint32_t& size) {
  const int result = Open(file, name, recordSize);
  if (result != 0) return result;
  return DosFileSize(file.handle, size);
}

bool ReadStatus(BoardInfo& info, std::string& error) {
  RecordFile file;
  std::uint32_t size = 0;
  int result = OpenForReading(file, StatusFileName(), kStatusRecSize, size);
  if (result == 0 && size < kStatusRecSize) {
    Close(file);
    error = Shown(info.statusFile) + ": " + std::to_string(size) +
            " bytes, shorter than one system record (" + std::to_string(kStatusRecSize) + " bytes)";
    return false;
  }
  if (result == 0) result = Read(file, info.status.bytes);
  Close(file);
  if (result != 0) {
    error = Shown(info.statusFile) + ": " + DosErrorText(result);
    return false;
  }
  return true;
}

// The board file's name from STATUS.DAT, refused when the conversion would
// refuse it.
bool BoardFileNameOf(const BoardInfo& info, Text& name, std::string& error) {
  name = BoardFileName(info.status);
  if (name.Length() <= kMaxRecordFileName) return true;
  // The conversion refuses such a path rather than cut it; so does the viewer.
  error = Shown(info.boardFile) + ": path longer than " + std::to_string(kMaxRecordFileName) +
          " characters (STATUS.DAT places MBOARDS.DAT in \"" + Shown(BoardFileDir(info.status)) +
          "\")";
  return false;
}

std::string BoardFileError(const BoardInfo& info, int result) {
  return Shown(info.boardFile) + ": " + DosErrorText(result) +
         " (STATUS.DAT places MBOARDS.DAT in \"" + Shown(BoardFileDir(info.status)) + "\")";
}

bool OpenBoards(BoardInfo& info, std::string& error) {
  Text name;
  if (!BoardFileNameOf(info, name, error)) return false;
  std::uint32_t size = 0;
  const int result = OpenForReading(info.boards, name, kBoardRecSize, size);
  if (result != 0) {
    Close(info.boards);
    error = BoardFileError(info, result);
    return false;
  }
  info.boardCount = size / kBoardRecSize;
  info.trailingBytes = size % kBoardRecSize;
  return true;
}

}  // namespace

// Only the blanks and the trailing backslash of a directory typed or stored
// are dropped here, since the platform's canonical form refuses a trailing
// backslash.
bool EnterBoardDirectory(Text directory, std::string& error) {
  directory = TrimBlanks(directory);
  if (directory.Empty()) return true;
  int drive = 0;
  std::string canonical;
  if (CanonicalDosPath(WithoutTrailingBackslash(directory.View()), drive, canonical) != 0 ||
      !DosSelectDrive(drive) || DosChangeDirectory(canonical) != 0) {
    error = "no such directory: " + Shown(directory);
    return false;
  }
  return true;
}

bool IsDosDirectoryArgument(std::string_view arg) {
  return (arg.size() >= 2 && arg[1] == ':') || arg.find('\\') != std::string_view::npos;
}

int ResolveDosDirectory(Text dosPath, std::string& host) {
  return ResolveHostPath(WithoutTrailingBackslash(dosPath.View()), host);
}

std::string HostPathOf(Text dosPath) {
  if (dosPath.Empty()) return {};
  std::string host;
  return ResolveDosDirectory(dosPath, host) == kNoError ? host : std::string();
}

bool ReadBoardInfo(BoardInfo& info, std::string& error) {
  // The open mode is process-wide: every open here is read only, and the
  // mode goes back to what it was.
  const std::uint8_t savedOpenMode = OpenMode;
  OpenMode = kReadOnlyOpenMode;
  info.statusFile = FullPath(StatusFileName());
  info.statusHost = HostPathOf(info.statusFile);
  bool read = ReadStatus(info, error);
  if (read) {
    info.packetDirHost = HostPathOf(QwkPacketDir(info.status));
    info.boardFile = FullPath(BoardFileName(info.status));
    info.boardHost = HostPathOf(info.boardFile);
    read = OpenBoards(info, error);
  }
  OpenMode = savedOpenMode;
  return read;
}

bool VisitBoards(BoardInfo& info, const BoardVisitor& visit, std::string& error) {
  // One buffer for every board: the file may be larger than memory.
  BoardRec board;
  int result = 0;
  for (std::uint32_t record = 0; record < info.boardCount && result == 0; ++record) {
    result = Seek(info.boards, record);
    if (result == 0) result = Read(info.boards, board.bytes);
    if (result == 0) visit(record, board);
  }
  Close(info.boards);
  if (result == 0) return true;
  error = BoardFileError(info, result);
  return false;
}

}  // namespace qwk

// Start-up of the drives: the table parsed, the start directory found, a message for each fault.

#include "platform/drive_table.h"

#include <cstdint>
#include <cstdlib>

#include "base/ascii.h"
#include "platform/dos_errors.h"
#include "platform/host_entry.h"
#include "platform/host_names.h"
#include "platform/process.h"

namespace qwk {

bool ParseDriveTable(std::string_view entries, DriveTable& table, std::string& error) {
  table = DriveTable{};
  bool any = false;
  std::size_t start = 0;
  while (start <= entries.size()) {
    std::size_t end = entries.find(';', start);
    if (end == std::string_view::npos) end = entries.size();
    const std::string_view entry = entries.substr(start, end - start);
    start = end + 1;
    if (entry.empty()) continue;

    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      error = "QWKCONV_DRIVES: the entry " + QuotedText(entry) + " has no '=' (LETTER=HOSTDIR)";
      return false;
    }
    const std::string_view letter = entry.substr(0, equals);
    const std::string_view directory = entry.substr(equals + 1);
    if (letter.size() != 1 || !IsAsciiLetter(letter[0])) {
      error = "QWKCONV_DRIVES: " + QuotedText(letter) + " in the entry " + QuotedText(entry) +
              " is not a drive letter A to Z";
      return false;
    }
    const int drive = AsciiUpper(letter[0]) - 'A';
    Drive& slot = table.drives[drive];
    if (slot.present) {
      error = std::string("QWKCONV_DRIVES: drive ") + DriveLetter(drive) + " is given twice";
      return false;
    }
    if (directory.empty() || directory[0] != '/') {
      error = std::string("QWKCONV_DRIVES: the host directory ") + QuotedText(directory) +
              " of drive " + DriveLetter(drive) + " is not an absolute path";
      return false;
    }
    if (directory.find('\0') != std::string_view::npos ||
        !CanonicalHostDirectory(std::string(directory), slot.hostRoot)) {
      error = std::string("QWKCONV_DRIVES: the host directory ") + QuotedText(directory) +
              " of drive " + DriveLetter(drive) + " is not an existing directory";
      return false;
    }
    slot.present = true;
    slot.currentDir.clear();
    any = true;
  }
  if (!any) {
    error = "QWKCONV_DRIVES names no drive";
    return false;
  }
  table.currentDrive = 0;
  while (!table.drives[table.currentDrive].present) ++table.currentDrive;
  if (table.drives[2].present) table.currentDrive = 2;
  return true;
}

bool SetStartDirectory(DriveTable& table, std::string_view hostCwd, std::string& error) {
  while (hostCwd.size() > 1 && hostCwd.back() == '/') hostCwd.remove_suffix(1);
  int best = -1;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!table.drives[drive].present) continue;
    const std::string_view root = table.drives[drive].hostRoot;
    // On component boundaries only: /srv/bbs2 does not lie under /srv/bbs.
    const bool under = root == "/" ? hostCwd.starts_with('/')
                                   : hostCwd.starts_with(root) && (hostCwd.size() == root.size() ||
                                                                   hostCwd[root.size()] == '/');
    if (under && (best < 0 || root.size() > table.drives[best].hostRoot.size())) best = drive;
  }
  if (best < 0) {
    error = "the working directory " + QuotedText(hostCwd) + " lies on no drive of QWKCONV_DRIVES";
    return false;
  }

  std::string directory;
  std::string_view rest = hostCwd.substr(table.drives[best].hostRoot.size());
  while (!rest.empty()) {
    const std::size_t end = rest.find('/');
    const std::string_view name = rest.substr(0, end);
    if (!name.empty()) {
      std::string dosName;
      if (!DosNameOfHost(name, dosName)) {
        error = "the working directory " + QuotedText(hostCwd) +
                " cannot be named from DOS: " + QuotedText(name) + " has no code-page-437 form";
        return false;
      }
      if (!directory.empty()) directory += '\\';
      directory += DosUpperName(dosName);
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  if (directory.size() > kMaxCurrentDirectory) {
    error = "the working directory " + QuotedText(hostCwd) + " lies more than " +
            std::to_string(kMaxCurrentDirectory) + " characters below the root of drive " +
            DriveLetter(best) + ": (map a drive closer to it in QWKCONV_DRIVES)";
    return false;
  }
  for (Drive& drive : table.drives) drive.currentDir.clear();
  table.drives[best].currentDir = directory;
  table.currentDrive = best;
  return true;
}

namespace {

// BoardFileDir's text, as the record holds it (code page 437).
std::string BoardFileDirOf(const std::string& record) {
  const std::size_t length = static_cast<std::uint8_t>(record[kBoardFileDirOffset]);
  const std::size_t room = kBoardFileDirEnd - kBoardFileDirOffset - 1;
  return record.substr(kBoardFileDirOffset + 1, length < room ? length : room);
}

std::string ParentOf(const std::string& directory) {
  const std::size_t slash = directory.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : directory.substr(0, slash);
}

}  // namespace

FoundDrive FindBoardDrive(const std::string& boardDirectory) {
  FoundDrive found;
  std::string statusName;
  if (FindHostEntry(boardDirectory, "STATUS.DAT", statusName) != kNoError) {
    found.reason = "there is no STATUS.DAT in " + PrintableText(boardDirectory);
    return found;
  }
  std::string record;
  if (!ReadHostFileStart(HostJoin(boardDirectory, statusName), kStatusRecordSize, record)) {
    found.reason = "STATUS.DAT holds no whole record";
    return found;
  }
  const std::string boardDir = BoardFileDirOf(record);
  const std::string shown = PrintableText(HostNameOfDos(boardDir));
  if (boardDir.empty()) {
    found.reason = "STATUS.DAT names no directory for the boards";
    return found;
  }
  if (boardDir.size() < 3 || !IsAsciiLetter(boardDir[0]) || boardDir[1] != ':' ||
      boardDir[2] != '\\') {
    found.reason = "STATUS.DAT places the boards in " + shown + ", on no drive";
    return found;
  }

  // MBOARDS.DAT is BoardFileDir and the file name joined as they stand, so
  // what follows the last backslash is the front of the file's name.
  const std::string_view path = std::string_view(boardDir).substr(3);
  const std::size_t last = path.rfind('\\');
  const std::string boardFile =
      std::string(last == std::string_view::npos ? path : path.substr(last + 1)) + "MBOARDS.DAT";
  const std::string_view directories = last == std::string_view::npos ? "" : path.substr(0, last);
  bool named = true;
  for (std::string_view rest = directories; !rest.empty() && named;) {
    const std::size_t end = rest.find('\\');
    const std::string_view name = rest.substr(0, end);
    // Only plain names lead somewhere one can tell from here.
    named = !name.empty() && name != "." && name != "..";
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }

  const int drive = AsciiUpper(boardDir[0]) - 'A';
  std::string withoutBoards;
  for (std::string above = boardDirectory; named; above = ParentOf(above)) {
    std::string directory;
    if (ResolveDriveComponents(Drive{true, above, {}}, directories, directory) == kNoError &&
        IsHostDirectory(directory)) {
      std::string name;
      if (FindHostEntry(directory, boardFile, name) == kNoError &&
          !IsHostDirectory(HostJoin(directory, name))) {
        found.drive = drive;
        found.hostRoot = above;
        found.reason = "STATUS.DAT places the boards in " + shown;
        return found;
      }
      if (withoutBoards.empty()) withoutBoards = above;
    }
    if (above == "/") break;
  }
  if (!withoutBoards.empty()) {
    found.drive = drive;
    found.hostRoot = withoutBoards;
    found.reason = "STATUS.DAT places the boards in " + shown + ", which holds no MBOARDS.DAT";
    return found;
  }
  found.reason = "STATUS.DAT places the boards in " + shown +
                 ", which is found below no directory above this one";
  return found;
}

bool InitDrives(std::string& error, std::string& notice, const std::string& startDirectory) {
  notice.clear();
  std::string start = startDirectory;
  if (start.empty()) {
    std::string reason;
    if (!HostWorkingDirectory(start, reason)) {
      error = "the working directory cannot be read: " + reason;
      return false;
    }
  }
  const char* variable = std::getenv("QWKCONV_DRIVES");
  DriveTable table;
  if (variable != nullptr && *variable != '\0') {
    if (!ParseDriveTable(variable, table, error)) return false;
  } else {
    const FoundDrive found = FindBoardDrive(start);
    Drive& drive = table.drives[found.drive];
    drive.present = true;
    drive.hostRoot = found.hostRoot;
    table.currentDrive = found.drive;
    notice = std::string("drive ") + DriveLetter(found.drive) + ": is " +
             PrintableText(found.hostRoot) + " (" + found.reason +
             "); set QWKCONV_DRIVES to choose";
  }
  if (!SetStartDirectory(table, start, error)) return false;

  // The DOS name of the start directory must lead back to it; a host name
  // holding a backslash, or a sibling differing only in case, would send
  // every later open to another directory.
  const Drive& current = table.drives[table.currentDrive];
  std::string host;
  if (ResolveDriveComponents(current, current.currentDir, host) != 0 ||
      !SameHostEntry(host, start)) {
    error = "the working directory " + QuotedText(start) + " cannot be named on drive " +
            DriveLetter(table.currentDrive) + ": " +
            PrintableText(HostNameOfDos(current.currentDir)) + " leads to another directory";
    return false;
  }
  Drives = table;
  return true;
}

}  // namespace qwk

#include "platform/drives.h"

#include <cstdlib>
#include <vector>

#include "platform/host_entry.h"

namespace qwk {

DriveTable Drives;

namespace {

// DOS keeps a current directory in 64 bytes with its closing NUL, and the
// directory utilities rely on "C:\" and the directory fitting in 79
// characters; a longer directory can be neither entered nor made.
constexpr std::size_t kMaxDirectoryLength = 63;

char AsciiUpper(char ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}
bool IsAsciiLetter(char ch) {
  return AsciiUpper(ch) >= 'A' && AsciiUpper(ch) <= 'Z';
}
bool IsSeparator(char ch) {
  return ch == '\\' || ch == '/';
}
char DriveLetter(int drive) {
  return static_cast<char>('A' + drive);
}

bool DrivePresent(const DriveTable& table, int drive) {
  return drive >= 0 && drive < kDriveCount && table.drives[drive].present;
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = AsciiUpper(ch);
  return upper;
}

// Text from the environment or the host, fit to stand in a one-line message.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0F];
    } else {
      shown += ch;
    }
  }
  return shown;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += Printable(text);
  quoted += '"';
  return quoted;
}

// Calls `part` for every component of a directory text held in canonical
// form ("BBS\NODE1"; "" has none).
template <typename Part>
void ForEachComponent(std::string_view directory, Part part) {
  while (!directory.empty()) {
    const std::size_t end = directory.find('\\');
    part(directory.substr(0, end));
    if (end == std::string_view::npos) break;
    directory.remove_prefix(end + 1);
  }
}

// The host path of a canonical directory text on a drive: every component
// looked up without regard to case. When the last component is missing,
// `host` names it as given and the result is 2; a missing or non-directory
// component on the way is 3.
int ResolveComponents(const Drive& drive, std::string_view components, std::string& host) {
  host = drive.hostRoot;
  int result = 0;
  ForEachComponent(components, [&](std::string_view name) {
    if (result != 0) {
      result = 3;
      return;
    }
    if (!IsHostDirectory(host)) {
      result = 3;
      return;
    }
    std::string found;
    result = FindHostEntry(host, name, found);
    host = HostJoin(host, result == 0 ? std::string_view(found) : name);
  });
  return result;
}

// A canonical DOS path without its "X:\".
std::string_view ComponentsOf(std::string_view canonical) {
  return canonical.substr(3);
}

}  // namespace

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
      error = "QWKCONV_DRIVES: the entry " + Quoted(entry) + " has no '=' (LETTER=HOSTDIR)";
      return false;
    }
    const std::string_view letter = entry.substr(0, equals);
    const std::string_view directory = entry.substr(equals + 1);
    if (letter.size() != 1 || !IsAsciiLetter(letter[0])) {
      error = "QWKCONV_DRIVES: " + Quoted(letter) + " in the entry " + Quoted(entry) +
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
      error = std::string("QWKCONV_DRIVES: the host directory ") + Quoted(directory) +
              " of drive " + DriveLetter(drive) + " is not an absolute path";
      return false;
    }
    if (directory.find('\0') != std::string_view::npos ||
        !CanonicalHostDirectory(std::string(directory), slot.hostRoot)) {
      error = std::string("QWKCONV_DRIVES: the host directory ") + Quoted(directory) +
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
    error = "the working directory " + Quoted(hostCwd) + " lies on no drive of QWKCONV_DRIVES";
    return false;
  }

  std::string directory;
  std::string_view rest = hostCwd.substr(table.drives[best].hostRoot.size());
  while (!rest.empty()) {
    const std::size_t end = rest.find('/');
    const std::string_view name = rest.substr(0, end);
    if (!name.empty()) {
      if (!directory.empty()) directory += '\\';
      directory += UpperAscii(name);
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  if (directory.size() > kMaxDirectoryLength) {
    error = "the working directory " + Quoted(hostCwd) +
            " lies more than 63 characters below the root of drive " + DriveLetter(best) +
            ": (map a drive closer to it in QWKCONV_DRIVES)";
    return false;
  }
  for (Drive& drive : table.drives) drive.currentDir.clear();
  table.drives[best].currentDir = directory;
  table.currentDrive = best;
  return true;
}

bool InitDrives(std::string& error) {
  const char* variable = std::getenv("QWKCONV_DRIVES");
  const std::string_view entries = (variable != nullptr && *variable != '\0') ? variable : "C=/";
  DriveTable table;
  if (!ParseDriveTable(entries, table, error)) return false;
  std::string cwd;
  std::string reason;
  if (!HostWorkingDirectory(cwd, reason)) {
    error = "the working directory cannot be read: " + reason;
    return false;
  }
  if (!SetStartDirectory(table, cwd, error)) return false;

  // The DOS name of the start directory must lead back to it; a host name
  // holding a backslash, or a sibling differing only in case, would send
  // every later open to another directory.
  const Drive& current = table.drives[table.currentDrive];
  std::string host;
  if (ResolveComponents(current, current.currentDir, host) != 0 || !SameHostEntry(host, cwd)) {
    error = "the working directory " + Quoted(cwd) + " cannot be named on drive " +
            DriveLetter(table.currentDrive) + ": " + Printable(current.currentDir) +
            " leads to another directory";
    return false;
  }
  Drives = table;
  return true;
}

int CanonicalDosPath(std::string_view path, int& drive, std::string& canonical) {
  path = path.substr(0, path.find('\0'));
  drive = Drives.currentDrive;
  if (path.size() >= 2 && path[1] == ':') {
    if (!IsAsciiLetter(path[0])) return 15;
    drive = AsciiUpper(path[0]) - 'A';
    path.remove_prefix(2);
  } else if (path.empty()) {
    return 3;
  }
  if (!DrivePresent(Drives, drive)) return 3;

  std::vector<std::string_view> components;
  if (!path.empty() && IsSeparator(path[0])) {
    path.remove_prefix(1);
  } else {
    ForEachComponent(Drives.drives[drive].currentDir,
                     [&](std::string_view name) { components.push_back(name); });
  }
  while (!path.empty()) {
    std::size_t end = 0;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view name = path.substr(0, end);
    if (name.empty()) return 3;
    if (name == "..") {
      if (!components.empty()) components.pop_back();
    } else if (name != ".") {
      components.push_back(name);
    }
    if (end == path.size()) break;
    path.remove_prefix(end + 1);
    if (path.empty()) return 3;  // a trailing backslash names nothing
  }

  canonical.assign({DriveLetter(drive), ':', '\\'});
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) canonical += '\\';
    canonical += components[i];
  }
  return 0;
}

int ResolveHostPath(std::string_view path, std::string& hostPath) {
  int drive = 0;
  std::string canonical;
  const int result = CanonicalDosPath(path, drive, canonical);
  if (result != 0) return 3;
  return ResolveComponents(Drives.drives[drive], ComponentsOf(canonical), hostPath);
}

int DosCurrentDrive() {
  return Drives.currentDrive;
}

bool DosSelectDrive(int drive) {
  if (!DrivePresent(Drives, drive)) return false;
  Drives.currentDrive = drive;
  return true;
}

bool DosCurrentDirectory(int drive, Text& directory) {
  if (!DrivePresent(Drives, drive)) return false;
  directory = Drives.drives[drive].currentDir;
  return true;
}

int DosChangeDirectory(std::string_view path) {
  int drive = 0;
  std::string canonical;
  if (CanonicalDosPath(path, drive, canonical) != 0) return 3;
  const std::string_view components = ComponentsOf(canonical);
  if (components.size() > kMaxDirectoryLength) return 3;
  std::string host;
  if (ResolveComponents(Drives.drives[drive], components, host) != 0 || !IsHostDirectory(host)) {
    return 3;
  }
  Drives.drives[drive].currentDir = UpperAscii(components);
  return 0;
}

int DosMakeDirectory(std::string_view path) {
  int drive = 0;
  std::string canonical;
  if (CanonicalDosPath(path, drive, canonical) != 0) return 3;
  const std::string_view components = ComponentsOf(canonical);
  if (components.empty()) return 5;  // the root is there already
  if (components.size() > kMaxDirectoryLength) return 3;

  const std::size_t split = components.rfind('\\');
  const std::string_view parent =
      split == std::string_view::npos ? "" : components.substr(0, split);
  const std::string_view name =
      split == std::string_view::npos ? components : components.substr(split + 1);
  std::string host;
  if (ResolveComponents(Drives.drives[drive], parent, host) != 0 || !IsHostDirectory(host))
    return 3;
  std::string found;
  const int lookup = FindHostEntry(host, name, found);
  // A name that is there in any letter case is refused: DOS names do not
  // differ in case alone.
  if (lookup != 2) return lookup == 3 ? 3 : 5;
  const int made = MakeHostDirectory(HostJoin(host, name));
  // DOS answers a failed make directory with 3 or 5 only, and a device
  // failure as a critical error.
  if (made == 0 || made == 3 || (made >= 150 && made <= 162)) return made;
  return made == 2 ? 3 : 5;
}

int DosGetAttributes(std::string_view path, std::uint16_t& attributes) {
  attributes = 0;
  std::string host;
  const int result = ResolveHostPath(path, host);
  if (result != 0) return result;
  return HostAttributes(host, attributes);
}

}  // namespace qwk

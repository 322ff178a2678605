// Start-up of the drives: the table parsed, the start directory found, a message for each fault.

#include "platform/drive_table.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/ascii.h"
#include "base/dos_path.h"
#include "platform/dos_errors.h"
#include "platform/host_entry.h"
#include "platform/host_names.h"
#include "platform/process.h"

namespace qwk {
namespace {

// A directory named by the very bytes of an ancestor of the canonical start
// directory, or of the start itself, is canonical already: each of its
// components is one of the start's, and none of those is a link. So it needs
// no look-up, which would take a host call for each of its components. Only
// on a POSIX host, where a name is the bytes that name it.
bool NamesStartOrAbove(std::string_view directory, std::string_view canonicalStart) {
  if (kHostPathStyle != HostPathStyle::kPosix || canonicalStart.empty() ||
      !IsAbsoluteHostPath(directory) || !HostPathLiesUnder(canonicalStart, directory)) {
    return false;
  }
  if (IsHostRoot(directory)) return true;
  // No empty component, no "." and no "..": the bytes name the ancestor itself.
  std::string_view rest = directory.substr(HostRootLength(directory));
  while (true) {
    const std::size_t end = std::min(rest.find(HostSeparator()), rest.size());
    const std::string_view name = rest.substr(0, end);
    if (name.empty() || name == "." || name == "..") return false;
    if (end == rest.size()) return true;
    rest.remove_prefix(end + 1);
  }
}

// The host path of a drive's current directory when each of its names is
// found as DOS spells it back, the first thing a look-up tries.
std::string SpeltHostPath(const Drive& drive) {
  std::string host = drive.hostRoot;
  ForEachComponent(drive.currentDir, PathSeparators::kBackslash, [&](std::string_view name) {
    host = HostJoin(host, HostNameOfDos(name));
    return true;
  });
  return host;
}

}  // namespace

bool ParseDriveTable(std::string_view entries, DriveTable& table, std::string& error,
                     std::string_view canonicalStart) {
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
    if (!IsAbsoluteHostPath(directory)) {
      error = std::string("QWKCONV_DRIVES: the host directory ") + QuotedText(directory) +
              " of drive " + DriveLetter(drive) + " is not an absolute path";
      return false;
    }
    if (NamesStartOrAbove(directory, canonicalStart)) {
      slot.hostRoot = directory;
    } else if (directory.find('\0') != std::string_view::npos ||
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
  while (!hostCwd.empty() && !IsHostRoot(hostCwd) && IsHostSeparator(hostCwd.back())) {
    hostCwd.remove_suffix(1);
  }
  int best = -1;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!table.drives[drive].present) continue;
    const std::string_view root = table.drives[drive].hostRoot;
    if (HostPathLiesUnder(hostCwd, root) &&
        (best < 0 || root.size() > table.drives[best].hostRoot.size())) {
      best = drive;
    }
  }
  if (best < 0) {
    error = "the working directory " + QuotedText(hostCwd) + " lies on no drive of QWKCONV_DRIVES";
    return false;
  }

  std::string directory;
  std::string_view rest = hostCwd.substr(table.drives[best].hostRoot.size());
  while (!rest.empty()) {
    const std::size_t end = static_cast<std::size_t>(
        std::ranges::find_if(rest, [](char ch) { return IsHostSeparator(ch); }) - rest.begin());
    const std::string_view name = rest.substr(0, end);
    if (!name.empty()) {
      std::string dosName;
      if (!DosNameOfHost(name, dosName)) {
        error = "the working directory " + QuotedText(hostCwd) +
                " cannot be named from DOS: " + QuotedText(name) + " has no code-page-437 form";
        return false;
      }
      if (!directory.empty()) directory += '\\';
      directory += DosTableUpperName(dosName);
    }
    if (end == rest.size()) break;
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

bool ReadGivenDriveTable(DriveTable& table, bool& given, std::string& error,
                         std::string_view canonicalStart) {
  const char* variable = std::getenv("QWKCONV_DRIVES");
  given = variable != nullptr && *variable != '\0';
  return !given || ParseDriveTable(variable, table, error, canonicalStart);
}

std::string HostFileIn(const std::string& directory, std::string_view fileName) {
  std::string name;
  if (FindHostEntry(directory, fileName, name) != kNoError) return {};
  std::string path = HostJoin(directory, name);
  return IsHostDirectory(path) ? std::string() : path;
}

std::vector<ComponentLead> LeadsOfComponents(const std::string& startDirectory,
                                             std::string_view components,
                                             std::string_view fileName) {
  std::vector<std::string> candidates;
  for (std::string above = startDirectory;; above = HostParent(above)) {
    candidates.push_back(above);
    if (IsHostRoot(above)) break;
  }
  std::vector<ComponentLead> leads;
  for (const std::string& candidate : candidates) {
    ComponentLead lead;
    lead.candidate = candidate;
    std::string directory;
    if (ResolveDriveComponents(Drive{true, candidate, {}}, components, directory) == kNoError &&
        IsHostDirectory(directory)) {
      lead.leads = true;
      lead.directory = directory;
      for (const std::string& onTheWay : candidates) {
        if (SameHostEntry(directory, onTheWay)) lead.atOrAboveStart = true;
      }
      lead.file = HostFileIn(directory, fileName);
    }
    leads.push_back(std::move(lead));
  }
  return leads;
}

DriveTable OneDriveTable(int drive, const std::string& hostRoot) {
  DriveTable table;
  table.drives[drive].present = true;
  table.drives[drive].hostRoot = hostRoot;
  table.currentDrive = drive;
  return table;
}

bool InstallDriveTable(DriveTable&& table, const std::string& start, std::string& error) {
  if (!SetStartDirectory(table, start, error)) return false;

  // The DOS name of the start directory must lead back to it; a host name
  // holding a backslash, or a sibling differing only in case, would send
  // every later open to another directory.
  const Drive& current = table.drives[table.currentDrive];
  // A start whose every name is spelt as DOS spells it back leads back to
  // itself by those very bytes, with no host call: the canonical start lies
  // in each directory on the way, so each look-up finds its exact name.
  if (SpeltHostPath(current) == start) {
    Drives = std::move(table);
    return true;
  }
  std::string host;
  const int resolved = ResolveDriveComponents(current, current.currentDir, host);
  // The same path is the same directory without asking the host.
  if (resolved != 0 || (host != start && !SameHostEntry(host, start))) {
    const std::string named = "the working directory " + QuotedText(start) +
                              " cannot be named on drive " + DriveLetter(table.currentDrive) +
                              ": " + PrintableText(HostNameOfDos(current.currentDir));
    if (resolved == kAccessDenied) {
      // Its name is looked for without regard to letter case, which needs a
      // listing of each directory above it.
      error = named + " cannot be looked up, since a directory above it cannot be listed (" +
              DosErrorText(resolved) + ")";
    } else if (resolved != 0) {
      error = named + " cannot be looked up (" + DosErrorText(resolved) + ")";
    } else {
      error = named + " leads to another directory";
    }
    return false;
  }
  Drives = std::move(table);
  return true;
}

}  // namespace qwk

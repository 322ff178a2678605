#include "platform/drives.h"

#include <vector>

#include "base/ascii.h"
#include "base/dos_path.h"
#include "platform/dos_errors.h"
#include "platform/dos_files.h"
#include "platform/dos_machine.h"
#include "platform/host_entry.h"
#include "platform/host_names.h"

namespace qwk {

DriveTable Drives;

namespace {

bool DrivePresent(const DriveTable& table, int drive) {
  return drive >= 0 && drive < kDriveCount && table.drives[drive].present;
}

// A canonical DOS path without its "X:\".
std::string_view ComponentsOf(std::string_view canonical) {
  return canonical.substr(3);
}

}  // namespace

int ResolveDriveComponents(const Drive& drive, std::string_view components, std::string& host) {
  host = drive.hostRoot;
  int result = 0;
  ForEachComponent(components, PathSeparators::kBackslash, [&](std::string_view name) {
    // Only the last component may be missing.
    if (result != 0 || !IsHostDirectory(host)) {
      result = kPathNotFound;
      return false;
    }
    std::string found;
    result = FindHostEntry(host, name, found);
    host = HostJoin(host, result == 0 ? found : HostNameOfDos(name));
    return true;
  });
  return result;
}

int CanonicalDosPath(std::string_view path, int& drive, std::string& canonical) {
  path = path.substr(0, path.find('\0'));
  drive = Drives.currentDrive;
  if (path.size() >= 2 && path[1] == ':') {
    if (!IsAsciiLetter(path[0])) return kInvalidDrive;
    drive = AsciiUpper(path[0]) - 'A';
    path.remove_prefix(2);
  } else if (path.empty()) {
    return kPathNotFound;
  }
  if (!DrivePresent(Drives, drive)) return kPathNotFound;

  std::vector<std::string_view> components;
  if (!path.empty() && IsPathSeparator(path[0], PathSeparators::kBackslashOrSlash)) {
    path.remove_prefix(1);
  } else {
    ForEachComponent(Drives.drives[drive].currentDir, PathSeparators::kBackslash,
                     [&](std::string_view name) {
                       components.push_back(name);
                       return true;
                     });
  }
  // An empty component names nothing; so does a trailing backslash, which
  // ends the path with one.
  const bool named = WalkDosPath(
      path, PathSeparators::kBackslashOrSlash,
      [&](std::string_view name) {
        if (name.empty()) return false;
        components.push_back(name);
        return true;
      },
      [&] {
        if (!components.empty()) components.pop_back();
      });
  if (!named) return kPathNotFound;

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
  // Local remap after the host-error table (DosErrorFromHost): a path that names
  // no drive, 15 from CanonicalDosPath, is a path not found for a file.
  const int result = CanonicalDosPath(path, drive, canonical);
  if (result != kNoError) return kPathNotFound;
  return ResolveDriveComponents(Drives.drives[drive], ComponentsOf(canonical), hostPath);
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
  // Local remap after the host-error table (DosErrorFromHost): DOS answers a
  // failed change of directory with 3 alone, whatever the host said.
  int drive = 0;
  std::string canonical;
  if (CanonicalDosPath(path, drive, canonical) != kNoError) return kPathNotFound;
  const std::string_view components = ComponentsOf(canonical);
  if (components.size() > kMaxCurrentDirectory) return kPathNotFound;
  std::string host;
  if (ResolveDriveComponents(Drives.drives[drive], components, host) != kNoError ||
      !IsHostDirectory(host)) {
    return kPathNotFound;
  }
  Drives.drives[drive].currentDir = DosTableUpperName(components);
  return 0;
}

int DosMakeDirectory(std::string_view path) {
  int drive = 0;
  std::string canonical;
  if (CanonicalDosPath(path, drive, canonical) != kNoError) return kPathNotFound;
  const std::string_view components = ComponentsOf(canonical);
  if (components.empty()) return kAccessDenied;  // the root is there already
  if (components.size() > kMaxCurrentDirectory) return kPathNotFound;

  const std::size_t split = components.rfind('\\');
  const std::string_view parent =
      split == std::string_view::npos ? "" : components.substr(0, split);
  const std::string_view name =
      split == std::string_view::npos ? components : components.substr(split + 1);
  std::string host;
  if (ResolveDriveComponents(Drives.drives[drive], parent, host) != kNoError ||
      !IsHostDirectory(host))
    return kPathNotFound;
  std::string found;
  const int lookup = FindHostEntry(host, name, found);
  // A name that is there in any letter case is refused: DOS names do not
  // differ in case alone.
  if (lookup != kFileNotFound) return lookup == kPathNotFound ? kPathNotFound : kAccessDenied;
  // Made under the name as given, in UTF-8: C:\BBS\CAFÉ becomes the host's CAFÉ.
  const int made = FaultDue(DosService::kMakeDirectory, FaultPlanNames(name))
                       ? DosErrorFromHost(Machine.faults.hostError)
                       : MakeHostDirectory(HostJoin(host, HostNameOfDos(name)));
  // Local remap after the host-error table (DosErrorFromHost): DOS answers a
  // failed make directory with 3 or 5 only, and a device failure as a
  // critical error.
  if (made == kNoError || made == kPathNotFound || IsCriticalError(made)) return made;
  return made == kFileNotFound ? kPathNotFound : kAccessDenied;
}

int DosGetAttributes(std::string_view path, std::uint16_t& attributes) {
  attributes = 0;
  std::string host;
  const int result = ResolveHostPath(path, host);
  if (result != 0) return result;
  return HostAttributes(host, attributes);
}

}  // namespace qwk

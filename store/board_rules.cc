#include "store/board_rules.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/dos_path.h"
#include "platform/drive_table.h"
#include "platform/host_entry.h"
#include "platform/host_names.h"
#include "platform/process.h"
#include "util/text.h"

namespace qwk {

bool IsOldVersion(Text versionTag) {
  const Text tag = UpperText(versionTag);
  return tag == kVersion26D || tag == kVersion26E;
}

bool IsConverted(const StatusRec& status) {
  return UpperText(VersionTag(status)) == kConvertedVersion;
}

PacketIdVerdict JudgePacketId(Text id) {
  PacketIdVerdict verdict;
  if (id.Empty()) {
    verdict.fault = PacketIdFault::kEmpty;
    return verdict;
  }
  if (id.Length() > status_field::kQwkPacketIdCapacity) {
    verdict.fault = PacketIdFault::kTooLong;
    return verdict;
  }
  for (const char ch : id.View()) {
    const auto code = static_cast<std::uint8_t>(ch);
    if (code <= ' ' || code == 0x7F ||
        kPacketIdRefusedCharacters.find(ch) != std::string_view::npos) {
      verdict.fault = PacketIdFault::kBadCharacter;
      verdict.character = ch;
      return verdict;
    }
  }
  const std::string upper = AsciiUpperString(id.View());
  for (const std::string_view device : kDosDeviceNames) {
    if (upper == device) {
      verdict.fault = PacketIdFault::kDeviceName;
      verdict.device = device;
      return verdict;
    }
  }
  return verdict;
}

Text PacketIdToStore(Text answer) {
  Text id = UpperText(TrimBlanks(answer));
  if (id.Length() > status_field::kQwkPacketIdCapacity) {
    id.length = static_cast<std::uint8_t>(status_field::kQwkPacketIdCapacity);
  }
  return id;
}

namespace {

// BoardFileDir split as BoardFileName joins it: the directories up to its
// last backslash, and what follows that backslash, which is the front of
// MBOARDS.DAT's name ("C:\BBS" names C:\BBSMboards.Dat).
struct BoardPlace {
  std::string shown;  // "STATUS.DAT places the boards in C:\BBS\", for the reason
  int drive = 2;
  std::string directories;  // "BBS\DATA", "" the root
  std::string fileName;     // "MBOARDS.DAT"
  bool plain = true;        // every directory a plain name
};

// Where BoardFileDir places the boards; false, with the reason the search
// found nothing, when it names no directory on a drive.
bool PlaceOfBoards(const StatusRec& status, FoundDrive& found, BoardPlace& place) {
  const Text boardDirText = BoardFileDir(status);
  const std::string_view boardDir = boardDirText.View();
  place.shown = "STATUS.DAT places the boards in " + PrintableText(HostNameOfDos(boardDir));
  if (boardDir.empty()) {
    found.reason = "STATUS.DAT names no directory for the boards";
    return false;
  }
  if (boardDir.size() < 3 || !IsAsciiLetter(boardDir[0]) || boardDir[1] != ':' ||
      boardDir[2] != '\\') {
    found.reason = place.shown + ", on no drive";
    return false;
  }
  place.drive = AsciiUpper(boardDir[0]) - 'A';
  const std::string_view path = boardDir.substr(3);
  const std::size_t last = path.rfind('\\');
  place.fileName =
      std::string(last == std::string_view::npos ? path : path.substr(last + 1)) + "MBOARDS.DAT";
  place.directories = last == std::string_view::npos ? "" : std::string(path.substr(0, last));
  // Only plain names lead somewhere one can tell from here.
  place.plain = ForEachComponent(
      place.directories, PathSeparators::kBackslash,
      [](std::string_view name) { return !name.empty() && name != "." && name != ".."; });
  return true;
}

// Reads STATUS.DAT of the board's directory, whatever its letter case. False
// with the reason the search found nothing.
bool ReadStatusRecord(const std::string& boardDirectory, FoundDrive& found, StatusRec& status) {
  found.statusHost = HostFileIn(boardDirectory, "STATUS.DAT");
  if (found.statusHost.empty()) {
    found.reason = "there is no STATUS.DAT in " + PrintableText(boardDirectory);
    return false;
  }
  std::string bytes;
  if (!ReadHostFileStart(found.statusHost, kStatusRecSize, bytes)) {
    found.reason = "STATUS.DAT holds no whole record";
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), status.bytes.begin());
  return true;
}

// The first lead, deepest first, that `fits`.
template <typename Fits>
const ComponentLead* FirstLead(const std::vector<ComponentLead>& leads, Fits fits) {
  for (const ComponentLead& lead : leads) {
    if (lead.leads && fits(lead)) return &lead;
  }
  return nullptr;
}

// The search's first three steps in their order: the board's own tree, a
// directory holding its boards, a directory at all. A directory holding the
// boards is refused when the board's directory holds boards of its own.
const ComponentLead* ChooseLead(const std::vector<ComponentLead>& leads,
                                const std::string& boardDirectory, const BoardPlace& place,
                                FoundDrive& found) {
  if (const ComponentLead* own =
          FirstLead(leads, [](const ComponentLead& lead) { return lead.atOrAboveStart; })) {
    return own;
  }
  if (const ComponentLead* boards =
          FirstLead(leads, [](const ComponentLead& lead) { return !lead.file.empty(); })) {
    if (!HostFileIn(boardDirectory, place.fileName).empty()) {
      found.refused = true;
      found.reason = place.shown + ", which is " + PrintableText(boards->directory) +
                     ", but this directory has its own MBOARDS.DAT; set QWKCONV_DRIVES to choose";
      return nullptr;
    }
    return boards;
  }
  return FirstLead(leads, [](const ComponentLead&) { return true; });
}

}  // namespace

FoundDrive FindBoardDrive(const std::string& boardDirectory) {
  // Until a step finds it, the drive is the board's directory itself.
  FoundDrive found;
  found.found = true;
  found.hostRoot = boardDirectory;
  StatusRec status;
  BoardPlace place;
  if (!ReadStatusRecord(boardDirectory, found, status) || !PlaceOfBoards(status, found, place)) {
    return found;
  }
  const std::vector<ComponentLead> leads =
      place.plain ? LeadsOfComponents(boardDirectory, place.directories, place.fileName)
                  : std::vector<ComponentLead>();
  const ComponentLead* chosen = ChooseLead(leads, boardDirectory, place, found);
  if (found.refused) return found;
  if (chosen == nullptr) {
    found.reason = place.shown + ", which is found below no directory above this one";
    return found;
  }
  found.drive = place.drive;
  found.hostRoot = chosen->candidate;
  found.boardsHost = chosen->file;
  found.reason = place.shown + (chosen->file.empty() ? ", which holds no MBOARDS.DAT" : "");
  return found;
}

std::string FoundDriveNotice(const FoundDrive& found) {
  return std::string("drive ") + DriveLetter(found.drive) + ": is " +
         PrintableText(found.hostRoot) + " (" + found.reason + "); set QWKCONV_DRIVES to choose";
}

bool InitBoardDrives(FoundDrive& found, std::string& error, const std::string& startDirectory) {
  found = FoundDrive{};
  std::string start = startDirectory;
  if (start.empty()) {
    std::string reason;
    if (!HostWorkingDirectory(start, reason)) {
      error = "the working directory cannot be read: " + reason;
      return false;
    }
  }
  DriveTable table;
  bool given = false;
  if (!ReadGivenDriveTable(table, given, error, start)) return false;
  if (!given) {
    found = FindBoardDrive(start);
    if (found.refused) {
      error = found.reason;
      return false;
    }
    table = OneDriveTable(found.drive, found.hostRoot);
  }
  return InstallDriveTable(std::move(table), start, error);
}

}  // namespace qwk

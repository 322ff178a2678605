#pragma once

// The board's rules that no single record field holds: which version tags the
// conversion upgrades and which one marks a converted board, what a QWK
// packet ID may be, and where the board's drive lies when no drive table is
// given. The conversion, the viewer, its check, the sample maker and the fuzz
// targets all ask here, so none of them keeps a copy that could drift.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/short_string.h"
#include "store/status_rec.h"

namespace qwk {

// ---- Version tags ----------------------------------------------------------

inline constexpr std::string_view kVersion26D = "2.6D";
inline constexpr std::string_view kVersion26E = "2.6E";
// The tag the conversion stamps.
inline constexpr std::string_view kConvertedVersion = "2.6F";

// The tag, in any letter case and untrimmed, names a version the conversion
// upgrades: 2.6D or 2.6E.
bool IsOldVersion(Text versionTag);

// The version tag is kConvertedVersion in any letter case, untrimmed.
bool IsConverted(const StatusRec& status);

// ---- The QWK packet ID -----------------------------------------------------

// Packets and replies are named after the ID (ID.QWK, ID.REP), so it must be
// a DOS file name of its own: no character a name cannot hold, and not a
// device, which DOS would open in place of the file.
inline constexpr std::string_view kPacketIdRefusedCharacters = ".\"*+,/:;<=>?[\\]|";
inline constexpr std::array<std::string_view, 12> kDosDeviceNames = {
    "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};

enum class PacketIdFault : std::uint8_t {
  kNone,
  kEmpty,
  kTooLong,       // more than the field's 8 characters
  kBadCharacter,  // a byte below 0x21, DEL, or one of kPacketIdRefusedCharacters
  kDeviceName,    // one of kDosDeviceNames, in any letter case
};

struct PacketIdVerdict {
  PacketIdFault fault = PacketIdFault::kNone;
  char character = 0;       // the first refused byte, for kBadCharacter
  std::string_view device;  // the device, for kDeviceName
};

PacketIdVerdict JudgePacketId(Text id);

// The ID the dialogue stores for a typed answer: trimmed, in upper case, cut
// to the field's 8 characters; empty for an empty answer.
Text PacketIdToStore(Text answer);

// ---- The board's drive -----------------------------------------------------

// The drive table found from the board, when QWKCONV_DRIVES gives none.
struct FoundDrive {
  bool found = false;  // false: the table was given
  int drive = 2;       // C
  std::string hostRoot;
  // Why: "STATUS.DAT places the boards in C:\BBS\". For a refusal, the
  // whole line that says which two boards it cannot tell apart.
  std::string reason;
  bool refused = false;
  std::string statusHost;  // STATUS.DAT, the host file read; "" when none
  // MBOARDS.DAT where STATUS.DAT places it on the found drive; "" when it is
  // not there.
  std::string boardsHost;
};

// The drive of a board copied off a DOS machine, from its STATUS.DAT (only
// read): BoardFileDir's letter on the first candidate, from the board's
// directory up to the host's root, deepest first, under which BoardFileDir's
// components lead (1) to the board's directory or one above it, the board's
// own tree; else (2) to a directory holding MBOARDS.DAT, refused when the
// board's directory holds one of its own, since a copy beside its original
// cannot be told from it; else (3) to a directory at all. Else (4) the drive
// is the board's directory itself, so a table found never reaches outside it.
FoundDrive FindBoardDrive(const std::string& boardDirectory);

// "drive C: is /srv (STATUS.DAT places the boards in C:\BBS\); set
// QWKCONV_DRIVES to choose", for standard error.
std::string FoundDriveNotice(const FoundDrive& found);

// Start-up of the drives for a program on a board: the table QWKCONV_DRIVES
// gives, used exactly as given, or else the one FindBoardDrive finds; the
// start directory (the working directory when empty, else an absolute and
// canonical directory) current. False with a one-line `error` for a bad
// table, a refused search or a start directory DOS cannot name.
bool InitBoardDrives(FoundDrive& found, std::string& error, const std::string& startDirectory = {});

}  // namespace qwk

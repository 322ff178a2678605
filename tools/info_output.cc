/*
 * Builds the board report as strings, either aligned text or JSON, from a filled BoardInfo, the
 * global drive table and the board records handed in one at a time. The calls depend on each
 * other: InfoHead first, AddInfoBoard for the records from 0 upward, InfoTail last, all with the
 * same `json` value. In JSON the head leaves the record array and two objects open, and the tail
 * closes them. Texts from the records go through the code page 437 conversions, host paths through
 * PrintableText. Writing the strings out is left to the caller.
 */
#include "tools/info_output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <string_view>

#include "platform/cp437.h"
#include "platform/drives.h"
#include "platform/host_names.h"
#include "platform/process.h"
#include "util/text.h"

namespace qwk {
namespace {

// Must not be less than the longest label, since AddSetting subtracts the label's size from it
// unsigned. The longest now, "QWK max/section", has 15 characters and so keeps one blank before
// its value.
constexpr std::size_t kLabelWidth = 16;
constexpr std::size_t kQwkNameWidth = board_field::kQwkNameCapacity;

std::string Number(std::uint64_t value) {
  // A 64-bit value has at most 20 decimal digits, so to_chars always finds room and its error code
  // needs no check.
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  return std::string(digits.data(), end);
}

// A text wider than the column is returned whole: record 1000000 pushes its row one place to the
// right rather than losing a digit.
std::string RightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Padding only where something follows, so no line ends in blanks that the
// record does not hold.
void AddSetting(std::string& out, std::string_view label, const std::string& value) {
  out += label;
  if (!value.empty()) {
    out.append(kLabelWidth - label.size(), ' ');
    out += value;
  }
  out += '\n';
}

std::string ShownTitle(const BoardRec& board) {
  return Utf8Text(StripCodePairs(Title(board)));
}

// One byte into a JSON string: the quote, the backslash and the control
// bytes escaped, every other byte as it is.
void AddJsonChar(std::string& out, char ch) {
  constexpr std::string_view kHex = "0123456789abcdef";
  // Where char is signed, a byte from 0x80 up would be negative and pass the test for control
  // bytes below; the cast prevents that.
  const auto byte = static_cast<std::uint8_t>(ch);
  if (byte == '"' || byte == '\\') {
    out += '\\';
    out += ch;
  } else if (byte < 0x20) {
    out += "\\u00";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  } else {
    out += ch;
  }
}

// The host path beside a DOS path, so the operator sees which file it is.
std::string WithHostPath(Text dosPath, const std::string& hostPath) {
  // An empty path stays empty, without "(does not exist)", so AddSetting prints the label alone.
  if (dosPath.Empty()) return {};
  return Utf8Text(dosPath) +
         (hostPath.empty() ? " (does not exist)" : " (" + PrintableText(hostPath) + ")");
}

std::string DriveList() {
  std::string list;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!Drives.drives[drive].present) continue;
    // The separator depends on what is already listed, not on the drive's index, because the first
    // drive present need not be the first of the table.
    if (!list.empty()) list += ", ";
    list +=
        std::string(1, DriveLetter(drive)) + ": " + PrintableText(Drives.drives[drive].hostRoot);
  }
  return list;
}

// A host path as a JSON string, shown as in the text; null when it is not there.
std::string JsonHostString(const std::string& hostPath) {
  return hostPath.empty() ? "null" : JsonUtf8String(PrintableText(hostPath));
}

// A fragment for InfoHead: it belongs inside the opened outer object and ends in a comma, so
// another member has to follow it.
std::string JsonDrives(bool found) {
  std::string out =
      std::string("  \"drives\": {\"found\": ") + (found ? "true" : "false") + ", \"table\": {";
  bool first = true;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!Drives.drives[drive].present) continue;
    out += first ? "" : ", ";
    out += std::string("\"") + DriveLetter(drive) +
           "\": " + JsonHostString(Drives.drives[drive].hostRoot);
    first = false;
  }
  return out + "}},\n";
}

std::string BoardCount(std::size_t count) {
  return Number(count) + (count == 1 ? " board" : " boards");
}

}  // namespace

std::string Utf8Text(Text text) {
  return HostNameOfDos(text.View());
}

std::string JsonString(Text text) {
  std::string out = "\"";
  for (char ch : text.View()) {
    const auto byte = static_cast<std::uint8_t>(ch);
    // Printable ASCII is its own glyph; DEL and above are shown as glyphs.
    if (byte < 0x7F) {
      // Control bytes come this way too and are escaped, so a script gets the byte's value, where
      // Utf8Text would give its glyph.
      AddJsonChar(out, ch);
    } else {
      out += Cp437Glyph(byte);
    }
  }
  out += '"';
  return out;
}

std::string JsonUtf8String(std::string_view text) {
  std::string out = "\"";
  // Bytes of a multi-byte UTF-8 character are all 0x80 or above, so going byte by byte never
  // splits or escapes one.
  for (char ch : text) AddJsonChar(out, ch);
  out += '"';
  return out;
}

std::string InfoHead(const BoardInfo& info, bool json) {
  const StatusRec& status = info.status;
  std::string out;
  if (json) {
    // An empty drivesFound means the drives came from QWKCONV_DRIVES; both forms of the report use
    // it as that flag.
    out = "{\n" + JsonDrives(!info.drivesFound.empty()) + "  \"status\": {\n";
    out += "    \"file\": " + JsonString(info.statusFile) + ",\n";
    out += "    \"hostFile\": " + JsonHostString(info.statusHost) + ",\n";
    out += "    \"versionTag\": " + JsonString(VersionTag(status)) + ",\n";
    out += std::string("    \"converted\": ") + (IsConverted(status) ? "true" : "false") + ",\n";
    out += "    \"cityState\": " + JsonString(CityState(status)) + ",\n";
    out += "    \"qwkPacketId\": " + JsonString(QwkPacketId(status)) + ",\n";
    out += "    \"qwkPacketDir\": " + JsonString(QwkPacketDir(status)) + ",\n";
    out += "    \"qwkPacketDirHost\": " + JsonHostString(info.packetDirHost) + ",\n";
    out += "    \"qwkMaxTotal\": " + Number(QwkMaxTotal(status)) + ",\n";
    out += "    \"qwkMaxPerSection\": " + Number(QwkMaxPerSection(status)) + ",\n";
    out += "    \"networkType\": " + JsonString(NetworkType(status)) + ",\n";
    out += std::string("    \"multiNode\": ") + (MultiNode(status) ? "true" : "false") + ",\n";
    out += "    \"nodeNumber\": " + Number(NodeNumber(status)) + "\n";
    out += "  },\n  \"boards\": {\n";
    out += "    \"file\": " + JsonString(info.boardFile) + ",\n";
    out += "    \"hostFile\": " + JsonHostString(info.boardHost) + ",\n";
    out += "    \"count\": " + Number(info.boardCount) + ",\n";
    out += "    \"trailingBytes\": " + Number(info.trailingBytes) + ",\n";
    // No line break here: AddInfoBoard puts one before each record, and with no records InfoTail
    // closes the array on this same line as [].
    out += "    \"records\": [";
    return out;
  }
  AddSetting(
      out, "Drives",
      DriveList() + (info.drivesFound.empty() ? " (QWKCONV_DRIVES)" : " (found from STATUS.DAT)"));
  AddSetting(out, "STATUS.DAT", WithHostPath(info.statusFile, info.statusHost));
  AddSetting(out, "Version tag",
             Utf8Text(VersionTag(status)) + (IsConverted(status) ? "" : " (not converted yet)"));
  AddSetting(out, "City, state", Utf8Text(CityState(status)));
  AddSetting(out, "QWK packet ID", Utf8Text(QwkPacketId(status)));
  AddSetting(out, "QWK packet dir", WithHostPath(QwkPacketDir(status), info.packetDirHost));
  AddSetting(out, "QWK max total", Number(QwkMaxTotal(status)));
  AddSetting(out, "QWK max/section", Number(QwkMaxPerSection(status)));
  AddSetting(out, "Network type", Utf8Text(NetworkType(status)));
  AddSetting(out, "Multi-node", MultiNode(status) ? "on" : "off");
  AddSetting(out, "Node number", Number(NodeNumber(status)));
  out += '\n';
  AddSetting(out, "MBOARDS.DAT",
             WithHostPath(info.boardFile, info.boardHost) + ", " + BoardCount(info.boardCount));
  out += "Record   Conf  QWK name    Title\n";
  return out;
}

void AddInfoBoard(std::string& out, std::uint32_t record, const BoardRec& board, bool json) {
  if (json) {
    // The comma goes before a record, not after it, so the last one needs no special case. This
    // relies on the first record passed being number 0.
    out += record == 0 ? "\n" : ",\n";
    out += "      {\"record\": " + Number(record) +
           ", \"conference\": " + Number(QwkConference(board)) +
           ", \"qwkName\": " + JsonString(QwkName(board)) +
           ", \"title\": " + JsonString(StripCodePairs(Title(board))) + "}";
    return;
  }
  const Text qwkName = QwkName(board);
  const std::string title = ShownTitle(board);
  // The widths match InfoHead's heading: 6 for the record, 2 blanks and 5 for the conference end
  // at column 13, as "Record   Conf" does.
  out += RightAligned(Number(record), 6) + "  " + RightAligned(Number(QwkConference(board)), 5) +
         "  " + Utf8Text(qwkName);
  // Without a title the row ends at the name, with no padding behind it.
  if (!title.empty()) {
    // Each byte of the name is one character on the screen.
    if (qwkName.Length() < kQwkNameWidth) out.append(kQwkNameWidth - qwkName.Length(), ' ');
    out += "  " + title;
  }
  out += '\n';
}

std::string InfoTail(const BoardInfo& info, bool json) {
  // With records, the bracket goes on its own line after the last one. The two braces then close
  // "boards" and the whole report.
  if (json) return std::string(info.boardCount == 0 ? "]\n" : "\n    ]\n") + "  }\n}\n";
  // Only the text form needs this note, since the JSON head already carries trailingBytes.
  if (info.trailingBytes == 0) return {};
  return Number(info.trailingBytes) +
         " bytes after the last whole record make no board; they are left as they are.\n";
}

}  // namespace qwk

#include "util/files.h"

#include <string_view>

#include "base/ascii.h"
#include "base/dos_path.h"
#include "platform/dos_errors.h"
#include "platform/drives.h"
#include "util/text.h"

namespace qwk {

namespace {

// Only this many characters of a typed answer are read as a number.
constexpr std::size_t kNumberTextLength = 66;

bool HasDriveLetter(const Text& path) {
  return path.Length() >= 2 && path.At(2) == ':';
}

// The current directory of the current drive in full form: "C:\" and the
// directory, so that changing back to it also selects the drive.
Text CurrentDirectoryPath() {
  const int drive = DosCurrentDrive();
  Text path;
  path.Append(static_cast<char>('A' + drive));
  path.Append(":\\");
  Text directory;
  if (DosCurrentDirectory(drive, directory)) path.Append(directory.View());
  return path;
}

// Changes directory the way the package always has: a leading "X:" selects
// that drive first, and the drive stays selected even when the directory
// cannot be entered.
bool ChangeDirectory(Text path) {
  if (path.Empty()) return true;
  if (HasDriveLetter(path)) {
    const std::uint8_t letter = AsciiUpper(path.At(1));
    if (letter < 'A' || letter > 'Z') return false;
    if (!DosSelectDrive(letter - 'A')) return false;
    if (path.Length() == 2) return true;
  }
  return DosChangeDirectory(path.View()) == 0;
}

struct NumberReading {
  std::int32_t value = 0;
  std::size_t failedAt = 0;  // position counted from 1; 0 when the reading succeeded
};

NumberReading Failed(std::size_t position) {
  return NumberReading{0, position};
}

int HexDigitValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

NumberReading ReadNumber(std::string_view text) {
  const std::size_t afterEnd = text.size() + 1;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  }
  if (i == text.size()) return Failed(afterEnd);

  std::uint32_t value = 0;
  for (; i < text.size(); ++i) {
    const std::size_t position = i + 1;
    if (hex) {
      const int digit = HexDigitValue(text[i]);
      if (digit < 0) return Failed(position);
      if ((value & 0xF0000000u) != 0) return Failed(position);
      value = (value << 4) | static_cast<std::uint32_t>(digit);
    } else {
      if (text[i] < '0' || text[i] > '9') return Failed(position);
      if (value >= (1u << 28)) return Failed(position);
      value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    }
  }
  if (negative) value = 0u - value;
  // A hexadecimal number is a bit pattern; a decimal one must fit the signed range.
  if (!hex && value != 0 && ((value & 0x80000000u) != 0) != negative) return Failed(afterEnd);
  return NumberReading{static_cast<std::int32_t>(value), 0};
}

}  // namespace

bool FileExists(Text path) {
  if (path.Empty()) return false;
  // DOS receives the path NUL-terminated, so a NUL inside it ends it.
  std::string_view view = path.View();
  view = view.substr(0, view.find('\0'));
  std::uint16_t attributes = 0;
  if (DosGetAttributes(view, attributes) != 0) return false;
  return (attributes & (kAttrDirectory | kAttrVolumeLabel)) == 0;
}

// Tries to enter the directory and puts back the current drive, its directory
// and the directory of the path's own drive, whatever the outcome.
bool CanEnterDirectory(Text path) {
  const Text saved = CurrentDirectoryPath();
  // Compared as characters: a lower-case letter counts as another drive even
  // when it names the current one, which only costs a redundant restore.
  const bool otherDrive = HasDriveLetter(path) && path.At(1) != saved.At(1);
  Text savedOther;
  if (otherDrive) {
    Text drive;
    drive.Append(static_cast<char>(path.At(1)));
    drive.Append(':');
    if (!ChangeDirectory(drive)) return false;
    savedOther = CurrentDirectoryPath();
  }
  const bool entered = ChangeDirectory(path);
  if (otherDrive) ChangeDirectory(savedOther);
  ChangeDirectory(saved);
  return entered;
}

bool DirectoryExists(Text path) {
  Text normal(WithoutTrailingBackslash(UpperText(TrimBlanks(path)).View()));
  // A bare drive names its root.
  if (!normal.Empty() && normal.Last() == ':') normal.Append('\\');
  return CanEnterDirectory(normal);
}

// Makes every directory along a full path, component by component from the
// drive root. Directories made before a failure stay in place; the caller
// learns only whether the whole path exists at the end.
bool CreateDirectoryPath(Text path) {
  if (path.Length() < 3 || path.At(2) != ':' || path.At(3) != '\\') return false;
  Text built(path.View().substr(0, 3));
  std::string_view rest = path.View().substr(3);
  while (DirectoryExists(built) && !rest.empty()) {
    if (built.Last() != '\\') built.Append('\\');
    while (!rest.empty() && rest.front() != '\\') {
      built.Append(rest.front());
      rest.remove_prefix(1);
    }
    if (!rest.empty()) rest.remove_prefix(1);
    DosMakeDirectory(built.View());  // whether it was made shows at the next pass
  }
  return DirectoryExists(path);
}

std::int32_t ParseNumber(Text text) {
  std::string_view view = text.View().substr(0, kNumberTextLength);
  NumberReading reading = ReadNumber(view);
  if (reading.failedAt != 0) {
    // Whatever stands before the failing character is the number.
    view = view.substr(0, reading.failedAt - 1);
    reading = ReadNumber(view);
  }
  if (view.empty()) return 0;
  return reading.value;
}

int CurrentDirectoryThere() {
  std::uint16_t attributes = 0;
  const int result = DosGetAttributes(".", attributes);
  if (result == kFileNotFound) return kPathNotFound;
  if (result != kNoError) return result;
  return (attributes & kAttrDirectory) != 0 ? kNoError : kPathNotFound;
}

}  // namespace qwk

// ExpandPath over any answer and any drive table: the result is always a
// full path without "." or ".." components, in upper case, expanding it
// again changes nothing, and it agrees with a model of the expansion and with
// the platform's own canonical form of the same path.
//
// Input: the current drive, the 26-bit mask of drives present, the current
// directory of the current drive, NUL, the current directory of the other
// drives, NUL, the path.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/drives.h"
#include "run/settings.h"

namespace qwk::fuzz {
namespace {

constexpr std::size_t kMaxDirectoryLength = 63;

char Upper(char ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

std::string ModelUpper(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = Upper(ch);
  return upper;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

// A current directory as the platform keeps one: upper-case components
// without "." or "..", joined by backslashes, at most 63 characters.
std::string AsCurrentDirectory(std::string_view source) {
  std::string directory;
  for (std::string_view part : Split(source, '\\')) {
    if (part.empty() || part == "." || part == ".." || part.find('/') != std::string_view::npos)
      continue;
    const std::size_t needed = part.size() + (directory.empty() ? 0 : 1);
    if (directory.size() + needed > kMaxDirectoryLength) break;
    if (!directory.empty()) directory += '\\';
    directory += ModelUpper(part);
  }
  return directory;
}

std::string_view NextPart(std::string_view& rest) {
  const std::size_t end = rest.find('\0');
  const std::string_view part = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return part;
}

// The expansion worked out on strings: drive, current directory, the answer,
// cut to 255 like every text, then the components resolved; the result is a
// text too, so a backslash after a final colon finds no room at 255.
std::string Model(std::string_view path, bool& cut) {
  std::string full;
  std::string_view rest = path;
  char drive = 0;
  if (path.size() >= 2 && path[1] == ':') {
    drive = Upper(path[0]);
    rest.remove_prefix(2);
  } else {
    drive = static_cast<char>('A' + Drives.currentDrive);
  }
  full += drive;
  full += ':';
  if (rest.empty() || rest[0] != '\\') {
    full += '\\';
    const int number = drive - 'A';
    if (drive >= 'A' && drive <= 'Z' && Drives.drives[number].present &&
        !Drives.drives[number].currentDir.empty()) {
      full += Drives.drives[number].currentDir;
      full += '\\';
    }
  }
  full += rest;
  cut = full.size() > 255;
  full.resize(std::min<std::size_t>(full.size(), 255));

  std::vector<std::string> kept;
  const std::vector<std::string_view> parts = Split(std::string_view(full).substr(3), '\\');
  for (std::string_view part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(ModelUpper(part));
  }
  std::string result = full.substr(0, 2);
  for (const std::string& part : kept) result += "\\" + part;
  if (result.back() == ':') result += '\\';
  result.resize(std::min<std::size_t>(result.size(), 255));
  return result;
}

}  // namespace
}  // namespace qwk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qwk;
  using namespace qwk::fuzz;
  if (size < 5) return 0;
  std::uint32_t mask = 0;
  std::memcpy(&mask, data + 1, sizeof mask);
  const int current = data[0] % kDriveCount;
  std::string_view rest = AsText({data + 5, size - 5});
  const std::string currentDir = AsCurrentDirectory(NextPart(rest));
  const std::string otherDir = AsCurrentDirectory(NextPart(rest));
  const std::string_view path = rest.substr(0, 255);

  Drives = DriveTable{};
  for (int drive = 0; drive < kDriveCount; ++drive) {
    Drives.drives[drive].present = ((mask >> drive) & 1u) != 0 || drive == current;
    Drives.drives[drive].hostRoot = "/nonexistent";
    Drives.drives[drive].currentDir = drive == current ? currentDir : otherDir;
  }
  Drives.currentDrive = current;

  const Text expanded = ExpandPath(Text(path));
  const std::string_view result = expanded.View();
  Check(result.size() >= 3 && result[1] == ':' && result[2] == '\\',
        "the result starts with a drive, a colon and a backslash");
  const char drive =
      path.size() >= 2 && path[1] == ':' ? Upper(path[0]) : static_cast<char>('A' + current);
  Check(result[0] == drive, "the drive is the one named, or the current one");
  for (const std::string_view part : Split(result.substr(3), '\\')) {
    Check(part != "." && part != "..", "no . or .. component is left");
  }
  for (const char ch : result) Check(ch < 'a' || ch > 'z', "letters are in upper case");
  Check(ExpandPath(expanded) == expanded, "a full path expands to itself");
  bool cut = false;
  Check(result == Model(path, cut), "the expansion is the model's");

  // The platform's canonical form names the same directory wherever both
  // apply: a path without '/' or NUL, within 255 characters once expanded,
  // that the platform takes.
  int canonicalDrive = 0;
  std::string canonical;
  if (path.find('/') == std::string_view::npos && path.find('\0') == std::string_view::npos &&
      !cut && CanonicalDosPath(path, canonicalDrive, canonical) == 0) {
    std::string_view plain = result;
    if (plain.size() > 3 && plain.back() == '\\') plain.remove_suffix(1);
    Check(plain == ModelUpper(canonical), "the platform's canonical form agrees");
  }
  return 0;
}

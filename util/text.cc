#include "util/text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/ascii.h"
#include "platform/cp437.h"
#include "platform/dos_machine.h"

namespace qwk {

namespace {

constexpr std::size_t kFileNameLength = 64;
constexpr char kCodePairLead = 3;

bool IsBlank(std::uint8_t ch) {
  return ch <= 0x20;
}

bool IsPathDelimiter(std::uint8_t ch) {
  return ch == 0x00 || ch == ':' || ch == '\\';
}

}  // namespace

const std::array<std::uint8_t, kUpperTableSize> DefaultUpperTable = kCp437UpperTable;

std::array<std::uint8_t, kUpperTableSize> UpperTable = kCp437UpperTable;

// Asks the country once, at start-up, so that upper-casing never has to call
// DOS again.
void BuildUpperTable() {
  UpperTable = DefaultUpperTable;
  if (DosVersionMajor() <= 2) return;  // no country information before DOS 3
  CaseMapRoutine routine = nullptr;
  if (!DosCountryCaseMap(routine)) return;
  if (routine == nullptr) return;
  for (std::size_t i = 0; i < kUpperTableSize; ++i) {
    UpperTable[i] = routine(static_cast<std::uint8_t>(kUpperTableFirst + i));
  }
}

// A longer text is a text's first 255 characters, as for every text
// operation.
Text TrimBlanks(std::string_view text) {
  std::string_view view = text.substr(0, Text::kCapacity);
  while (!view.empty() && IsBlank(static_cast<std::uint8_t>(view.back()))) view.remove_suffix(1);
  while (!view.empty() && IsBlank(static_cast<std::uint8_t>(view.front()))) view.remove_prefix(1);
  return Text(view);
}

std::uint8_t UpperChar(std::uint8_t ch) {
  return UpperByTable(ch, UpperTable);
}

Text UpperText(Text text) {
  for (std::size_t i = 0; i < text.Length(); ++i) {
    text.chars[i] = static_cast<char>(UpperChar(static_cast<std::uint8_t>(text.chars[i])));
  }
  return text;
}

Text PadRight(Text text, char fill, std::uint8_t width) {
  if (text.Length() >= width) return text;
  Text result;
  std::memset(result.chars.data(), fill, width);
  MoveBytes(text.chars.data(), result.chars.data(), text.length);
  result.length = width;
  return result;
}

Text PadRightBlanks(Text text, std::uint8_t width) {
  return PadRight(text, ' ', width);
}

Text PadLeft(Text text, char fill, std::uint8_t width) {
  if (text.Length() >= width) return text;
  Text result;
  std::memset(result.chars.data(), fill, width);
  MoveBytes(text.chars.data(), result.chars.data() + (width - text.length), text.length);
  result.length = width;
  return result;
}

Text NumberText(std::int32_t value) {
  // "-2147483648" is the longest.
  std::array<char, 12> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  (void)error;  // twelve characters hold every 32-bit value
  return Text(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

Text FileNamePart(Text path) {
  std::string_view view = path.View();
  for (std::size_t i = view.size(); i > 0; --i) {
    if (IsPathDelimiter(static_cast<std::uint8_t>(view[i - 1]))) {
      view.remove_prefix(i);
      break;
    }
  }
  return Text(view.substr(0, kFileNameLength));
}

// The byte after a lead goes with it, even when it is a lead itself; a lead
// that ends the text goes alone. A longer text is a text's first 255
// characters, as for every text operation. What lies between the pairs is
// taken a run at a time.
Text StripCodePairs(std::string_view text) {
  text = text.substr(0, Text::kCapacity);
  Text stripped;
  for (;;) {
    const std::size_t lead = std::min(text.find(kCodePairLead), text.size());
    std::memcpy(stripped.chars.data() + stripped.length, text.data(), lead);
    stripped.length = static_cast<std::uint8_t>(stripped.length + lead);
    if (text.size() - lead <= 2) break;
    text.remove_prefix(lead + 2);
  }
  return stripped;
}

Text WithTrailingBackslash(Text path) {
  // A full text has no room for the backslash and stays as it is.
  if (!path.Empty() && !IsPathDelimiter(path.Last())) path.Append('\\');
  return path;
}

void MoveBytes(const void* source, void* destination, std::uint16_t count) {
  if (count == 0) return;
  std::memmove(destination, source, count);
}

}  // namespace qwk

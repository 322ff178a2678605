// The lenient number reader over any typed answer: it never fails, and it
// gives what its rules say, worked out here with 64-bit arithmetic and the
// digit runs of the answer rather than the reader's own bit tests.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "util/files.h"
#include "util/text.h"

namespace qwk::fuzz {
namespace {

constexpr std::size_t kReadLength = 66;
constexpr std::int64_t kDigitLimit = std::int64_t{1} << 28;

int DigitValue(char ch, int base) {
  int value = -1;
  if (ch >= '0' && ch <= '9') value = ch - '0';
  if (ch >= 'A' && ch <= 'F') value = ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') value = ch - 'a' + 10;
  return value < base ? value : -1;
}

struct Reading {
  std::optional<std::int32_t> value;  // none: failed
  std::size_t failedAt = 0;           // from 1
};

// One reading of the whole text: spaces, a sign, a dollar, then a run of
// digits that must reach the end.
Reading ReadOnce(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  const bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  const bool hex = at < text.size() && text[at] == '$';
  if (hex) ++at;
  const int base = hex ? 16 : 10;
  const std::size_t afterEnd = text.size() + 1;
  if (at == text.size()) return {std::nullopt, afterEnd};

  // The longest run of digits and, along it, the value of every prefix.
  std::int64_t value = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) return {std::nullopt, i + 1};
    // Decimal: no digit once the value reached 2^28; hexadecimal: no digit
    // that would push a set bit out of 32 bits, which is the same bound.
    if (value >= kDigitLimit) return {std::nullopt, i + 1};
    value = value * base + digit;
  }
  if (hex) {
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (negative) bits = ~bits + 1;
    std::int32_t pattern = 0;
    std::memcpy(&pattern, &bits, sizeof pattern);
    return {pattern, 0};
  }
  const std::int64_t signedValue = negative ? -value : value;
  if (signedValue > INT32_MAX || signedValue < INT32_MIN) return {std::nullopt, afterEnd};
  return {static_cast<std::int32_t>(signedValue), 0};
}

std::int32_t Reference(std::string_view text) {
  text = text.substr(0, kReadLength);
  Reading reading = ReadOnce(text);
  if (!reading.value) {
    text = text.substr(0, reading.failedAt - 1);
    reading = ReadOnce(text);
  }
  if (text.empty()) return 0;
  return reading.value.value_or(0);
}

std::int32_t Parse(std::string_view text) {
  return ParseNumber(Text(text));
}

}  // namespace
}  // namespace qwk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qwk::fuzz;
  const std::string_view input = AsText({data, size});
  // An answer line holds at most 255 characters.
  const std::string_view answer = input.substr(0, 255);
  Check(Parse(answer) == Reference(answer), "ParseNumber gives what its rules say");
  Check(Parse(answer) == Parse(answer.substr(0, kReadLength)),
        "only the first 66 characters count");

  // Every 32-bit value written out is read back exactly: in decimal, after
  // leading spaces and before anything that is not a digit, and as a
  // hexadecimal bit pattern.
  if (size >= 5) {
    std::int32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    const std::size_t spaces = data[4] % 40;
    std::string junk(input.substr(5, 20));
    if (!junk.empty() && junk[0] >= '0' && junk[0] <= '9') junk[0] = 'x';
    const std::string decimal(qwk::NumberText(value).View());
    Check(Parse(decimal) == value, "a decimal number reads back");
    Check(Parse(std::string(spaces, ' ') + decimal + junk) == value,
          "spaces before and other characters after do not change the number");
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(value));
    Check(Parse(hex) == value, "a hexadecimal bit pattern reads back");
  }
  return 0;
}

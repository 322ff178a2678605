#include "store/record_field.h"

#include <algorithm>
#include <string_view>

namespace qwk {

// Words are stored low byte first whatever the host's byte order, so the
// package's files read the same on every machine.
std::uint16_t ReadWord(std::span<const std::uint8_t> record, std::size_t offset) {
  if (offset >= record.size() || record.size() - offset < 2) return 0;
  return static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
}

void WriteWord(std::span<std::uint8_t> record, std::size_t offset, std::uint16_t value) {
  if (offset >= record.size() || record.size() - offset < 2) return;
  record[offset] = static_cast<std::uint8_t>(value & 0xFF);
  record[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A damaged length byte may claim more characters than the record holds
// behind it; only what lies inside the record is taken.
std::string_view TextFieldView(std::span<const std::uint8_t> record, std::size_t offset) {
  if (offset >= record.size()) return {};
  const std::size_t room = record.size() - offset - 1;
  const std::size_t count = std::min<std::size_t>(record[offset], room);
  return {reinterpret_cast<const char*>(record.data() + offset + 1), count};
}

Text ReadTextField(std::span<const std::uint8_t> record, std::size_t offset) {
  return Text(TextFieldView(record, offset));
}

void WriteTextField(std::span<std::uint8_t> record, std::size_t offset, std::size_t capacity,
                    Text value) {
  if (offset >= record.size()) return;
  const std::size_t room = record.size() - offset - 1;
  const std::size_t count = std::min({value.Length(), capacity, room});
  record[offset] = static_cast<std::uint8_t>(count);
  std::copy_n(value.chars.begin(), count, record.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

}  // namespace qwk

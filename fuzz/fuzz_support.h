#pragma once

// What the fuzz targets share: a property that must hold for every input,
// the input seen as bytes and as a text, and the record fields read straight
// from the bytes, as a check on the record readers.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

#include "util/call_site.h"

namespace qwk::fuzz {

// A property that does not hold makes the input a finding: libFuzzer keeps
// it as a crash artifact.
inline void Check(bool holds, const char* property, CallSite where = CallSite::current()) {
  if (holds) return;
  std::fprintf(stderr, "%s:%u: property does not hold: %s\n", where.file_name(),
               static_cast<unsigned>(where.line()), property);
  std::abort();
}

inline std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A text field at the offset: its length byte and that many characters, as
// far as the record reaches.
inline std::string_view TextAt(std::span<const std::uint8_t> record, std::size_t offset) {
  const std::size_t room = record.size() - offset - 1;
  const std::size_t length = record[offset] < room ? record[offset] : room;
  return AsText(record.subspan(offset + 1, length));
}

inline std::uint16_t WordAt(std::span<const std::uint8_t> record, std::size_t offset) {
  return static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
}

// The text without the blanks (every byte up to 32) at its ends.
inline std::string_view Trimmed(std::string_view text) {
  auto blank = [](char ch) { return static_cast<std::uint8_t>(ch) <= ' '; };
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  return text;
}

// True when the two records differ at most inside the given byte ranges
// (first byte, count), which come in ascending order.
inline bool SameOutside(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                        std::initializer_list<std::pair<std::size_t, std::size_t>> ranges) {
  if (before.size() != after.size()) return false;
  std::size_t from = 0;
  auto same = [&](std::size_t to) {
    return to <= from || std::memcmp(before.data() + from, after.data() + from, to - from) == 0;
  };
  for (const auto& [first, count] : ranges) {
    if (!same(first)) return false;
    from = first + count;
  }
  return same(before.size());
}

}  // namespace qwk::fuzz

#pragma once

// Fields inside a fixed-size record: little-endian words and ShortString
// texts. A reader takes the length byte and that many characters, but never
// reads past the end of the record; a writer stores the length byte and the
// characters up to the new length, cut to the field's capacity, and leaves
// the bytes behind them as they were.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/short_string.h"

namespace qwk {

std::uint16_t ReadWord(std::span<const std::uint8_t> record, std::size_t offset);
void WriteWord(std::span<std::uint8_t> record, std::size_t offset, std::uint16_t value);
Text ReadTextField(std::span<const std::uint8_t> record, std::size_t offset);
// The characters ReadTextField takes, where they lie in the record: valid for
// as long as the record is, for a reader that only looks at them.
std::string_view TextFieldView(std::span<const std::uint8_t> record, std::size_t offset);
void WriteTextField(std::span<std::uint8_t> record, std::size_t offset, std::size_t capacity,
                    Text value);

}  // namespace qwk

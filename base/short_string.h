#pragma once

// The package's text type: a length byte and room for exactly N characters.
// Characters are single bytes of the DOS code page; they are compared as
// unsigned values. Assigning a longer text keeps its first N characters, and
// storing a value writes only the length byte and the characters up to the new
// length: the bytes behind it keep what they held, as they do in the records.
//
// It sits below every layer, the platform included, since DOS's own answers
// (a current directory) come as this type.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qwk {

template <std::size_t N>
struct ShortString {
  static_assert(N >= 1 && N <= 255, "a ShortString holds 1 to 255 characters");
  static constexpr std::size_t kCapacity = N;

  std::uint8_t length = 0;
  std::array<char, N> chars{};

  constexpr ShortString() = default;
  constexpr ShortString(std::string_view text) { Assign(text); }
  constexpr ShortString(const char* text) { Assign(std::string_view(text)); }
  template <std::size_t M>
  constexpr ShortString(const ShortString<M>& other) {
    Assign(other.View());
  }
  // Copy and assignment differ on purpose. A copy is a new value and takes
  // the whole of its source, the bytes behind the length included, so it is
  // byte for byte what it was made from. Assignment is a store into a value
  // that is already there: only the length byte and the characters are
  // written, and the bytes behind keep what they held, as in a record.
  constexpr ShortString(const ShortString& other) = default;

  constexpr ShortString& operator=(const ShortString& other) {
    Assign(other.View());
    return *this;
  }
  template <std::size_t M>
  constexpr ShortString& operator=(const ShortString<M>& other) {
    Assign(other.View());
    return *this;
  }
  constexpr ShortString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  constexpr ShortString& operator=(const char* text) {
    Assign(std::string_view(text));
    return *this;
  }

  // Writes the length byte and the first min(size, N) characters only.
  constexpr void Assign(std::string_view text) {
    const std::size_t count = text.size() < N ? text.size() : N;
    std::copy_n(text.data(), count, chars.data());
    length = static_cast<std::uint8_t>(count);
  }

  // Adds one character at the end; a full text stays as it is.
  constexpr void Append(char ch) {
    if (length < N) chars[length++] = ch;
  }
  // Adds characters at the end until the capacity is reached.
  constexpr void Append(std::string_view text) {
    const std::size_t count = text.size() < N - length ? text.size() : N - length;
    std::copy_n(text.data(), count, chars.data() + length);
    length = static_cast<std::uint8_t>(length + count);
  }

  constexpr std::string_view View() const { return {chars.data(), length}; }
  constexpr std::size_t Length() const { return length; }
  constexpr bool Empty() const { return length == 0; }
  // The character at position pos, counted from 1 as the package counts.
  constexpr std::uint8_t At(std::size_t pos) const {
    return static_cast<std::uint8_t>(chars[pos - 1]);
  }
  constexpr std::uint8_t Last() const { return At(length); }

  constexpr bool operator==(std::string_view other) const { return View() == other; }
  template <std::size_t M>
  constexpr bool operator==(const ShortString<M>& other) const {
    return View() == other.View();
  }
};

// The capacity every text operation yields.
using Text = ShortString<255>;

// Joining texts stops at 255 characters.
template <std::size_t A, std::size_t B>
constexpr Text operator+(const ShortString<A>& left, const ShortString<B>& right) {
  Text result(left);
  result.Append(right.View());
  return result;
}
template <std::size_t A>
constexpr Text operator+(const ShortString<A>& left, std::string_view right) {
  Text result(left);
  result.Append(right);
  return result;
}
template <std::size_t B>
constexpr Text operator+(std::string_view left, const ShortString<B>& right) {
  Text result(left);
  result.Append(right.View());
  return result;
}

}  // namespace qwk

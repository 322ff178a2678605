// The text type's storing rule, on which every field of the records relies:
// a stored value writes the length byte and its characters, and the bytes
// behind the new length keep what they held.

#include "base/short_string.h"

#include <gtest/gtest.h>

#include <string_view>

namespace qwk {
namespace {

template <std::size_t N>
std::string_view Behind(const ShortString<N>& text) {
  return std::string_view(text.chars.data(), N).substr(text.Length());
}

TEST(ShortStringStore, EveryAssignmentKeepsTheBytesBehindTheLength) {
  const ShortString<8> shorter("AB");
  const ShortString<4> narrower("AB");
  struct Case {
    const char* name;
    void (*store)(ShortString<8>& into, const ShortString<8>& shorterOne,
                  const ShortString<4>& narrowerOne);
  } cases[] = {
      {"same capacity",
       [](ShortString<8>& into, const ShortString<8>& s, const ShortString<4>&) { into = s; }},
      {"other capacity",
       [](ShortString<8>& into, const ShortString<8>&, const ShortString<4>& n) { into = n; }},
      {"string view", [](ShortString<8>& into, const ShortString<8>&,
                         const ShortString<4>&) { into = std::string_view("AB"); }},
      {"C text",
       [](ShortString<8>& into, const ShortString<8>&, const ShortString<4>&) { into = "AB"; }},
      {"Assign", [](ShortString<8>& into, const ShortString<8>&,
                    const ShortString<4>&) { into.Assign("AB"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShortString<8> field("SPRINGFI");
    c.store(field, shorter, narrower);
    EXPECT_EQ(field.View(), "AB");
    EXPECT_EQ(Behind(field), "RINGFI");
    // Emptied, the field still holds its former characters behind a length of 0.
    field = ShortString<8>();
    EXPECT_EQ(field.Length(), 0u);
    EXPECT_EQ(Behind(field), "ABRINGFI");
  }
}

// A copy is a new value: it is byte for byte what it was made from.
TEST(ShortStringStore, ACopyTakesTheWholeOfItsSource) {
  ShortString<8> source("SPRINGFI");
  source = "AB";
  const ShortString<8> copy(source);
  EXPECT_EQ(copy.View(), "AB");
  EXPECT_EQ(Behind(copy), "RINGFI");
}

TEST(ShortStringStore, ALongerTextKeepsItsFirstCharacters) {
  ShortString<4> field("ABCDEFG");
  EXPECT_EQ(field.View(), "ABCD");
  field = ShortString<8>("WXYZ1234");
  EXPECT_EQ(field.View(), "WXYZ");
}

}  // namespace
}  // namespace qwk

#pragma once

// Every table of cases in these tests names its cases by a `name` field:
// the name generator makes it part of the test's name, and PrintTo makes a
// failure name the case rather than dump its bytes.

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

namespace qwk {

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

template <typename Case>
concept NamedCase = requires(const Case& c) {
  { c.name } -> std::convertible_to<std::string_view>;
};

namespace {

// The case tables live in the unnamed namespace inside qwk, which is one
// namespace across a test file and this header, so GoogleTest's printer finds
// this by argument-dependent lookup; being constrained, it is preferred to
// the printer's own byte dump. A table that prints its cases its own way
// declares a PrintTo for its type, which is preferred to this one.
template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

}  // namespace
}  // namespace qwk

#pragma once

// Every table of cases in these tests names its cases by a `name` field.

#include <gtest/gtest.h>

#include <string>

namespace qwk {

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

}  // namespace qwk

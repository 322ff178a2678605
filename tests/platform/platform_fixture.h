#pragma once

// What the platform tests share: a fixture that gives every test its own
// drive table over a temporary directory and puts the process's drives back
// afterwards.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/saved_state.h"

namespace qwk::test {

// Drive C over <scratch>/c, current; every test starts from it and the
// process's drives are restored when it ends.
class DriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeHostDirectory(scratch_ / "c"));
    Drives = DriveTable{};
    Map(2, scratch_ / "c");
    Drives.currentDrive = 2;
  }
  void Map(int drive, const std::string& hostRoot, std::string currentDir = "") {
    Drives.drives[drive] = Drive{true, hostRoot, std::move(currentDir)};
  }
  // A host path below drive C's root.
  std::string OnC(std::string_view relative) const {
    return scratch_ / ("c/" + std::string(relative));
  }

  TempDir scratch_;

 private:
  SavedState<DriveTable> saved_{Drives};
};

}  // namespace qwk::test

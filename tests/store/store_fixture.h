#pragma once

// What the store tests share: drive C over a fresh host directory (and D over
// a second one), the open-mode bytes, and the process's drives put back after
// every test.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/drives.h"
#include "store/record_file.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/saved_state.h"

namespace qwk::test {

// Bytes that differ from one position to the next, so a shifted or
// misplaced record shows.
inline Bytes Pattern(std::size_t size, std::uint8_t seed = 1) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>((i * 7 + seed) % 251);
  }
  return bytes;
}

class StoreTest : public ::testing::Test {
 protected:
  // An open mode that neither the load nor the save uses, so a mode left
  // behind shows.
  static constexpr std::uint8_t kCallerMode = 0x42;

  void SetUp() override {
    ASSERT_TRUE(MakeHostDirectory(temp_ / "c"));
    ASSERT_TRUE(MakeHostDirectory(temp_ / "d"));
    Drives = DriveTable{};
    Drives.drives[2] = Drive{true, temp_ / "c", ""};
    Drives.drives[3] = Drive{true, temp_ / "d", ""};
    Drives.currentDrive = 2;
    OpenMode = 2;
    ReadShareMode = 0;
    WriteShareMode = 2;
  }
  // Host paths below the roots of drives C and D.
  std::string OnC(std::string_view relative) const {
    return temp_ / ("c/" + std::string(relative));
  }
  std::string OnD(std::string_view relative) const {
    return temp_ / ("d/" + std::string(relative));
  }

  TempDir temp_;

 private:
  SavedState<DriveTable, std::uint8_t, std::uint8_t, std::uint8_t> saved_{
      Drives, OpenMode, ReadShareMode, WriteShareMode};
};

}  // namespace qwk::test

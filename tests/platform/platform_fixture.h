#pragma once

// What the platform tests share: a scratch directory tree on the host, and a
// fixture that gives every test its own drive table and puts the process's
// drives back afterwards.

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

namespace qwk::test {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qwk-platform-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(std::string_view relative) const {
    return path_ + "/" + std::string(relative);
  }

 private:
  std::string path_;
};

inline bool MakeDirs(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return !error;
}

inline bool WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool HostExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// Drive C over <scratch>/c, current; every test starts from it and the
// process's drives are restored when it ends.
class DriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Drives;
    ASSERT_FALSE(scratch_.Path().empty());
    ASSERT_TRUE(MakeDirs(scratch_ / "c"));
    Drives = DriveTable{};
    Map(2, scratch_ / "c");
    Drives.currentDrive = 2;
  }
  void TearDown() override { Drives = saved_; }

  void Map(int drive, const std::string& hostRoot, std::string currentDir = "") {
    Drives.drives[drive] = Drive{true, hostRoot, std::move(currentDir)};
  }
  // A host path below drive C's root.
  std::string OnC(std::string_view relative) const {
    return scratch_ / ("c/" + std::string(relative));
  }

  ScratchDir scratch_;

 private:
  DriveTable saved_;
};

}  // namespace qwk::test

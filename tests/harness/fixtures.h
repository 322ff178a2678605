#pragma once

// Small helpers for tests that work on real files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qwk::test {

// A fresh directory under the system's temporary directory (TMPDIR, else
// /tmp), removed with everything in it when the object goes. When it cannot
// be made the process ends at once: Path() is never empty.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  // Path() + "/" + relative
  std::string operator/(std::string_view relative) const;

 private:
  std::string path_;
};

using Bytes = std::vector<std::uint8_t>;

bool WriteFileBytes(const std::string& path, const Bytes& bytes);
Bytes ReadFileBytes(const std::string& path);  // empty when missing
bool WriteFileText(const std::string& path, std::string_view bytes);
std::string ReadFileText(const std::string& path);  // empty when missing
bool FileExistsOnHost(const std::string& path);
bool MakeHostDirectory(const std::string& path);  // with parents

}  // namespace qwk::test

// The floor of the board pass: the least a program must do to give every
// board its QWK fields under the same dialogue. Per board it reads the record
// with one call, shows the same write statements as qwkconv (title line,
// question, the echo of Enter, the empty line: each is on the screen before
// the next key is waited for), and writes the record back with one call.
// Keys are read from the terminal in blocks.
//
//   floor_pass HOSTPATH SHOWNNAME SKIPKEYS
//
// HOSTPATH is MBOARDS.DAT on the host, SHOWNNAME the name the "[> Reading"
// line shows, SKIPKEYS the keys typed ahead for the questions before the pass.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/floor_tty.h"
#include "store/board_rec.h"

namespace qwk::bench {
namespace {

// The record layout is the one thing taken from the system.
constexpr std::size_t kRecordSize = kBoardRecSize;
using board_field::kAltName;
using board_field::kQwkConference;
using board_field::kQwkName;
using board_field::kQwkNameCapacity;
using board_field::kTitle;
constexpr std::uint32_t kMaxBoards = 65536;

int tty = -1;
unsigned char keys[4096];
ssize_t keysHeld = 0;
ssize_t keyAt = 0;

bool Show(std::string_view bytes) {
  return ::write(tty, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

int NextKey() {
  if (keyAt == keysHeld) {
    keysHeld = ::read(tty, keys, sizeof keys);
    keyAt = 0;
    if (keysHeld <= 0) return -1;
  }
  return keys[keyAt++];
}

std::string_view Field(const unsigned char* record, std::size_t offset) {
  return {reinterpret_cast<const char*>(record + offset + 1), record[offset]};
}

void SetName(unsigned char* record, std::string_view name) {
  if (name.size() > kQwkNameCapacity) name = name.substr(0, kQwkNameCapacity);
  record[kQwkName] = static_cast<unsigned char>(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) record[kQwkName + 1 + i] = name[i];
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return upper;
}

void SetUp(unsigned char* record, std::uint32_t index) {
  record[kQwkConference] = static_cast<unsigned char>(index & 0xFF);
  record[kQwkConference + 1] = static_cast<unsigned char>(index >> 8);
  std::string_view alt = Field(record, kAltName);
  while (!alt.empty() && alt.front() == ' ') alt.remove_prefix(1);
  while (!alt.empty() && alt.back() == ' ') alt.remove_suffix(1);
  if (!alt.empty()) {
    SetName(record, Upper(alt));
  } else {
    std::string number = std::to_string(index);
    if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
    SetName(record, "QWK" + number);
  }
}

std::string TitleLine(const unsigned char* record, std::uint32_t index) {
  const std::string_view title = Field(record, kTitle);
  std::string line;
  for (std::size_t i = 0; i < title.size(); ++i) {
    if (title[i] == 3) {
      ++i;
      continue;
    }
    line.push_back(title[i]);
  }
  line += " #" + std::to_string(index) + "\r\n";
  return line;
}

// One answer line: printable keys echoed and kept, Enter echoed as a line end.
bool AskName(unsigned char* record) {
  const std::string_view current = Field(record, kQwkName);
  if (!Show("QWK Board Name (10 chars) [" + std::string(current) + "]: ")) return false;
  std::string answer;
  for (;;) {
    const int key = NextKey();
    if (key < 0) return false;
    if (key == '\r' || key == '\n') break;
    if (key < ' ' || key > '~') continue;
    answer.push_back(static_cast<char>(key));
    const char echo = static_cast<char>(key);
    if (!Show(std::string_view(&echo, 1))) return false;
  }
  if (!Show("\r\n")) return false;
  std::string_view typed = answer;
  while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  if (!typed.empty()) SetName(record, Upper(typed));
  return true;
}

bool Pass(const char* hostPath, std::string_view shownName) {
  for (std::string_view line :
       {"\r\n", "\r\n", "Initializing QWK Message Base Fields.\r\n",
        "Note: The QWK standard limits off-line board names to 10 characters.\r\n", "\r\n"}) {
    if (!Show(line)) return false;
  }
  if (!Show("[> Reading " + Upper(shownName) + " ...\r\n") || !Show("\r\n")) return false;
  const int file = ::open(hostPath, O_RDWR | O_CLOEXEC);
  if (file < 0) return false;
  struct stat info {};
  if (::fstat(file, &info) != 0) return false;
  std::uint32_t count = static_cast<std::uint32_t>(info.st_size / kRecordSize);
  if (count > kMaxBoards) count = kMaxBoards;
  unsigned char record[kRecordSize];
  for (std::uint32_t index = 0; index < count; ++index) {
    const off_t at = static_cast<off_t>(index) * kRecordSize;
    if (::pread(file, record, kRecordSize, at) != static_cast<ssize_t>(kRecordSize)) return false;
    const std::uint32_t conference = record[kQwkConference] | (record[kQwkConference + 1] << 8);
    if (record[kQwkName] == 0 || (index != 0 && conference == 0)) SetUp(record, index);
    if (!Show(TitleLine(record, index)) || !AskName(record) || !Show("\r\n")) return false;
    if (::pwrite(file, record, kRecordSize, at) != static_cast<ssize_t>(kRecordSize)) return false;
  }
  return ::close(file) == 0;
}

int Main(int argc, char** argv) {
  if (argc != 4) return 2;
  termios saved{};
  tty = OpenRawTerminal(saved);
  if (tty < 0) return 2;
  bool done = true;
  for (long skip = std::strtol(argv[3], nullptr, 10); skip > 0 && done; --skip) {
    done = NextKey() >= 0;
  }
  done = done && Pass(argv[1], argv[2]);
  ::tcsetattr(tty, TCSANOW, &saved);
  return done ? 0 : 1;
}

}  // namespace
}  // namespace qwk::bench

int main(int argc, char** argv) {
  return qwk::bench::Main(argc, argv);
}

// The floors of the board pass: the least a program must do to give every
// board its QWK fields under the same dialogue, in three forms.
//
//   floor_pass MODE HOSTPATH SHOWNNAME SKIPKEYS
//
// MODE "board": per board one pread of the record, the board's screen bytes
//   (title line, question, the echo of the answer, the empty line) with one
//   write, and one pwrite. What is shown is sent earlier only when a key must
//   be waited for that has not been typed yet.
// MODE "statements": the same, but the board's four write statements each
//   sent when it ends, as a console that sends every statement does.
// MODE "records": the records read and written, nothing shown but the pass's
//   first and last line ends, which the benchmark times the pass by.
//
// HOSTPATH is MBOARDS.DAT on the host, SHOWNNAME the name the "[> Reading"
// line shows, SKIPKEYS the keys typed ahead for the questions before the pass.
// Keys are read from the terminal in blocks. Nothing is taken from the heap,
// and nothing of the C++ library is linked.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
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

enum class Mode { kBoard, kStatements, kRecords };
Mode mode = Mode::kBoard;

int tty = -1;
unsigned char keys[4096];
ssize_t keysHeld = 0;
ssize_t keyAt = 0;

// What is shown and not yet sent; a board's screen is far smaller.
char out[1 << 16];
std::size_t outHeld = 0;

bool Send() {
  std::size_t sent = 0;
  while (sent < outHeld) {
    const ssize_t written = ::write(tty, out + sent, outHeld - sent);
    if (written <= 0) return false;
    sent += static_cast<std::size_t>(written);
  }
  outHeld = 0;
  return true;
}

void Put(std::string_view bytes) {
  std::memcpy(out + outHeld, bytes.data(), bytes.size());
  outHeld += bytes.size();
}

// The end of a write statement: sent at once only by the statements floor.
bool EndStatement() {
  return mode != Mode::kStatements || Send();
}

int NextKey() {
  if (keyAt == keysHeld) {
    // The question must be on the screen before its key is waited for.
    if (!Send()) return -1;
    keysHeld = ::read(tty, keys, sizeof keys);
    keyAt = 0;
    if (keysHeld <= 0) return -1;
  }
  return keys[keyAt++];
}

std::string_view Field(const unsigned char* record, std::size_t offset) {
  return {reinterpret_cast<const char*>(record + offset + 1), record[offset]};
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The name stored in upper case, cut to the field's capacity.
void SetName(unsigned char* record, std::string_view name) {
  if (name.size() > kQwkNameCapacity) name = name.substr(0, kQwkNameCapacity);
  record[kQwkName] = static_cast<unsigned char>(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char ch = name[i];
    record[kQwkName + 1 + i] = static_cast<unsigned char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  }
}

// The decimal digits of a number, at least `width` of them.
std::string_view Digits(std::uint32_t number, std::size_t width, char (&text)[16]) {
  char* end = text + sizeof text;
  char* at = end;
  do {
    *--at = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (static_cast<std::size_t>(end - at) < width) *--at = '0';
  return {at, static_cast<std::size_t>(end - at)};
}

void SetUp(unsigned char* record, std::uint32_t index) {
  record[kQwkConference] = static_cast<unsigned char>(index & 0xFF);
  record[kQwkConference + 1] = static_cast<unsigned char>(index >> 8);
  const std::string_view alt = Trimmed(Field(record, kAltName));
  if (!alt.empty()) {
    SetName(record, alt);
    return;
  }
  char number[16];
  char name[16] = "QWK";
  const std::string_view digits = Digits(index, 3, number);
  std::memcpy(name + 3, digits.data(), digits.size());
  SetName(record, std::string_view(name, 3 + digits.size()));
}

bool TitleLine(const unsigned char* record, std::uint32_t index) {
  const std::string_view title = Field(record, kTitle);
  for (std::size_t i = 0; i < title.size(); ++i) {
    if (title[i] == 3) {
      ++i;
      continue;
    }
    out[outHeld++] = title[i];
  }
  char number[16];
  Put(" #");
  Put(Digits(index, 1, number));
  Put("\r\n");
  return EndStatement();
}

// One answer line: printable keys echoed and kept, Enter echoed as a line end.
bool AskName(unsigned char* record) {
  Put("QWK Board Name (10 chars) [");
  Put(Field(record, kQwkName));
  Put("]: ");
  if (!EndStatement()) return false;
  char answer[128];
  std::size_t typed = 0;
  for (;;) {
    const int key = NextKey();
    if (key < 0) return false;
    if (key == '\r' || key == '\n') break;
    if (key < ' ' || key > '~' || typed == sizeof answer) continue;
    answer[typed++] = static_cast<char>(key);
    out[outHeld++] = static_cast<char>(key);
    if (!EndStatement()) return false;
  }
  Put("\r\n");
  if (!EndStatement()) return false;
  const std::string_view name = Trimmed(std::string_view(answer, typed));
  if (!name.empty()) SetName(record, name);
  return true;
}

bool Pass(const char* hostPath, const char* shownName) {
  if (mode == Mode::kRecords) {
    Put("\r\n");
  } else {
    Put("\r\n\r\nInitializing QWK Message Base Fields.\r\n"
        "Note: The QWK standard limits off-line board names to 10 characters.\r\n\r\n"
        "[> Reading ");
    for (const char* at = shownName; *at != '\0'; ++at) {
      out[outHeld++] = *at >= 'a' && *at <= 'z' ? static_cast<char>(*at - 32) : *at;
    }
    Put(" ...\r\n\r\n");
  }
  if (!Send()) return false;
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
    if (mode != Mode::kRecords) {
      if (!TitleLine(record, index) || !AskName(record)) return false;
      Put("\r\n");
      if (!Send()) return false;
    }
    if (::pwrite(file, record, kRecordSize, at) != static_cast<ssize_t>(kRecordSize)) return false;
  }
  if (mode == Mode::kRecords) Put("\r\n");
  return Send() && ::close(file) == 0;
}

int Main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string_view modeName = argv[1];
  if (modeName == "statements") {
    mode = Mode::kStatements;
  } else if (modeName == "records") {
    mode = Mode::kRecords;
  } else if (modeName != "board") {
    return 2;
  }
  termios saved{};
  tty = OpenRawTerminal(saved);
  if (tty < 0) return 2;
  bool done = true;
  for (long skip = std::strtol(argv[4], nullptr, 10); skip > 0 && done; --skip) {
    done = NextKey() >= 0;
  }
  done = done && Pass(argv[2], argv[3]);
  ::tcsetattr(tty, TCSANOW, &saved);
  return done ? 0 : 1;
}

}  // namespace
}  // namespace qwk::bench

int main(int argc, char** argv) {
  return qwk::bench::Main(argc, argv);
}

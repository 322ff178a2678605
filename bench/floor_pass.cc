// The floors of the board pass: the least a program must do to give every
// board its QWK fields under the same dialogue, in four forms.
//
//   floor_pass MODE HOSTPATH SHOWNNAME SKIPKEYS
//   floor_pass screen HOSTPATH SHOWNNAME SKIPKEYS STATUSPATH BEFORE AFTER
//
// MODE "board": per board one pread of the record, the board's screen bytes
//   (title line, question, the echo of the answer, the empty line) with one
//   write, and one pwrite. What is shown is sent earlier only when a key must
//   be waited for that has not been typed yet.
// MODE "statements": the same, but the board's four write statements each
//   sent when it ends, as a console that sends every statement does.
// MODE "records": the records read and written, nothing shown but the pass's
//   first and last line ends, which the benchmark times the pass by.
// MODE "screen": the whole screen of qwkconv's run, byte for byte, sent as
//   qwkconv sends it: buffered, and flushed in writes of 64 KiB, when a key
//   must be waited for that has not been typed yet, and before each sync. BEFORE is
//   what qwkconv shows before the pass (the introduction, the questions and
//   the echo of their answers), AFTER what it shows after the last board's
//   empty line; the pass between them the floor makes itself, from the
//   records. STATUS.DAT is read at the start and written back after the
//   "[> Writing" line with one pwrite; MBOARDS.DAT is synced after the pass,
//   STATUS.DAT after its write, as qwkconv syncs them.
//
// HOSTPATH is MBOARDS.DAT on the host, SHOWNNAME the name the "[> Reading"
// line shows, SKIPKEYS the keys typed ahead for the questions before the pass.
// Keys are read from the terminal in blocks. Nothing is taken from the heap,
// and nothing of the C++ library is linked.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "bench/floor_tty.h"
#include "store/board_rec.h"
#include "store/status_rec.h"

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

enum class Mode { kBoard, kStatements, kRecords, kScreen };
Mode mode = Mode::kBoard;

int tty = -1;
unsigned char keys[4096];
ssize_t keysHeld = 0;
ssize_t keyAt = 0;

// What is shown and not yet sent; a board's screen is far smaller.
char out[1 << 16];
std::size_t outHeld = 0;

// A write that failed: nothing more is sent, and the run fails.
bool sendFailed = false;

bool Send() {
  std::size_t sent = 0;
  while (!sendFailed && sent < outHeld) {
    const ssize_t written = ::write(tty, out + sent, outHeld - sent);
    if (written <= 0) sendFailed = true;
    if (written > 0) sent += static_cast<std::size_t>(written);
  }
  outHeld = 0;
  return !sendFailed;
}

// Buffered; a full buffer is flushed and filled again, so that buffered
// output leaves in writes of the buffer's whole size.
void Put(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t part = std::min(bytes.size(), sizeof out - outHeld);
    std::memcpy(out + outHeld, bytes.data(), part);
    outHeld += part;
    bytes.remove_prefix(part);
    if (outHeld == sizeof out) Send();
  }
}

void PutChar(char ch) {
  out[outHeld++] = ch;
  if (outHeld == sizeof out) Send();
}

// The end of a write statement: sent at once only by the statements floor.
bool EndStatement() {
  return mode != Mode::kStatements || Send();
}

// Whether a key is there to be read without waiting.
bool KeyTyped() {
  pollfd typed{tty, POLLIN, 0};
  return ::poll(&typed, 1, 0) == 1 && (typed.revents & POLLIN) != 0;
}

int NextKey() {
  if (keyAt == keysHeld) {
    // The question must be on the screen before its key is waited for; the
    // screen floor, like qwkconv, sends it only when the key is not typed yet.
    if ((mode != Mode::kScreen || !KeyTyped()) && !Send()) return -1;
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
    PutChar(title[i]);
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
    PutChar(static_cast<char>(key));
    if (!EndStatement()) return false;
  }
  Put("\r\n");
  if (!EndStatement()) return false;
  const std::string_view name = Trimmed(std::string_view(answer, typed));
  if (!name.empty()) SetName(record, name);
  return true;
}

// What the screen floor shows after the pass, once MBOARDS.DAT is synced:
// up to and with the "[> Writing" line before STATUS.DAT is written (the
// line on the boards past #65535 comes first when there are such), the rest
// at the end.
struct AfterPass {
  std::string_view passEnd;
  std::string_view saving;
  std::string_view ending;
};

// Without substr, whose range check would need the C++ library.
AfterPass SplitAfterPass(std::string_view after) {
  constexpr std::string_view kSaving = "\r\n[> Writing STATUS.DAT configuration.\r\n";
  const std::size_t saving = std::min(after.find(kSaving), after.size());
  const std::size_t ending = std::min(saving + kSaving.size(), after.size());
  const char* text = after.data();
  return {{text, saving}, {text + saving, ending - saving}, {text + ending, after.size() - ending}};
}

// The pass; MBOARDS.DAT is left open, its descriptor in `boards`.
bool Pass(const char* hostPath, const char* shownName, int& boards) {
  if (mode == Mode::kRecords) {
    Put("\r\n");
  } else {
    Put("\r\n\r\nInitializing QWK Message Base Fields.\r\n"
        "Note: The QWK standard limits off-line board names to 10 characters.\r\n\r\n"
        "[> Reading ");
    for (const char* at = shownName; *at != '\0'; ++at) {
      PutChar(*at >= 'a' && *at <= 'z' ? static_cast<char>(*at - 32) : *at);
    }
    Put(" ...\r\n\r\n");
  }
  if (mode != Mode::kScreen && !Send()) return false;
  boards = ::open(hostPath, O_RDWR | O_CLOEXEC);
  if (boards < 0) return false;
  struct stat info {};
  if (::fstat(boards, &info) != 0) return false;
  std::uint32_t count = static_cast<std::uint32_t>(info.st_size / kRecordSize);
  if (count > kMaxBoards) count = kMaxBoards;
  unsigned char record[kRecordSize];
  for (std::uint32_t index = 0; index < count; ++index) {
    const off_t at = static_cast<off_t>(index) * kRecordSize;
    if (::pread(boards, record, kRecordSize, at) != static_cast<ssize_t>(kRecordSize)) return false;
    const std::uint32_t conference = record[kQwkConference] | (record[kQwkConference + 1] << 8);
    if (record[kQwkName] == 0 || (index != 0 && conference == 0)) SetUp(record, index);
    if (mode != Mode::kRecords) {
      if (!TitleLine(record, index) || !AskName(record)) return false;
      Put("\r\n");
      if (mode != Mode::kScreen && !Send()) return false;
    }
    if (::pwrite(boards, record, kRecordSize, at) != static_cast<ssize_t>(kRecordSize)) {
      return false;
    }
  }
  if (mode == Mode::kRecords) Put("\r\n");
  return true;
}

// The screen floor's run around the pass: STATUS.DAT read at the start and
// written back whole at the save, both files synced where qwkconv syncs them,
// with what is shown sent before each sync.
bool ScreenRun(char** argv) {
  const int status = ::open(argv[5], O_RDWR | O_CLOEXEC);
  if (status < 0) return false;
  unsigned char statusRecord[kStatusRecSize];
  if (::pread(status, statusRecord, sizeof statusRecord, 0) !=
      static_cast<ssize_t>(sizeof statusRecord)) {
    return false;
  }
  Put(argv[6]);
  for (long skip = std::strtol(argv[4], nullptr, 10); skip > 0; --skip) {
    if (NextKey() < 0) return false;
  }
  int boards = -1;
  if (!Pass(argv[2], argv[3], boards)) return false;
  const AfterPass after = SplitAfterPass(argv[7]);
  if (!Send() || ::fsync(boards) != 0 || ::close(boards) != 0) return false;
  Put(after.passEnd);
  Put(after.saving);
  if (::pwrite(status, statusRecord, sizeof statusRecord, 0) !=
      static_cast<ssize_t>(sizeof statusRecord)) {
    return false;
  }
  if (!Send() || ::fsync(status) != 0 || ::close(status) != 0) return false;
  Put(after.ending);
  return Send();
}

int Main(int argc, char** argv) {
  const std::string_view modeName = argc > 1 ? argv[1] : "";
  if (modeName == "statements") {
    mode = Mode::kStatements;
  } else if (modeName == "records") {
    mode = Mode::kRecords;
  } else if (modeName == "screen") {
    mode = Mode::kScreen;
  } else if (modeName != "board") {
    return 2;
  }
  if (argc != (mode == Mode::kScreen ? 8 : 5)) return 2;
  termios saved{};
  tty = OpenRawTerminal(saved);
  if (tty < 0) return 2;
  bool done = true;
  if (mode == Mode::kScreen) {
    done = ScreenRun(argv);
  } else {
    for (long skip = std::strtol(argv[4], nullptr, 10); skip > 0 && done; --skip) {
      done = NextKey() >= 0;
    }
    int boards = -1;
    done = done && Pass(argv[2], argv[3], boards) && Send() && ::close(boards) == 0;
  }
  ::tcsetattr(tty, TCSANOW, &saved);
  return done ? 0 : 1;
}

}  // namespace
}  // namespace qwk::bench

int main(int argc, char** argv) {
  return qwk::bench::Main(argc, argv);
}

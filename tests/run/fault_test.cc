// Faults made for real: a disk that fills up, a file-size limit that cuts a
// write short, signals at every question and in the middle of the board
// pass. After each, every file is either untouched or converted record by
// record up to the fault, never torn, and the exit code and the screen are
// the documented ones.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fcntl.h>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/harness/board_site.h"

namespace qwk::test {
namespace {

Bytes Concat(const std::vector<Bytes>& records) {
  Bytes file;
  for (const Bytes& record : records) file.insert(file.end(), record.begin(), record.end());
  return file;
}

// Board n as an old-version pass leaves it when its offered name is kept.
Bytes Converted(Bytes board, std::size_t n) {
  char name[16];
  std::snprintf(name, sizeof name, "QWK%03zu", n);
  PutWord(board, at::kQwkConference, static_cast<std::uint16_t>(n));
  PutText(board, at::kQwkName, name);
  return board;
}

// Old-version boards without names, each its own noise.
std::vector<Bytes> NumberedBoards(std::size_t count, std::uint32_t seed = 0) {
  std::vector<Bytes> boards;
  for (std::size_t i = 0; i < count; ++i)
    boards.push_back(MakeBoard("Board", "", 0, "", seed + static_cast<std::uint32_t>(i)));
  return boards;
}

// Confirms, keeps the settings, starts the board pass and types Enter for
// every board ahead, as fast as the pass takes them.
void RunPassOnTypeAhead(Operator& op, std::size_t boards) {
  op.Press("(Y/N) ? ", "Y");
  AcceptSettings(op);
  op.Press(kUpdateBoardsPrompt, "Y");
  ASSERT_TRUE(op.WaitFor("QWK Board Name (10 chars) [QWK000]: "));
  op.Session().Type(std::string(boards, '\r'));
}

// The process started while this stands may write no byte at or past
// `limit`: a write there fails, and one that reaches across it is cut short,
// as on a disk that fills up. The kernel's SIGXFSZ is ignored, so the write
// comes back with its error. Both are inherited by the process and put back
// for this one afterwards.
class FileSizeLimitForNextProcess {
 public:
  explicit FileSizeLimitForNextProcess(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimitForNextProcess() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
  }

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = SIG_DFL;
};

std::unique_ptr<Operator> StartWithFileSizeLimit(const PtyOptions& options, rlim_t limit) {
  FileSizeLimitForNextProcess limited(limit);
  return std::make_unique<Operator>(options);
}

// A small file system of its own, mounted over a test's directory, that the
// test can fill to the last byte. Mounting needs root; elsewhere the test is
// skipped with the reason.
class SmallDisk {
 public:
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  explicit SmallDisk(const std::string& directory) : directory_(directory) {
    if (::mount("qwkconv-test", directory.c_str(), "tmpfs", 0, "size=1m,mode=0755") == 0) {
      mounted_ = true;
    } else {
      reason_ =
          std::string("cannot mount a small file system (needs root): ") + std::strerror(errno);
    }
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(directory_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  const std::string& Reason() const { return reason_; }

  // Takes every free byte with a file of its own; true when not one more
  // byte can be written.
  bool Fill() const {
    const int fd = ::open((directory_ + "/FILLER").c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return false;
    const std::vector<char> block(65536, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    const int probe = ::open((directory_ + "/PROBE").c_str(), O_WRONLY | O_CREAT, 0644);
    const bool stillFull = probe >= 0 && ::write(probe, "p", 1) < 0 && errno == ENOSPC;
    if (probe >= 0) ::close(probe);
    return full && stillFull;
  }

 private:
  std::string directory_;
  bool mounted_ = false;
  std::string reason_;
};

// Writes the file with holes: the first `written` bytes of `bytes` are
// stored, the rest of its length reads as zeros and takes no room yet, so
// rewriting it in place needs space that a full disk no longer has.
bool WriteWithHole(const std::string& path, const Bytes& bytes, std::size_t written) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.data(), written) == static_cast<ssize_t>(written) &&
                  ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
  ::close(fd);
  return ok;
}

// A board pass over old-version boards whose write of board `failing`
// reaches across a file-size limit set between its conference number and
// its QWK name.
TEST(FaultTest, BoardWriteCutShortLeavesThatBoardAsItWas) {
  constexpr std::size_t kBoards = 16;
  constexpr std::size_t kFailing = 13;
  // Past STATUS.DAT's 6253 bytes, so only the board pass meets the limit.
  constexpr rlim_t kLimit = kFailing * kBoardSize + at::kQwkConference + 10;
  static_assert(kLimit > kStatusSize && kLimit % kBoardSize < at::kQwkName);
  BoardSite site;
  const Bytes status = MakeStatus("2.6E");
  site.WriteStatus(status);
  const std::vector<Bytes> boards = NumberedBoards(kBoards, 40);
  site.WriteBoards(boards);
  ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));

  const std::unique_ptr<Operator> op = StartWithFileSizeLimit(site.Options(), kLimit);
  op->Press("(Y/N) ? ", "Y");
  AcceptSettings(*op);
  op->Press(kUpdateBoardsPrompt, "Y");
  for (std::size_t i = 0; i <= kFailing; ++i) op->Answer(kBoardNamePrompt, "");
  EXPECT_EQ(op->Finish(), 101);
  const std::string screen = op->Screen();
  EXPECT_TRUE(HasRuntimeErrorReport(screen, 101)) << screen;
  EXPECT_EQ(screen.find("[> Writing STATUS.DAT"), std::string::npos);

  std::vector<Bytes> expected = boards;
  for (std::size_t i = 0; i < kFailing; ++i) expected[i] = Converted(boards[i], i);
  const Bytes after = site.Boards();
  ASSERT_EQ(after.size(), kBoards * kBoardSize);
  for (std::size_t i = 0; i < kBoards; ++i) {
    EXPECT_TRUE(std::equal(expected[i].begin(), expected[i].end(), after.begin() + i * kBoardSize))
        << "board " << i << (i < kFailing ? " is not converted" : " is not as it was");
  }
  EXPECT_EQ(site.Status(), status);
}

// A save that the file-size limit cuts short, and one to a device that is
// always full: STATUS.DAT is either as it was or converted, the line says
// the save failed and the exit code is the DOS error, 101.
TEST(FaultTest, SaveOnAFullDiskIsReportedWithItsError) {
  struct Case {
    const char* name;
    bool deviceFull;  // STATUS.DAT a link to /dev/full; else the limit cuts the save
  };
  for (const Case& c : {Case{"always full device", true}, Case{"cut short", false}}) {
    SCOPED_TRACE(c.name);
    BoardSite site;
    const Bytes status = MakeStatus("2.6F");
    if (c.deviceFull) {
      ASSERT_EQ(::symlink("/dev/full", site.StatusPath().c_str()), 0);
    } else {
      site.WriteStatus(status);
    }
    ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));
    const std::unique_ptr<Operator> op = c.deviceFull
                                             ? std::make_unique<Operator>(site.Options())
                                             : StartWithFileSizeLimit(site.Options(), 4096);
    op->Press("(Y/N) ? ", "Y");
    // /dev/full reads as zeros: a record of empty settings.
    op->Answer(kCityPrompt, "Shelbyville");
    // The zeros hold no packet ID, and one is required; SPRING is the stored one.
    op->Answer(kPacketIdPrompt, "SPRING");
    op->Answer(kPacketDirPrompt, "");
    KeepLimits(*op);
    op->Press(kUpdateBoardsPrompt, "N");
    EXPECT_EQ(op->Finish(), 101);
    const std::string screen = op->Screen();
    EXPECT_NE(screen.find("[> Writing STATUS.DAT configuration.\nError saving STATUS.DAT\n"),
              std::string::npos)
        << screen;
    EXPECT_EQ(screen.find("Conversion completed."), std::string::npos);
    if (!c.deviceFull) {
      Bytes converted = status;
      PutText(converted, at::kCityState, "Shelbyville");
      const Bytes after = site.Status();
      // The set fields all lie in the first 4096 bytes, which the limit let through.
      EXPECT_TRUE(after == status || after == converted);
    }
  }
}

// Page of 4096 bytes: the first board whose record reaches into the hole is
// board 875, whose page boundary falls between its conference number and its
// QWK name (875 * 505 + 493 = 108 * 4096).
constexpr std::size_t kPage = 4096;
constexpr std::size_t kFirstHoleRecord = 875;
constexpr std::size_t kStoredBytes = 108 * kPage;
static_assert(kFirstHoleRecord * kBoardSize + at::kQwkName == kStoredBytes);

TEST(FaultTest, BoardPassOnAFullDiskLeavesTheBoardsFromTheFailureOnAsTheyWere) {
  BoardSite site;
  SmallDisk disk(site.Root());
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
  ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));
  const Bytes status = MakeStatus("2.6E");
  site.WriteStatus(status);
  constexpr std::size_t kBoards = kFirstHoleRecord + 5;
  const std::vector<Bytes> boards = NumberedBoards(kBoards);
  Bytes file = Concat(boards);
  std::fill(file.begin() + kStoredBytes, file.end(), 0);  // what the hole reads as
  ASSERT_TRUE(WriteWithHole(site.BoardsPath(), file, kStoredBytes));
  ASSERT_TRUE(disk.Fill());

  Operator op(site.Options());
  RunPassOnTypeAhead(op, kBoards);
  EXPECT_EQ(op.Finish(), 101);
  const std::string screen = op.Screen();
  EXPECT_TRUE(HasRuntimeErrorReport(screen, 101)) << screen.substr(screen.size() - 300);
  EXPECT_NE(screen.find("Board #875\n"), std::string::npos);
  EXPECT_EQ(screen.find("Board #876\n"), std::string::npos);

  const Bytes after = site.Boards();
  ASSERT_EQ(after.size(), file.size());
  for (std::size_t i = 0; i < kBoards; ++i) {
    const Bytes expected = i < kFirstHoleRecord ? Converted(boards[i], i)
                                                : Bytes(file.begin() + i * kBoardSize,
                                                        file.begin() + (i + 1) * kBoardSize);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), after.begin() + i * kBoardSize))
        << "board " << i << (i < kFirstHoleRecord ? " is not converted" : " is not as it was");
  }
  EXPECT_EQ(site.Status(), status);
}

// STATUS.DAT whose second page is a hole on a full disk: the save fails
// with 101 and the file holds either the record as it was or the converted
// one, whose settings all lie in the first page.
TEST(FaultTest, SaveOnAFullFileSystemIsReportedWithItsError) {
  BoardSite site;
  SmallDisk disk(site.Root());
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
  ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));
  Bytes status = MakeStatus("2.6F");
  std::fill(status.begin() + kPage, status.end(), 0);
  ASSERT_TRUE(WriteWithHole(site.StatusPath(), status, kPage));
  ASSERT_TRUE(disk.Fill());
  Operator op(site.Options());
  op.Press("(Y/N) ? ", "Y");
  op.Answer(kCityPrompt, "Shelbyville");
  op.Answer(kPacketIdPrompt, "");
  op.Answer(kPacketDirPrompt, "");
  KeepLimits(op);
  op.Press(kUpdateBoardsPrompt, "N");
  EXPECT_EQ(op.Finish(), 101);
  const std::string screen = op.Screen();
  EXPECT_NE(screen.find("[> Writing STATUS.DAT configuration.\nError saving STATUS.DAT\n"),
            std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("Conversion completed."), std::string::npos);
  Bytes converted = status;
  PutText(converted, at::kCityState, "Shelbyville");
  const Bytes after = site.Status();
  EXPECT_TRUE(after == status || after == converted);
}

struct SignalCase {
  const char* name;
  int signal;
};
constexpr SignalCase kSignals[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};

// The end a signal makes: exit 255, and after the screen as it stood a ^C
// and a line end, but for a hangup, which leaves the terminal unspoken to.
std::string SignalEnding(int signal) {
  return signal == SIGHUP ? "" : "^C\n";
}

// Every question of a run over two boards, in order, with the keys that
// answer it and leave everything as it was.
struct Question {
  std::string_view prompt;
  const char* keys;
};
constexpr Question kQuestions[] = {
    {kContinuePrompt, "Y"},
    {kCityPrompt, "\r"},
    {kPacketIdPrompt, "SPRING\r"},  // required after the reset
    {kPacketDirPrompt, "\r"},
    {kMaxTotalPrompt, "\r"},
    {kMaxPerSectionPrompt, "\r"},
    {kUpdateBoardsPrompt, "Y"},
    {"QWK Board Name (10 chars) [QWK000]: ", "\r"},
    {"QWK Board Name (10 chars) [QWK001]: ", "\r"},
};
constexpr std::size_t kSecondBoardQuestion = 8;

TEST(FaultTest, SignalAtAnyQuestionEndsTheRunAndWritesNothingMore) {
  const std::string freshModes = FreshTerminalModes();
  for (const SignalCase& sig : kSignals) {
    for (std::size_t at = 0; at < std::size(kQuestions); ++at) {
      SCOPED_TRACE(std::string(sig.name) + " at \"" + std::string(kQuestions[at].prompt) + "\"");
      BoardSite site;
      const Bytes status = MakeStatus("2.6E");
      site.WriteStatus(status);
      const std::vector<Bytes> boards = {MakeBoard("First", "", 0, "", 1),
                                         MakeBoard("Second", "", 0, "", 2)};
      site.WriteBoards(boards);
      ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));
      Operator op(site.Options());
      for (std::size_t i = 0; i < at; ++i) op.Press(kQuestions[i].prompt, kQuestions[i].keys);
      ASSERT_TRUE(op.WaitFor(kQuestions[at].prompt));
      op.Session().Signal(sig.signal);
      EXPECT_EQ(op.Finish(), 255);
      // The question stands on the last line as it was asked, the signal's
      // ending behind it.
      const std::string screen = op.Screen();
      const std::string ending = SignalEnding(sig.signal);
      ASSERT_TRUE(screen.ends_with(ending)) << screen;
      const std::string shown = screen.substr(0, screen.size() - ending.size());
      const std::string lastLine = shown.substr(shown.rfind('\n') + 1);
      EXPECT_TRUE(lastLine.starts_with(kQuestions[at].prompt)) << screen;
      EXPECT_TRUE(lastLine.ends_with("]: ") || lastLine.ends_with("(Y/N) ? ")) << screen;
      EXPECT_EQ(op.Session().TerminalModes(), freshModes);
      EXPECT_EQ(site.Status(), status);
      std::vector<Bytes> expected = boards;
      if (at == kSecondBoardQuestion) expected[0] = Converted(boards[0], 0);
      EXPECT_EQ(site.Boards(), Concat(expected));
    }
  }
}

// A signal while the pass runs on type-ahead, a board every moment: the
// boards before some board are converted and that one and all after it are
// as they were; STATUS.DAT is not written.
TEST(FaultTest, SignalInTheMiddleOfTheBoardPassLeavesAConvertedPrefix) {
  constexpr std::size_t kBoards = 3000;
  constexpr std::size_t kTypedAhead = 1500;
  for (const SignalCase& sig : kSignals) {
    SCOPED_TRACE(sig.name);
    BoardSite site;
    const Bytes status = MakeStatus("2.6E");
    site.WriteStatus(status);
    const std::vector<Bytes> boards = NumberedBoards(kBoards);
    site.WriteBoards(boards);
    ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));
    Operator op(site.Options());
    // Only part of the pass is typed ahead, so the pass is still waiting
    // for a key, if not still at work, when the signal comes: a pass that
    // took every answer at once could end before any signal reached it.
    RunPassOnTypeAhead(op, kTypedAhead);
    ASSERT_TRUE(op.WaitFor("Board #300\n"));
    op.Session().Signal(sig.signal);
    EXPECT_EQ(op.Finish(), 255);
    EXPECT_TRUE(op.Screen().ends_with(SignalEnding(sig.signal)));
    EXPECT_EQ(op.Screen().find("[> Writing STATUS.DAT"), std::string::npos);

    const Bytes after = site.Boards();
    ASSERT_EQ(after.size(), kBoards * kBoardSize);
    auto boardAt = [&after](std::size_t i) {
      return Bytes(after.begin() + i * kBoardSize, after.begin() + (i + 1) * kBoardSize);
    };
    std::size_t converted = 0;
    while (converted < kBoards && boardAt(converted) == Converted(boards[converted], converted))
      ++converted;
    EXPECT_GE(converted, 300u);
    EXPECT_LE(converted, kTypedAhead) << "a board was converted without its answer";
    for (std::size_t i = converted; i < kBoards; ++i) {
      ASSERT_EQ(boardAt(i), boards[i]) << "board " << i << " after the converted ones";
    }
    EXPECT_EQ(site.Status(), status);
  }
}

}  // namespace
}  // namespace qwk::test

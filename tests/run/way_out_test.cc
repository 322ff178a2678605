// The terminal always comes back: whatever way the run ends, the terminal's
// modes are those of a terminal no program has touched, and the last
// attribute sequence the program sent is the reset, after its last colour.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/harness/board_site.h"

namespace qwk::test {
namespace {

struct WayOut {
  const char* name;
  std::function<void(BoardSite&)> prepare;
  std::function<void(Operator&)> drive;
  int exitCode;
  // The last the dialogue showed: on the screen before the terminal is
  // handed back, whatever of it was still in the console's output buffer.
  const char* lastShown = "";
  // What follows the handing back: the run-time error report, if any.
  const char* report = "";
};

void WriteBoard(BoardSite& site) {
  site.WriteStatus(MakeStatus("2.6E"));
  site.WriteBoards({MakeBoard("Main", "", 0, "")});
}

void ToTheBoardQuestion(Operator& op) {
  op.Press("(Y/N) ? ", "Y");
  AcceptSettings(op);
}

const WayOut kWaysOut[] = {
    {"abort", WriteBoard, [](Operator& op) { op.Press("(Y/N) ? ", "N"); }, 1, "[> Aborted.\r\n"},
    {"completion", WriteBoard,
     [](Operator& op) {
       ToTheBoardQuestion(op);
       op.Press(kUpdateBoardsPrompt, "Y");
       op.Answer(kBoardNamePrompt, "");
     },
     0, "\r\n[> Writing STATUS.DAT configuration.\r\n\r\nConversion completed.\r\n"},
    {"STATUS.DAT not found", [](BoardSite&) {}, [](Operator& op) { op.Press("(Y/N) ? ", "Y"); }, 2,
     "File \"STATUS.DAT\" not found.\r\n"},
    {"network refused",
     [](BoardSite& site) {
       Bytes status = MakeStatus("2.6E");
       status[at::kMultiNode] = 1;
       PutText(status, at::kNetworkType, "LANTASTIC");
       site.WriteStatus(status);
     },
     [](Operator& op) { op.Press("(Y/N) ? ", "Y"); }, 50, "Unable to initialize network.\r\n"},
    {"run-time error: MBOARDS.DAT missing",
     [](BoardSite& site) { site.WriteStatus(MakeStatus("2.6E")); },
     [](Operator& op) {
       ToTheBoardQuestion(op);
       op.Press(kUpdateBoardsPrompt, "Y");
     },
     2, " ...\r\n\r\n", "Runtime error 002 at "},
    {"save failed",
     [](BoardSite& site) { ASSERT_EQ(::symlink("/dev/full", site.StatusPath().c_str()), 0); },
     [](Operator& op) {
       ToTheBoardQuestion(op);
       op.Press(kUpdateBoardsPrompt, "N");
     },
     101, "Error saving STATUS.DAT\r\n"},
    {"Ctrl-C at a question", WriteBoard,
     [](Operator& op) {
       op.Press("(Y/N) ? ", "Y");
       op.Press(kCityPrompt, "Spring\x03");
     },
     255, "^C\r\n"},
    {"Ctrl-C at a yes/no question", WriteBoard, [](Operator& op) { op.Press("(Y/N) ? ", "\x03"); },
     255, "(Y/N) ? ^C\r\n"},
    {"SIGTERM in the board pass", WriteBoard,
     [](Operator& op) {
       ToTheBoardQuestion(op);
       op.Press(kUpdateBoardsPrompt, "Y");
       ASSERT_TRUE(op.WaitFor(kBoardNamePrompt));
       op.Session().Signal(SIGTERM);
     },
     255, "^C\r\n"},
    {"SIGHUP at a question", WriteBoard,
     [](Operator& op) {
       ASSERT_TRUE(op.WaitFor("(Y/N) ? "));
       op.Session().Signal(SIGHUP);
     },
     255, "(Y/N) ? "},
};

TEST(WayOutTest, TheTerminalComesBackFromEveryWayOut) {
  const std::string freshModes = FreshTerminalModes();
  ASSERT_FALSE(freshModes.empty());
  for (const WayOut& way : kWaysOut) {
    SCOPED_TRACE(way.name);
    BoardSite site;
    ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));
    way.prepare(site);
    Operator op(site.Options());
    way.drive(op);
    EXPECT_EQ(op.Finish(), way.exitCode);
    EXPECT_EQ(op.Session().TerminalModes(), freshModes);
    // The program's output began with its clear screen and colour; the
    // last sequence it sent is the reset.
    const std::string raw = op.Session().Output();
    ASSERT_NE(raw.find("\x1b[93;25m"), std::string::npos);
    EXPECT_EQ(raw.rfind('\x1b'), raw.rfind("\x1b[0m")) << raw.substr(raw.size() - 80);
    const std::string shown = raw.substr(0, raw.rfind("\x1b[0m"));
    EXPECT_TRUE(shown.ends_with(way.lastShown)) << shown.substr(shown.size() - 80);
    EXPECT_EQ(raw.substr(shown.size() + 4, std::string_view(way.report).size()), way.report);
  }
}

// A descriptor the test holds for as long as the case runs.
class HeldOpen {
 public:
  HeldOpen() = default;
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  ~HeldOpen() {
    if (fd_ >= 0) ::close(fd_);
  }
  void Hold(int fd) { fd_ = fd; }

 private:
  int fd_ = -1;
};

bool MakeSocket(const std::string& path, HeldOpen& held) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  held.Hold(fd);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
         ::listen(fd, 1) == 0;
}

// What stands in the place of a data file: none of them is a DOS file, and
// none may keep the run waiting for a partner.
struct NotAFile {
  const char* name;
  std::function<bool(const std::string& path, HeldOpen& held)> make;
};
const NotAFile kNotFiles[] = {
    {"a FIFO",
     [](const std::string& path, HeldOpen&) { return ::mkfifo(path.c_str(), 0644) == 0; }},
    {"a FIFO held open by a writer that never writes",
     [](const std::string& path, HeldOpen& held) {
       if (::mkfifo(path.c_str(), 0644) != 0) return false;
       const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
       held.Hold(fd);
       return fd >= 0;
     }},
    {"a socket", MakeSocket},
};

// In the place of STATUS.DAT the run ends as without the file; in the place
// of MBOARDS.DAT with the run-time error of access denied.
TEST(WayOutTest, AFifoOrSocketAsADataFileIsRefusedAtOnce) {
  const std::string freshModes = FreshTerminalModes();
  int missingExit = -1;
  std::string missingEnding;
  {
    BoardSite site;
    Operator op(site.Options());
    op.Press("(Y/N) ? ", "Y");
    missingExit = op.Finish();
    const std::string screen = op.Screen();
    missingEnding = screen.substr(screen.rfind("[> Reading"));
  }
  for (const NotAFile& thing : kNotFiles) {
    SCOPED_TRACE(thing.name);
    {
      SCOPED_TRACE("STATUS.DAT");
      BoardSite site;
      HeldOpen held;
      ASSERT_TRUE(thing.make(site.StatusPath(), held)) << std::strerror(errno);
      Operator op(site.Options());
      op.Press("(Y/N) ? ", "Y");
      EXPECT_EQ(op.Finish(), missingExit);
      EXPECT_TRUE(op.Screen().ends_with(missingEnding)) << op.Screen();
      EXPECT_EQ(op.Session().TerminalModes(), freshModes);
    }
    {
      SCOPED_TRACE("MBOARDS.DAT");
      BoardSite site;
      const Bytes status = MakeStatus("2.6E");
      site.WriteStatus(status);
      ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));
      HeldOpen held;
      ASSERT_TRUE(thing.make(site.BoardsPath(), held)) << std::strerror(errno);
      Operator op(site.Options());
      ToTheBoardQuestion(op);
      op.Press("Update QWK message board fields (Y/N) ? ", "Y");
      EXPECT_EQ(op.Finish(), 5);
      EXPECT_TRUE(HasRuntimeErrorReport(op.Screen(), 5)) << op.Screen();
      EXPECT_EQ(site.Status(), status);
      EXPECT_EQ(op.Session().TerminalModes(), freshModes);
    }
  }
}

// STATUS.DAT a terminal that never sends a byte: the read waits, and each
// break signal still ends the run there, with the terminal back and nothing
// written.
TEST(WayOutTest, ABreakEndsAReadThatWaitsForever) {
  const std::string freshModes = FreshTerminalModes();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    BoardSite site;
    const int silent = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(silent, 0);
    HeldOpen held;
    held.Hold(silent);
    ASSERT_EQ(::grantpt(silent), 0);
    ASSERT_EQ(::unlockpt(silent), 0);
    ASSERT_EQ(::symlink(::ptsname(silent), site.StatusPath().c_str()), 0);
    Operator op(site.Options());
    op.Press("(Y/N) ? ", "Y");
    // Time to get into the read; what the run has shown by then is still
    // in the output buffer, to go out with the break's final flush.
    ::usleep(100000);
    op.Session().Signal(signal);
    EXPECT_EQ(op.Session().Wait(2s), 255);
    EXPECT_TRUE(
        op.Screen().ends_with(signal == SIGHUP ? "configuration.\n" : "configuration.\n^C\n"))
        << op.Screen();
    EXPECT_EQ(op.Session().TerminalModes(), freshModes);
  }
}

// The signals whose default ends the process end it so still, by the same
// signal, but with the terminal handed back first. The realtime signals are
// not answered: like SIGKILL they end the run where it stands.
TEST(WayOutTest, EveryEndingSignalHandsTheTerminalBackAndEndsByItself) {
  std::vector<int> signals = {SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM, SIGPIPE, SIGPROF,
                              SIGPOLL, SIGVTALRM, SIGXCPU, SIGSYS,  SIGTRAP};
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizer build leaves the fault signals to the sanitizers' reports.
  signals.insert(signals.end(), {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT});
#endif
  const std::string freshModes = FreshTerminalModes();
  for (const int signal : signals) {
    SCOPED_TRACE(strsignal(signal));
    BoardSite site;
    WriteBoard(site);
    Operator op(site.Options());
    op.Press("(Y/N) ? ", "Y");
    ASSERT_TRUE(op.WaitFor("Board City, State ["));
    op.Session().Signal(signal);
    EXPECT_EQ(op.Finish(), 128 + signal);
    EXPECT_EQ(op.Session().TerminalModes(), freshModes);
    EXPECT_EQ(site.Status(), MakeStatus("2.6E"));
  }
  BoardSite site;
  WriteBoard(site);
  Operator op(site.Options());
  op.Press("(Y/N) ? ", "Y");
  ASSERT_TRUE(op.WaitFor("Board City, State ["));
  op.Session().Signal(SIGRTMIN + 1);
  EXPECT_EQ(op.Finish(), 128 + SIGRTMIN + 1);
  EXPECT_EQ(site.Status(), MakeStatus("2.6E"));
}

// A stop from another process, by any of the three stop signals: the
// terminal is the operator's while the process is stopped; when it goes on,
// raw mode and the colour are back and the line being typed goes on where it
// was. Under a shell such as dash, a terminal left raw by a stop would leave
// the shell unusable.
TEST(WayOutTest, AStopFromAnotherProcessHandsTheTerminalBackUntilItGoesOn) {
  const std::string freshModes = FreshTerminalModes();
  for (const int stop : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(strsignal(stop));
    BoardSite site;
    WriteBoard(site);
    ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));
    Operator op(site.Options());
    op.Press("(Y/N) ? ", "Y");
    op.Press("Board City, State [", "Spring");
    ASSERT_TRUE(op.WaitFor("Spring"));
    const std::string rawModes = op.Session().TerminalModes();
    ASSERT_NE(rawModes, freshModes);

    op.Session().Signal(stop);
    ASSERT_TRUE(op.Session().WaitUntilStopped(true));
    EXPECT_EQ(op.Session().TerminalModes(), freshModes);
    const std::size_t beforeGoingOn = op.Session().Output().size();
    op.Session().Signal(SIGCONT);
    ASSERT_TRUE(op.Session().WaitUntilStopped(false));
    for (int i = 0; i < 200 && op.Session().TerminalModes() != rawModes; ++i) ::usleep(10000);
    EXPECT_EQ(op.Session().TerminalModes(), rawModes);
    EXPECT_NE(op.Session().Output().find("\x1b[93;25m", beforeGoingOn), std::string::npos);

    op.Session().Type("field\r");
    ASSERT_TRUE(op.WaitFor("field\n"));
    EXPECT_NE(op.Screen().find("Board City, State []: Springfield\n"), std::string::npos)
        << op.Screen();
    op.Answer("BBS QWK Packet Filename ID (8 chars) [", "SPRING");
    op.Answer("QWK Packet directory [", "");
    KeepLimits(op);
    op.Press("Update QWK message board fields (Y/N) ? ", "N");
    EXPECT_EQ(op.Finish(), 0);
    EXPECT_EQ(GetText(site.Status(), at::kCityState), "Springfield");
    EXPECT_EQ(op.Session().TerminalModes(), freshModes);
  }
}

// A report that no one reads does not change how the run ends: with
// standard output a closed pipe, a missing MBOARDS.DAT still ends with 2.
TEST(WayOutTest, AClosedPipeForTheReportKeepsTheExitCode) {
  BoardSite site;
  site.WriteStatus(MakeStatus("2.6E"));
  ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));
  PtyOptions options = site.Options();
  options.outputToClosedPipe = true;
  Operator op(options);
  ToTheBoardQuestion(op);
  op.Press("Update QWK message board fields (Y/N) ? ", "Y");
  EXPECT_EQ(op.Finish(), 2);
}

}  // namespace
}  // namespace qwk::test

namespace qwk::test {
namespace {

// What a run that fails says on standard error names the cause in the
// host's terms; the screen keeps the dialogue's words and the exit code
// stays. Each case is set up as an operator's machine would be.
class DiagnosisTest : public ::testing::Test {
 protected:
  // A drive root that an unprivileged user may enter, with the board in
  // C:\BBS held in the host's lower-case bbs, so every name the run uses has
  // to be looked up without regard to letter case.
  void SetUp() override {
    root_ = dir_ / "C";
    ASSERT_TRUE(MakeHostDirectory(root_));
    ASSERT_TRUE(MakeHostDirectory(root_ + "/top"));
    ASSERT_TRUE(MakeHostDirectory(board()));
    ASSERT_TRUE(WriteFileBytes(board() + "/STATUS.DAT", MakeStatus("2.6E")));
    ASSERT_TRUE(WriteFileBytes(board() + "/MBOARDS.DAT", MakeBoard("Main", "", 0, "")));
    for (const std::string& path : {dir_.Path(), root_, root_ + "/top", board()})
      ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    for (const char* file : {"/STATUS.DAT", "/MBOARDS.DAT"})
      ASSERT_EQ(::chmod((board() + file).c_str(), 0666), 0);
  }
  std::string board() const { return root_ + "/top/bbs"; }
  std::string errors() const { return ReadFileText(dir_ / "stderr"); }

  // qwkconv in the board, as a user the permissions hold for: the
  // superuser would be let through them all.
  PtyOptions Options(std::vector<std::string> wrapper = {}) const {
    PtyOptions options;
    options.workingDirectory = board();
    options.env["QWKCONV_DRIVES"] = "C=" + root_;
    options.standardErrorFile = dir_ / "stderr";
    if (::geteuid() == 0) {
      wrapper.insert(wrapper.begin(),
                     {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    for (std::string& word : CommandFor(QWKCONV_BINARY)) wrapper.push_back(std::move(word));
    options.program = wrapper.front();
    options.args.assign(wrapper.begin() + 1, wrapper.end());
    return options;
  }

  TempDir dir_;
  std::string root_;
};

TEST_F(DiagnosisTest, AParentThatCannotBeListedIsSaidToBeSo) {
  ASSERT_EQ(::chmod((root_ + "/top").c_str(), 0311), 0);
  Operator op(Options());
  EXPECT_EQ(op.Finish(), 64);
  EXPECT_EQ(errors(), "qwkconv: the working directory \"" + board() +
                          "\" cannot be named on drive C: TOP\\BBS cannot be looked up, since a "
                          "directory above it cannot be listed (access denied (DOS error 5))\n");
}

TEST_F(DiagnosisTest, ABoardDirectoryThatCannotBeListedIsSaidToBeSo) {
  ASSERT_EQ(::chmod(board().c_str(), 0311), 0);
  Operator op(Options());
  op.Press("(Y/N) ? ", "Y");
  EXPECT_EQ(op.Finish(), 2);
  EXPECT_TRUE(op.Screen().ends_with("File \"STATUS.DAT\" not found.\n")) << op.Screen();
  EXPECT_NE(errors().find("cannot be looked up: its directory " + board() +
                          " cannot be listed (access denied (DOS error 5)); nothing was written"),
            std::string::npos)
      << errors();
}

// The working directory removed while the operator answers: the packet
// directory question would make it again, empty, on the way to the packet
// directory. The run ends with path not found instead, writing nothing.
TEST_F(DiagnosisTest, AWorkingDirectoryRemovedDuringTheRunIsNotMadeAgain) {
  Operator op(Options());
  op.Press("(Y/N) ? ", "Y");
  KeepCityAndId(op);
  ASSERT_TRUE(op.WaitFor("QWK Packet directory ["));
  std::filesystem::remove_all(board());
  op.Session().Type("QWK\r");
  EXPECT_EQ(op.Finish(), 3);
  EXPECT_TRUE(HasRuntimeErrorReport(op.Screen(), 3)) << op.Screen();
  EXPECT_FALSE(FileExistsOnHost(board())) << "made again";
  EXPECT_NE(errors().find("qwkconv: the working directory C:\\TOP\\BBS (drive C: is " + root_ +
                          ") was removed during the run: path not found (DOS error 3); it is not "
                          "made again, and nothing was written"),
            std::string::npos)
      << errors();
}

}  // namespace
}  // namespace qwk::test

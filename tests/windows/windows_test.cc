// The Windows programs end to end under wine: the conversion, its break,
// its refusals and exit codes, a file that another program holds with a
// denying share mode, and qwkinfo's check, in the same pseudo-terminal
// harness as the native programs, the screen read through a terminal's
// model, since wine's console host repaints what it shows.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/board_site.h"
#include "tests/harness/case_name.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/terminal_screen.h"
#include "tests/tools/tools_fixture.h"
#include "tools/sample_board.h"

namespace qwk::test {
namespace {

const std::string kWindowsBuild = QWKCONV_WINDOWS_BUILD;
const std::string kPrefix = QWK_WINE_PREFIX;

std::string Exe(std::string_view name) {
  return kWindowsBuild + "/" + std::string(name) + ".exe";
}

// The Windows name of a host path: wine's drive Z: is the root.
std::string WinePath(std::string_view path) {
  std::string windows = "Z:";
  for (const char ch : path) windows += ch == '/' ? '\\' : ch;
  return windows;
}

// The wine services are started once, outside every test's terminal and
// pipes: the server and the services that wine's first program starts live
// on after it and hold whatever standard files they were given, so a
// terminal's hang-up or a pipe's end would come only when they go. A new
// prefix takes some seconds to make; the tests of one run share it, and only
// one of them makes it. False when wine or the Windows qwkconv cannot run.
bool WineReady() {
  static const bool ready = [] {
    // flock -o: the server that the command leaves running must not hold
    // the lock. A server already running (exit 2) is as good as one started.
    const std::string command = "flock -o '" + kPrefix + ".lock' env WINEPREFIX='" + kPrefix +
                                "' WINEDEBUG=-all sh -c 'test -d \"$WINEPREFIX/drive_c\" || " +
                                QWK_WINE + " wineboot -i; " + QWK_WINESERVER + " -p30; " +
                                QWK_WINE + " " + Exe("qwkconv") +
                                " --version' </dev/null >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }();
  return ready;
}

// Every test here fails, rather than being skipped, when wine cannot run the
// Windows programs.
class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WineReady()) << "wine cannot run " << Exe("qwkconv") << " in " << kPrefix;
  }
};

// A Windows program of the cross build in the harness's terminal under wine.
PtyOptions UnderWine(PtyOptions options, std::string_view program) {
  options.args.insert(options.args.begin(), Exe(program));
  options.program = QWK_WINE;
  options.env["WINEPREFIX"] = kPrefix;
  options.env["WINEDEBUG"] = "-all";
  options.screenOf = ScreenTranscript;
  if (auto drives = options.env.find("QWKCONV_DRIVES"); drives != options.env.end()) {
    // "C=/tmp/x" names the same directory as "C=Z:\tmp\x".
    drives->second = drives->second.substr(0, 2) + WinePath(drives->second.substr(2));
  }
  return options;
}

// A Windows program with these arguments under wine.
PtyOptions WineProgram(std::string_view program, std::vector<std::string> args) {
  PtyOptions options;
  options.args = std::move(args);
  return UnderWine(options, program);
}

PtyOptions QwkconvUnderWine(const BoardSite& site) {
  return UnderWine(site.Options(), "qwkconv");
}

// The questions after the city, answered alike by most tests here: packet
// ID millbrk, the packet directory given, Enter at both limits, and the key
// at the board question.
void AnswerFromThePacketId(Operator& op, std::string_view packetDir, std::string_view boards) {
  op.Answer("BBS QWK Packet Filename ID (8 chars) []: ", "millbrk");
  op.Answer("QWK Packet directory []: ", packetDir);
  op.Answer("Maximum QWK messages total [2000]: ", "");
  op.Answer("Maximum QWK messages per section [2000]: ", "");
  op.Press(kUpdateBoardsPrompt, boards);
}

const std::vector<std::string_view> kSampleNames = {"", "sysop", "", "", "retro computing", "", "",
                                                    "", "",      "", "", "events"};

// The sample converted by the native qwkconv and by the Windows one under
// wine: both leave the same bytes, and those are the code's converted
// sample.
TEST_F(WindowsTest, TheConversionUnderWineLeavesTheSameBytesAsOnLinux) {
  BoardSite linux;
  WriteSample(linux);
  ASSERT_NO_FATAL_FAILURE(ConvertSample(linux, "", kSampleNames));

  BoardSite windows;
  const ProcessResult made =
      RunWithoutTerminal(WineProgram("make_sample_board", {WinePath(windows.Bbs())}));
  ASSERT_EQ(made.exitCode, 0) << made.standardError;
  BoardSite native;
  WriteSample(native);
  EXPECT_EQ(windows.Status(), native.Status()) << "the sample made on Windows";
  EXPECT_EQ(windows.Boards(), native.Boards()) << "the sample made on Windows";
  ASSERT_NO_FATAL_FAILURE(ConvertSample(QwkconvUnderWine(windows), "", kSampleNames));

  EXPECT_EQ(windows.Status(), linux.Status());
  EXPECT_EQ(windows.Boards(), linux.Boards());
  EXPECT_EQ(windows.Status(), AsBytes(MakeConvertedSampleStatus()));
  EXPECT_TRUE(FileExistsOnHost(windows.Bbs() + "/QWK")) << "the packet directory is made";
}

// Without QWKCONV_DRIVES the drive is found from the board, the walk up
// ending at wine's Z:\. Names are UTF-8 on Windows too: the sample made by
// the Windows sample maker below Café, the board found and converted there,
// and a packet directory typed in UTF-8 made under that name.
TEST_F(WindowsTest, NamesInUtf8AndTheFoundDrive) {
  const TempDir tree;
  const std::string cafe = tree / "Caf\xc3\xa9";
  const std::string bbs = cafe + "/BBS";
  const ProcessResult made = RunWithoutTerminal(WineProgram("make_sample_board", {WinePath(bbs)}));
  ASSERT_EQ(made.exitCode, 0) << made.standardError;
  ASSERT_TRUE(FileExistsOnHost(bbs + "/STATUS.DAT")) << "made below the host's own Caf\xc3\xa9";

  PtyOptions options = UnderWine(PtyOptions{}, "qwkconv");
  options.workingDirectory = bbs;
  options.standardErrorFile = tree / "stderr";
  Operator op(options);
  ASSERT_TRUE(op.Started());
  op.Press(kContinuePrompt, "y");
  op.Answer("Board City, State []: ", "Millbrook, VT");
  AnswerFromThePacketId(op, "C:\\BBS\\CAF\xc3\x89", "n");
  ASSERT_TRUE(op.WaitFor("Conversion completed.")) << op.Screen();
  EXPECT_EQ(op.Finish(), 0);
  EXPECT_TRUE(FileExistsOnHost(bbs + "/CAF\xc3\x89")) << op.Screen();
  const Bytes status = ReadFileBytes(bbs + "/STATUS.DAT");
  EXPECT_EQ(GetText(status, at::kQwkPacketDir), "C:\\BBS\\CAF\x90\\");
  EXPECT_EQ(ReadFileText(tree / "stderr"), "qwkconv: drive C: is " + WinePath(cafe) +
                                               " (STATUS.DAT places the boards in C:\\BBS\\); set "
                                               "QWKCONV_DRIVES to choose\n");
}

// Keys typed at the terminal reach the line editor through wine's console
// events: Escape alone erases the line, Backspace the last character, and
// an arrow key is ignored, as on Linux.
TEST_F(WindowsTest, TheLineEditorTakesTheTerminalsKeys) {
  BoardSite site;
  WriteSample(site);
  Operator op(QwkconvUnderWine(site));
  ASSERT_TRUE(op.Started());
  op.Press(kContinuePrompt, "y");
  op.Press("Board City, State []: ", "junk");
  ASSERT_TRUE(op.WaitFor("junk")) << op.Screen();
  // An Escape alone, not a sequence's start: the rest is typed once the line
  // is seen erased, so wine never takes it for Alt and a letter.
  op.Session().Type("\x1b");
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (op.Screen().find("junk") != std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_EQ(op.Screen().find("junk"), std::string::npos) << "Escape erased the line\n"
                                                         << op.Screen();
  op.Session().Type("Millbrookk\x7f\x1b[D, VT\r");
  AnswerFromThePacketId(op, "", "n");
  ASSERT_TRUE(op.WaitFor("Conversion completed.")) << op.Screen();
  EXPECT_EQ(op.Finish(), 0);
  EXPECT_EQ(GetText(site.Status(), at::kCityState), "Millbrook, VT") << op.Screen();
}

// Ctrl-C typed at the console, and the interrupt from another process,
// reach the console's control handler: ^C, exit 255, nothing written.
TEST_F(WindowsTest, ABreakAtAQuestionEndsWith255AndWritesNothing) {
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "typed" : "kill -INT");
    BoardSite site;
    WriteSample(site);
    const Bytes status = site.Status();
    const Bytes boards = site.Boards();
    Operator op(QwkconvUnderWine(site));
    ASSERT_TRUE(op.Started());
    op.Press(kContinuePrompt, "y");
    ASSERT_TRUE(op.WaitFor("Board City, State []: ")) << op.Screen();
    if (typed) {
      op.Session().Type("\x03");
    } else {
      op.Session().Signal(SIGINT);
    }
    ASSERT_TRUE(op.WaitFor("^C")) << op.Screen();
    EXPECT_EQ(op.Finish(), 255);
    EXPECT_EQ(site.Status(), status);
    EXPECT_EQ(site.Boards(), boards);
  }
}

// The dialogue up to the board question, answered as far as a case needs.
using Steps = std::vector<std::pair<std::string_view, std::string_view>>;
const Steps kToTheBoardPass = {
    {kContinuePrompt, "y"},
    {"Board City, State []: ", "\r"},
    {"BBS QWK Packet Filename ID (8 chars) []: ", "millbrk\r"},
    {"QWK Packet directory []: ", "\r"},
    {"Maximum QWK messages total [2000]: ", "\r"},
    {"Maximum QWK messages per section [2000]: ", "\r"},
    {kUpdateBoardsPrompt, "y"},
};
Steps FirstSteps(std::size_t count) {
  return Steps(kToTheBoardPass.begin(),
               kToTheBoardPass.begin() + static_cast<std::ptrdiff_t>(count));
}

struct Refusal {
  const char* name;
  std::vector<std::string> args;
  std::string drives;   // QWKCONV_DRIVES; "site" for the site's own
  const char* removed;  // the data file taken away first, or ""
  Steps steps;          // the prompts that come and what is typed at each
  std::string shown;    // on the screen or standard error
  int exitCode;
};

void PrintTo(const Refusal& c, std::ostream* out) {
  *out << c.name;
}

class WindowsRefusalTest : public ::testing::TestWithParam<Refusal> {
 protected:
  void SetUp() override { ASSERT_TRUE(WineReady()) << "wine cannot run " << Exe("qwkconv"); }
};

TEST_P(WindowsRefusalTest, EndsWithItsCodeAndWritesNothing) {
  const Refusal& c = GetParam();
  BoardSite site;
  WriteSample(site);
  if (*c.removed != '\0') std::remove((site.Bbs() + "/" + c.removed).c_str());
  const Bytes status = site.Status();
  PtyOptions options = QwkconvUnderWine(site);
  options.args.insert(options.args.end(), c.args.begin(), c.args.end());
  if (c.drives != "site") options.env["QWKCONV_DRIVES"] = c.drives;
  const TempDir errors;
  options.standardErrorFile = errors / "stderr";
  Operator op(options);
  ASSERT_TRUE(op.Started());
  for (const auto& [prompt, keys] : c.steps) op.Press(prompt, keys);
  const int code = op.Finish();
  const std::string said = op.Screen() + ReadFileText(errors / "stderr");
  EXPECT_EQ(code, c.exitCode) << said;
  EXPECT_NE(said.find(c.shown), std::string::npos) << said;
  EXPECT_EQ(site.Status(), status);
}

const Refusal kRefusals[] = {
    {"UnknownArgument",
     {"--dry-run"},
     "site",
     "",
     {},
     "qwkconv: unknown argument \"--dry-run\"; try 'qwkconv --help'",
     64},
    {"Help", {"--help"}, "site", "", {}, "    cd /d D:\\Boards\\BBS && qwkconv\n", 0},
    {"RelativeDriveTable",
     {},
     "C=bbs",
     "",
     {},
     "QWKCONV_DRIVES: the host directory \"bbs\" of drive C is not an absolute path",
     64},
    {"MissingDriveDirectory", {}, "C=Q:\\nowhere", "", {}, "is not an existing directory", 64},
    {"AnswerNo", {}, "site", "", {{kContinuePrompt, "n"}}, "[> Aborted.", 1},
    {"NoStatusFile", {}, "site", "STATUS.DAT", FirstSteps(1), "File \"STATUS.DAT\" not found.", 2},
    {"NoBoardsFile", {}, "site", "MBOARDS.DAT", FirstSteps(7), "Runtime error 002 at ", 2},
};
INSTANTIATE_TEST_SUITE_P(Windows, WindowsRefusalTest, ::testing::ValuesIn(kRefusals),
                         CaseName<Refusal>);

// Another program holds MBOARDS.DAT. Denying writes, its share mode
// refuses the board pass's open with the sharing violation, 32, and nothing
// is written; sharing both ways, as compatibility mode and deny none do,
// the conversion goes through beside it.
TEST_F(WindowsTest, AFileHeldWithADenyingShareModeEndsTheBoardPassWith32) {
  struct Case {
    const char* mode;
    int exitCode;
    const char* shown;
  } cases[] = {
      {"write", 32, "Runtime error 032 at "},
      {"all", 32, "Runtime error 032 at "},
      {"none", 0, "Conversion completed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    BoardSite site;
    WriteSample(site);
    const Bytes status = site.Status();
    const Bytes boards = site.Boards();
    PtySession holder;
    ASSERT_TRUE(holder.Start(WineProgram("hold_file", {WinePath(site.BoardsPath()), c.mode})));
    ASSERT_TRUE(holder.WaitFor("held", 30s)) << holder.Screen();

    Operator op(QwkconvUnderWine(site));
    ASSERT_TRUE(op.Started());
    op.Press(kContinuePrompt, "y");
    op.Answer("Board City, State []: ", "Millbrook, VT");
    AnswerFromThePacketId(op, "", "y");
    if (c.exitCode == 0) {
      for (std::string_view name : kSampleNames) op.Answer(kBoardNamePrompt, name);
    }
    ASSERT_TRUE(op.WaitFor(c.shown)) << op.Screen();
    EXPECT_EQ(op.Finish(), c.exitCode) << op.Screen();
    if (c.exitCode != 0) {
      EXPECT_EQ(site.Boards(), boards) << "no board written";
      EXPECT_EQ(site.Status(), status) << "STATUS.DAT is saved after the board pass";
    } else {
      EXPECT_NE(site.Boards(), boards);
    }
    holder.Type("\x04");
    holder.HangUp();
  }
}

// A read-only MBOARDS.DAT is refused with 5, as on DOS.
TEST_F(WindowsTest, AReadOnlyBoardFileIsRefusedWith5) {
  BoardSite site;
  WriteSample(site);
  ASSERT_EQ(::chmod(site.BoardsPath().c_str(), 0444), 0);
  const Bytes boards = site.Boards();
  Operator op(QwkconvUnderWine(site));
  ASSERT_TRUE(op.Started());
  op.Press(kContinuePrompt, "y");
  op.Answer("Board City, State []: ", "");
  AnswerFromThePacketId(op, "", "y");
  ASSERT_TRUE(op.WaitFor("Runtime error 005 at ")) << op.Screen();
  EXPECT_EQ(op.Finish(), 5);
  EXPECT_EQ(site.Boards(), boards);
}

// qwkinfo --check under wine judges the sample before and after.
TEST_F(WindowsTest, QwkinfoChecksTheBoard) {
  BoardSite site;
  WriteSample(site);
  PtyOptions check = UnderWine(QwkinfoOptions(site, {"--check"}), "qwkinfo");
  check.screenOf = nullptr;
  const ProcessResult before = RunWithoutTerminal(check);
  EXPECT_EQ(before.exitCode, 2) << before.standardOutput << before.standardError;
  EXPECT_NE(before.standardOutput.find("not ready for QWK"), std::string::npos)
      << before.standardOutput;
  WriteConvertedSample(site);
  ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));
  const ProcessResult after = RunWithoutTerminal(check);
  EXPECT_EQ(after.exitCode, 0) << after.standardOutput << after.standardError;
  EXPECT_EQ(after.standardOutput, "ready for QWK\n");
}

// Without a console the first console write fails: the line that says
// why, then the report of 105.
TEST_F(WindowsTest, WithoutAConsoleTheRunEndsWith105) {
  BoardSite site;
  WriteSample(site);
  PtyOptions options = QwkconvUnderWine(site);
  options.screenOf = nullptr;
  const ProcessResult run = RunWithoutTerminal(options);
  EXPECT_EQ(run.exitCode, 105) << run.standardOutput << run.standardError;
  EXPECT_NE(run.standardOutput.find("Runtime error 105 at "), std::string::npos)
      << run.standardOutput;
  EXPECT_NE(
      run.standardError.find("qwkconv: no terminal: it asks its questions on a console window\n"),
      std::string::npos)
      << run.standardError;
}

// A program of this machine, not under wine.
ProcessResult RunHostProgram(const std::string& program, std::vector<std::string> args) {
  PtyOptions options;
  options.program = program;
  options.args = std::move(args);
  return RunWithoutTerminal(options);
}

// Each program imports only DLLs that every Windows has: none of the
// compiler's own (libstdc++-6.dll, libwinpthread-1.dll, libgcc_s), without
// which an exe does not even start.
TEST(WindowsBuildTest, TheProgramsImportOnlyWindowsOwnDlls) {
  for (const char* program : {"qwkconv", "qwkinfo", "make_sample_board"}) {
    SCOPED_TRACE(program);
    const ProcessResult dump = RunHostProgram(QWK_MINGW_OBJDUMP, {"-p", Exe(program)});
    ASSERT_EQ(dump.exitCode, 0) << dump.standardError;
    std::vector<std::string> imported;
    std::istringstream lines(dump.standardOutput);
    for (std::string line; std::getline(lines, line);) {
      constexpr std::string_view kDll = "DLL Name: ";
      if (const std::size_t at = line.find(kDll); at != std::string::npos) {
        imported.push_back(line.substr(at + kDll.size()));
      }
    }
    EXPECT_EQ(imported, (std::vector<std::string>{"KERNEL32.dll", "msvcrt.dll"}))
        << dump.standardOutput;
    // The manifest that makes the code page UTF-8 is a resource of each.
    EXPECT_NE(ReadFileText(Exe(program)).find("<activeCodePage"), std::string::npos);
  }
}

// `cpack -G ZIP` in the Windows build makes one folder to unpack: the three
// programs, README and the licence, nothing else.
TEST(WindowsBuildTest, TheZipHoldsTheThreeProgramsReadmeAndLicence) {
  const TempDir out;
  const ProcessResult made = RunHostProgram(
      CPACK_COMMAND,
      {"-G", "ZIP", "--config", kWindowsBuild + "/CPackConfig.cmake", "-B", out.Path()});
  ASSERT_EQ(made.exitCode, 0) << made.standardOutput << made.standardError;
  const std::string zip = out / "qwkconv-" QWKCONV_VERSION "-win64.zip";
  const ProcessResult listing = RunHostProgram(CMAKE_COMMAND, {"-E", "tar", "tf", zip});
  ASSERT_EQ(listing.exitCode, 0) << listing.standardError;
  std::vector<std::string> files;
  std::istringstream lines(listing.standardOutput);
  for (std::string line; std::getline(lines, line);) files.push_back(line);
  std::sort(files.begin(), files.end());
  const std::string folder = "qwkconv-" QWKCONV_VERSION "-win64/";
  EXPECT_EQ(files, (std::vector<std::string>{folder + "LICENSE", folder + "README.md",
                                             folder + "make_sample_board.exe",
                                             folder + "qwkconv.exe", folder + "qwkinfo.exe"}));
}

// What the Linux suite shows end to end and this one does not, each with
// the reason it means nothing for the Windows programs. Listed as skipped
// tests, so every run's summary names them.
struct LinuxOnly {
  const char* name;
  const char* reason;
};

void PrintTo(const LinuxOnly& c, std::ostream* out) {
  *out << c.name;
}

class LinuxOnlyTest : public ::testing::TestWithParam<LinuxOnly> {};

TEST_P(LinuxOnlyTest, IsNotRunUnderWine) {
  GTEST_SKIP() << GetParam().reason;
}

const LinuxOnly kLinuxOnly[] = {
    {"HostCallCounts",
     "strace counts of host calls (QwkinfoTest.OpensNothingForWriting, the benchmark): Windows "
     "calls are not system calls strace sees"},
    {"StopAndGoOn",
     "SIGTSTP, SIGTTIN, SIGTTOU and SIGCONT: Windows has no job control; the console is never "
     "stopped"},
    {"EndingSignals",
     "QUIT, USR1, ALRM, PIPE, SEGV and the other ending signals: Windows has none of them; a "
     "fault hands the console back through the unhandled-exception filter"},
    {"HangUp",
     "SIGHUP from a dropped line: under wine it ends the process as a signal before any Windows "
     "code runs (exit by signal 1, nothing written); Windows itself sends CTRL_CLOSE_EVENT for a "
     "closed console, which the control handler takes as the hang-up"},
    {"DumbTerminalBytes",
     "TERM=dumb and NO_COLOR byte for byte: wine's console host sends its own sequences to the "
     "terminal whatever the program writes, so the bytes say nothing of the program"},
    {"TerminalModes",
     "termios modes before and after: a Windows console has no termios; its "
     "modes and code pages are put back by the same guard"},
    {"FifosAndSockets", "FIFOs and sockets as data files: Windows files are never either"},
    {"FaultPlan",
     "failures planned in the DOS layer (qwkconv_faults) and the crash-consistency run: the "
     "test program is built for the host only; the Windows DOS layer shares the planned paths"},
    {"FileSystemFull",
     "a full tmpfs, RLIMIT_FSIZE and /dev/full as the data files: Linux devices and limits"},
    {"Preservation",
     "the random-record preservation model: the same code under test as on "
     "Linux, already shown byte for byte there; under wine it would only be slow"},
};
INSTANTIATE_TEST_SUITE_P(Windows, LinuxOnlyTest, ::testing::ValuesIn(kLinuxOnly),
                         CaseName<LinuxOnly>);

}  // namespace
}  // namespace qwk::test

// The test harness itself: what every end-to-end test leans on.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/harness/fixtures.h"
#include "tests/harness/pty_session.h"

namespace qwk::test {
namespace {

PtyOptions Program(std::string path, std::vector<std::string> args = {}) {
  PtyOptions options;
  options.program = std::move(path);
  options.args = std::move(args);
  return options;
}

// The bytes include NUL, CR, LF and 0x1A, which a text-mode or string-based copy could change or
// stop at. The last check shows that writing does not create missing parent directories.
TEST(Fixtures, FilesRoundTripAndMissingFilesReadEmpty) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const Bytes bytes = {0x00, 0xFF, 0x0D, 0x0A, 0x1A, 0x41};
  ASSERT_TRUE(WriteFileBytes(dir / "STATUS.DAT", bytes));
  EXPECT_EQ(ReadFileBytes(dir / "STATUS.DAT"), bytes);
  EXPECT_TRUE(FileExistsOnHost(dir / "STATUS.DAT"));
  EXPECT_FALSE(FileExistsOnHost(dir / "MBOARDS.DAT"));
  EXPECT_TRUE(ReadFileBytes(dir / "MBOARDS.DAT").empty());
  EXPECT_FALSE(WriteFileBytes(dir / "NO/SUCH/DIR/FILE", bytes));
}

// Without a directory a test would work on the host's root; it must not
// start at all.
TEST(Fixtures, TempDirEndsTheProcessWhenItCannotMakeTheDirectory) {
  // The statement runs in a child process, so the changed TMPDIR does not reach the other tests.
  // If the constructor returned, the child would live on to the end of the block and the check
  // would fail.
  EXPECT_DEATH(
      {
        ::setenv("TMPDIR", "/nonexistent", 1);
        TempDir dir;
        std::fprintf(stderr, "made %s\n", dir.Path().c_str());
      },
      "TempDir: cannot make /nonexistent/qwkconv-test-");
}

// The iterator's own descriptor is counted too. It is there in each call, so two counts can be
// compared, but one alone is too high.
std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

// A program that leaves before taking its input: no pipe is left open and
// SIGPIPE has its handler back.
TEST(RunWithoutTerminal, LeavesNoPipeOpenAndSigpipeAsItWas) {
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &before), 0);
  const std::size_t open = OpenDescriptors();
  // The shell never reads its input, and 1 MiB is more than a pipe holds by default on Linux. Some
  // input is therefore still unwritten when the shell leaves, and the writing side meets a broken
  // pipe.
  const ProcessResult result = RunWithoutTerminal(
      Program("/bin/sh", {"-c", "echo out; echo err >&2"}), std::string(1 << 20, 'x'));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput, "out\n");
  EXPECT_EQ(result.standardError, "err\n");
  EXPECT_EQ(OpenDescriptors(), open);
  struct sigaction after {};
  ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(Fixtures, TempDirGoesWithReadOnlyContents) {
  // Kept outside the block, because the directory is gone once dir leaves scope and its path is
  // still needed for the last check.
  std::string path;
  {
    TempDir dir;
    path = dir.Path();
    ASSERT_TRUE(MakeHostDirectory(dir / "BBS/QWK/OUT"));
    EXPECT_TRUE(MakeHostDirectory(dir / "BBS/QWK"));  // there already
    ASSERT_TRUE(WriteFileBytes(dir / "BBS/QWK/OUT/PACKET", {1, 2, 3}));
    ASSERT_EQ(::chmod((dir / "BBS/QWK/OUT/PACKET").c_str(), 0444), 0);
    // Removing PACKET needs write permission on OUT, not on the file, so the destructor has to
    // open up OUT and BBS before it can empty them.
    ASSERT_EQ(::chmod((dir / "BBS/QWK/OUT").c_str(), 0555), 0);
    ASSERT_EQ(::chmod((dir / "BBS").c_str(), 0500), 0);
    // The superuser writes there all the same; anyone else is kept out.
    if (::geteuid() != 0) {
      EXPECT_FALSE(MakeHostDirectory(dir / "BBS/NEW"));
    }
  }
  EXPECT_FALSE(FileExistsOnHost(path));
}

TEST(PtySession, ScreenDropsSequencesAndAppliesErasures) {
  PtySession session;
  PtyOptions options;
  options.program = "/usr/bin/printf";
  // CSI colour, an OSC title, CR LF, an erasure, a lone CR and a bell.
  options.args = {"a\\033[1;31mb\\033]0;title\\007c\\r\\nxy\\b \\bz\\rq\\a\\r\\n"};
  ASSERT_TRUE(session.Start(options));
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(session.Screen(), "abc\nxzq\n");
  // Output() keeps the raw bytes that Screen() leaves out.
  EXPECT_NE(session.Output().find("\x1b[1;31m"), std::string::npos);
}

TEST(PtySession, EnvironmentSizeAndWorkingDirectory) {
  TempDir dir;
  PtySession session;
  PtyOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", "echo \"$TERM $LANG $LC_ALL $EXTRA $(pwd)\"; stty size; cat"};
  options.workingDirectory = dir.Path();
  options.env = {{"EXTRA", "given"}};
  options.locale = std::string("C");  // a move: GCC 12 misreads assigning a short literal
  options.rows = 30;
  options.columns = 90;
  ASSERT_TRUE(session.Start(options));
  // The text follows the echo command: TERM, LANG, LC_ALL, EXTRA and the directory, then rows
  // before columns from stty.
  std::string expected = "xterm C C given ";
  expected.append(dir.Path()).append("\n30 90\n");
  EXPECT_TRUE(session.WaitFor(expected));
  session.Type("typed\n");
  EXPECT_TRUE(session.WaitFor("typed\ntyped\n"));  // the echo and cat
  // Ctrl-D on an empty line is end of input for cat, so the shell can finish with 0.
  session.Type("\x04");
  EXPECT_EQ(session.Wait(), 0);
}

TEST(PtySession, ExitCodesAndSignals) {
  PtySession exits;
  ASSERT_TRUE(exits.Start(Program("/bin/sh", {"-c", "exit 7"})));
  EXPECT_EQ(exits.Wait(), 7);

  PtySession killed;
  ASSERT_TRUE(killed.Start(Program("/bin/sleep", {"30"})));
  // A wait that times out leaves the program running, and the session can still be signalled and
  // waited for.
  EXPECT_EQ(killed.Wait(100ms), -1);  // still running
  killed.Signal(SIGKILL);
  EXPECT_EQ(killed.Wait(), 128 + SIGKILL);

  PtySession missing;
  // Start succeeds because the fork did; that the program is missing shows only in the exit code
  // 127.
  ASSERT_TRUE(missing.Start(Program("/no/such/program")));
  EXPECT_EQ(missing.Wait(), 127);
}

TEST(RunWithoutTerminal, PipesAndNoControllingTerminal) {
  PtyOptions options;
  options.program = "/bin/sh";
  // Opening /dev/tty fails without a controlling terminal, so exit 3 is the good outcome and 9
  // means that a terminal was found. The test runs in an inner sh because a failed redirection on
  // ":" can end the shell that tries it. cat returns only once the input pipe is closed.
  options.args = {"-c",
                  "cat; echo err >&2; if sh -c ': </dev/tty' 2>/dev/null; then exit 9; fi; exit 3"};
  const ProcessResult result = RunWithoutTerminal(options, "hello");
  EXPECT_EQ(result.standardOutput, "hello");
  EXPECT_EQ(result.standardError, "err\n");
  EXPECT_EQ(result.exitCode, 3);
}

}  // namespace
}  // namespace qwk::test

#pragma once

// Runs a program in a pseudo-terminal, as an operator at a real terminal
// would: type keys, wait for text, read the screen and the exit status.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qwk::test {

using namespace std::chrono_literals;

struct PtyOptions {
  std::string program;            // path of the binary
  std::vector<std::string> args;  // argv[1...]
  std::string workingDirectory;   // host directory to start in
  // Added to a minimal environment: PATH, HOME, TERM=xterm, and the
  // sanitizers' options when the tests run with them.
  std::map<std::string, std::string> env;
  std::vector<std::string> unsetEnv;  // names left out of it, TERM among them
  std::string locale = "C.UTF-8";     // LANG and LC_ALL
  // A host file that takes the program's standard error in a terminal
  // session instead of the terminal, so what it says there can be read apart.
  std::string standardErrorFile;
  unsigned short rows = 25;
  unsigned short columns = 80;
  // Standard output a pipe whose reading end is already closed, as in
  // `program | true`; otherwise the terminal.
  bool outputToClosedPipe = false;
  // How Screen() reads the output; unset, escape sequences are stripped. A
  // program whose console repaints what it shows (wine's) is read through a
  // terminal's model instead (ScreenTranscript, tests/harness/terminal_screen.h).
  std::string (*screenOf)(std::string_view output, unsigned short rows,
                          unsigned short columns) = nullptr;
  // The terminal is raw before the program starts, as one that a program
  // has taken over: keys typed at once are neither echoed nor held back for
  // a line end. Otherwise it has the modes of a fresh terminal.
  bool rawFromStart = false;
};

// When output came: the size of everything read by then, and the time.
struct Arrival {
  std::size_t outputSize = 0;
  std::chrono::steady_clock::time_point at;
};

class PtySession {
 public:
  PtySession() = default;
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;
  ~PtySession();  // kills a process still running

  bool Start(const PtyOptions& options);
  // Bytes typed at the keyboard. While the terminal takes no more, the
  // program's output is read, so that it can go on; gives up after the
  // timeout, or when the program's side is closed.
  void Type(std::string_view keys, std::chrono::milliseconds timeout = 10s);
  // Waits until Screen() contains text; false after the timeout.
  bool WaitFor(std::string_view text, std::chrono::milliseconds timeout = 10s);
  // Every byte the program wrote to the terminal so far.
  std::string Output();
  // Waits up to the timeout for output and takes what has come, all of it;
  // returns at once when the program's side of the terminal is closed.
  void Drain(std::chrono::milliseconds timeout);
  // What has been read so far, without reading more or copying it; valid
  // until the session reads again.
  std::string_view OutputSoFar() const { return output_; }
  // One entry after every read of output, in order.
  const std::vector<Arrival>& Arrivals() const { return arrivals_; }
  // Every descriptor of the program's side is closed, and all it wrote is read.
  bool HungUp() const { return hungUp_; }
  // Output() without escape sequences, with CR LF as "\n" and lone CRs dropped;
  // bells show nothing and "\b \b" erases the character before it. With
  // PtyOptions::screenOf, what that makes of the output.
  std::string Screen();
  // Waits for the end of the process: its exit code, or 128 + the signal that
  // ended it; -1 after the timeout.
  int Wait(std::chrono::milliseconds timeout = 10s);
  void Signal(int signal);
  // Closes the terminal's master side, as a line that drops: the program's
  // side of the terminal is gone, and Output() keeps what came before.
  void HangUp();
  // Waits until the process is stopped (true) or running (false) as asked;
  // false after the timeout.
  bool WaitUntilStopped(bool stopped, std::chrono::milliseconds timeout = 10s);
  pid_t Pid() const { return pid_; }
  // The pseudo-terminal's modes as `stty -g` prints them, taken from the
  // master side (valid while the session is open).
  std::string TerminalModes();

 private:
  // Drain, but also back as soon as the terminal takes keys again.
  void DrainOrWritable(std::chrono::milliseconds timeout, bool writable);
  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
  std::vector<Arrival> arrivals_;
  int status_ = -1;
  bool exited_ = false;
  bool hungUp_ = false;  // the program's side of the terminal is closed
  decltype(PtyOptions::screenOf) screenOf_ = nullptr;
  unsigned short rows_ = 0;
  unsigned short columns_ = 0;
};

struct ProcessResult {
  int exitCode = -1;  // or 128 + signal
  std::string standardOutput;
  std::string standardError;
};

// The command that starts `program` on this machine: the program itself, or
// in a cross build the emulator and its arguments before it when the program
// is built for the target (the suite's own programs, as opposed to the
// host's shell or tools). Every session and run starts its program so.
std::vector<std::string> CommandFor(const std::string& program);

// Arguments of /bin/sh that run the shell commands `before` (may be empty),
// then exec `program` with `args` and the redirections `redirections`, the
// program started as CommandFor starts it.
std::vector<std::string> ShellExec(std::string_view before, const std::string& program,
                                   const std::vector<std::string>& args,
                                   std::string_view redirections = {});

// True when the suite's programs run under an emulator, where what the host
// sees of them (their calls, say) is the emulator's doing as much as theirs.
bool RunsUnderEmulator();
// The reason a test that counts or lists a program's host calls (strace)
// gives for its skip under the emulator.
inline constexpr const char* kHostCallsUnderEmulator =
    "under the emulator strace sees the emulator's own host calls (loading, translating), not "
    "the program's alone; the native run checks them";

// Runs a program with no controlling terminal (a new session, pipes for the
// standard files) and collects its output and its standard error.
ProcessResult RunWithoutTerminal(const PtyOptions& options, std::string_view input = {});

}  // namespace qwk::test

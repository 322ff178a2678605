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
};

class PtySession {
 public:
  PtySession() = default;
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;
  ~PtySession();  // kills a process still running

  bool Start(const PtyOptions& options);
  // Bytes typed at the keyboard.
  void Type(std::string_view keys);
  // Waits until Screen() contains text; false after the timeout.
  bool WaitFor(std::string_view text, std::chrono::milliseconds timeout = 10s);
  // Every byte the program wrote to the terminal so far.
  std::string Output();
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
  void Drain(std::chrono::milliseconds timeout);
  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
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

// Runs a program with no controlling terminal (a new session, pipes for the
// standard files) and collects its output and its standard error.
ProcessResult RunWithoutTerminal(const PtyOptions& options, std::string_view input = {});

}  // namespace qwk::test

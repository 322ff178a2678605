/*
 * Runs a program in a pseudo-terminal, where a test types keys and reads the screen, or on three
 * pipes without a terminal. Either way the arguments and environment are built before the fork,
 * and the child sets itself up and execs. In a session, waiting, typing and looking at the screen
 * all take in output through DrainOrWritable, which appends raw bytes to output_; Screen renders
 * text from them. Start comes first and succeeds once per session. After that hungUp_ means that
 * no more output can come, and exited_ that the child has been reaped and its pid must not be used
 * again.
 */
#include "tests/harness/pty_session.h"

#include "tests/harness/target_emulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace qwk::test {
namespace {

using Clock = std::chrono::steady_clock;

// argv and envp for execve, built before the fork so the child only execs.
struct ExecArguments {
  // Owns the characters that argv and envp point into, so it must not change once those are
  // filled, and a copy of the struct would still point into the original.
  std::vector<std::string> strings;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

// The environment is built from nothing rather than inherited, so a run does not depend on the
// caller's variables beyond HOME and the sanitizer options. Later steps win: options.env can
// replace a default, and unsetEnv removes a name whoever set it.
ExecArguments BuildExec(const PtyOptions& options) {
  std::map<std::string, std::string> env = {
      {"PATH", "/usr/local/bin:/usr/bin:/bin"},
      {"TERM", "xterm"},
      {"LANG", options.locale},
      {"LC_ALL", options.locale},
  };
  const char* home = std::getenv("HOME");
  env["HOME"] = home != nullptr ? home : "/";
  // The sanitizer build reads its options from the environment.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env[name] = value;
  }
  for (const auto& [name, value] : options.env) env[name] = value;
  for (const std::string& name : options.unsetEnv) env.erase(name);

  ExecArguments exec;
  // May begin with an emulator's words, so the program is not always argv[0].
  exec.strings = CommandFor(options.program);
  for (const std::string& arg : options.args) exec.strings.push_back(arg);
  const std::size_t argCount = exec.strings.size();
  for (const auto& [name, value] : env) exec.strings.push_back(name + "=" + value);
  // Pointers are taken only after the last push_back, since growing the vector moves the strings
  // and would leave earlier pointers dangling.
  for (std::size_t i = 0; i < exec.strings.size(); ++i) {
    (i < argCount ? exec.argv : exec.envp).push_back(exec.strings[i].data());
  }
  exec.argv.push_back(nullptr);
  exec.envp.push_back(nullptr);
  return exec;
}

// Runs in the forked child and ends it with _exit, so the parent's buffered output and exit
// handlers are not run a second time. 126 means that the setup failed, 127 that the exec did.
[[noreturn]] void ExecChild(const PtyOptions& options, const ExecArguments& exec) {
  if (options.outputToClosedPipe) {
    // With both ends closed below, the pipe has no reader, so writing to standard output raises
    // SIGPIPE or fails with EPIPE.
    int ends[2];
    if (::pipe(ends) != 0 || ::dup2(ends[1], STDOUT_FILENO) < 0) ::_exit(126);
    ::close(ends[0]);
    ::close(ends[1]);
  }
  if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0) {
    ::_exit(126);
  }
  if (!options.standardErrorFile.empty()) {
    // The directory has been changed by now, so a relative name lies in the working directory.
    // O_TRUNC leaves only the last run's text.
    const int fd = ::open(options.standardErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(126);
  }
  ::execve(exec.argv[0], exec.argv.data(), exec.envp.data());
  ::_exit(127);
}

// Follows the shell's convention: exit 7 gives 7, and death by SIGKILL (9) gives 128 + 9 = 137.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Never negative, because poll takes a negative timeout as no limit.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Skips one escape sequence starting at text[at] (an ESC); returns the index
// after it.
std::size_t SkipEscape(std::string_view text, std::size_t at) {
  std::size_t i = at + 1;
  // An ESC at the very end may be half a sequence. Screen renders all the output anew each time,
  // so it comes out right once the rest is there.
  if (i >= text.size()) return i;
  const char kind = text[i++];
  if (kind == '[') {  // CSI: parameters and intermediates, then a final byte
    while (i < text.size() && (text[i] < 0x40 || text[i] > 0x7E)) ++i;
    // In ESC [ 1 ; 3 1 m the scan stops at the m, the first byte from 0x40 to 0x7E, and the index
    // after it is returned.
    return i < text.size() ? i + 1 : i;
  }
  if (kind == ']' || kind == 'P' || kind == '_' || kind == '^') {  // strings: to BEL or ST
    while (i < text.size()) {
      if (text[i] == '\a') return i + 1;
      // ST is the two bytes ESC and backslash; BEL above is the one-byte ending.
      if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '\\') return i + 2;
      ++i;
    }
    return i;
  }
  // nF forms like ESC ( B: intermediates, then one final byte.
  std::size_t j = i - 1;
  while (j < text.size() && text[j] >= 0x20 && text[j] <= 0x2F) ++j;
  // j began at the byte after ESC. ESC 7 therefore ends with the 7, while ESC ( B passes over the
  // parenthesis and ends with the B.
  return j < text.size() ? j + 1 : j;
}

void EraseLastCharacter(std::string& screen) {
  // Erasing stops at the start of the line, so it cannot join two lines.
  if (screen.empty() || screen.back() == '\n') return;
  // One UTF-8 character: its continuation bytes and its lead.
  while (!screen.empty() && (static_cast<unsigned char>(screen.back()) & 0xC0) == 0x80) {
    screen.pop_back();
  }
  // For the bytes C3 89 the loop took 89 and this takes the lead C3; for plain ASCII the loop took
  // nothing.
  if (!screen.empty()) screen.pop_back();
}

}  // namespace

PtySession::~PtySession() {
  // A reaped pid may already belong to another process, so only a child not yet waited for is
  // killed. The wait then keeps it from staying behind as a zombie.
  if (pid_ > 0 && !exited_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_ >= 0) ::close(master_);
}

// True means that the child was forked. If it cannot set itself up or exec, that shows later as
// 126 or 127 from Wait.
bool PtySession::Start(const PtyOptions& options) {
  if (pid_ > 0) return false;
  const ExecArguments exec = BuildExec(options);
  winsize size{};
  size.ws_row = options.rows;
  size.ws_col = options.columns;
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return false;
  // Set before the fork, so the program finds the terminal raw from its first instruction.
  if (options.rawFromStart) {
    termios modes{};
    ::tcgetattr(slave, &modes);
    ::cfmakeraw(&modes);
    ::tcsetattr(slave, TCSANOW, &modes);
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(master);
    // Its own session, with the terminal as its controlling one.
    if (::login_tty(slave) != 0) ::_exit(126);
    ExecChild(options, exec);
  }
  ::close(slave);
  // The parent's slave descriptor had to be closed first: while it was open, the master would not
  // report the program's end as a hang-up.
  if (pid < 0) {
    ::close(master);
    return false;
  }
  pid_ = pid;
  master_ = master;
  screenOf_ = options.screenOf;
  rows_ = options.rows;
  columns_ = options.columns;
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  return true;
}

void PtySession::Drain(std::chrono::milliseconds timeout) {
  DrainOrWritable(timeout, false);
}

// Returns as soon as output was taken, the terminal hung up or the time is over; with writable
// set, also when there is room for keys.
void PtySession::DrainOrWritable(std::chrono::milliseconds timeout, bool writable) {
  if (master_ < 0 || hungUp_) {
    // Nothing more can come; the wait is only a pause before the next look.
    std::this_thread::sleep_for(timeout);
    return;
  }
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    pollfd watched{master_, static_cast<short>(POLLIN | (writable ? POLLOUT : 0)), 0};
    const int ready = ::poll(&watched, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    if ((watched.revents & ~POLLOUT) == 0) return;  // room for keys, no output
    bool gotSome = false;
    for (;;) {
      char block[4096];
      // The master is non-blocking, so reading goes on until EAGAIN and one call takes everything
      // that is waiting.
      const ssize_t got = ::read(master_, block, sizeof block);
      if (got > 0) {
        output_.append(block, static_cast<std::size_t>(got));
        // Pairs the total size so far with the time, which tells when any byte of output_ had
        // arrived.
        arrivals_.push_back({output_.size(), Clock::now()});
        gotSome = true;
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno == EAGAIN) break;
      hungUp_ = true;  // EIO: every slave descriptor is closed
      return;
    }
    // A wake-up that brought no bytes goes back to poll with the time that is left.
    if (gotSome) return;
  }
}

// Gives up without a report when the time is over or the terminal has gone, so a test learns of
// lost keys only from what the program shows.
void PtySession::Type(std::string_view keys, std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (!keys.empty() && master_ >= 0 && !hungUp_ && Clock::now() < deadline) {
    const ssize_t written = ::write(master_, keys.data(), keys.size());
    if (written > 0) {
      // A terminal may take only part of the keys; the rest goes in the next round.
      keys.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR) return;
    // The program is not reading: keep taking its output so it can go on.
    DrainOrWritable(10ms, true);
  }
}

bool PtySession::WaitFor(std::string_view text, std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    if (Screen().find(text) != std::string::npos) return true;
    // Checked after the search: Screen took in the last output before hungUp_ was set, so text
    // printed just before the end is still found.
    if (hungUp_ || Clock::now() >= deadline) return false;
    Drain(std::chrono::milliseconds(MillisecondsLeft(deadline)));
  }
}

std::string PtySession::Output() {
  Drain(0ms);
  return output_;
}

// Renders from the first byte on every call, so a sequence that was split between two reads does
// no harm.
std::string PtySession::Screen() {
  const std::string raw = Output();
  if (screenOf_ != nullptr) return screenOf_(raw, rows_, columns_);
  std::string screen;
  screen.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    const char ch = raw[i];
    if (ch == '\x1b') {
      i = SkipEscape(raw, i);
    } else if (ch == '\r') {
      // CR LF becomes one newline. A lone CR is dropped, and what follows it is appended rather
      // than written over the line.
      if (i + 1 < raw.size() && raw[i + 1] == '\n') {
        screen.push_back('\n');
        ++i;
      }
      ++i;
    } else if (ch == '\b' && raw.compare(i, 3, "\b \b") == 0) {
      // Backspace, space, backspace is how a terminal rubs out a character. A backspace outside
      // that pattern is kept as it is.
      EraseLastCharacter(screen);
      i += 3;
    } else if (ch == '\a') {
      ++i;  // a bell shows nothing
    } else {
      screen.push_back(ch);
      ++i;
    }
  }
  return screen;
}

// Returns -1 when the time runs out, with the child left running, so it can be called again. Once
// the child is reaped, later calls give the same code.
int PtySession::Wait(std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (!exited_) {
    int status = 0;
    const pid_t reaped = ::waitpid(pid_, &status, WNOHANG);
    if (reaped == pid_) {
      exited_ = true;
      status_ = ExitCodeOf(status);
      break;
    }
    if (reaped < 0 && errno != EINTR) return -1;
    if (Clock::now() >= deadline) return -1;
    // Output must be taken while waiting, or a program blocked on a full terminal would never
    // reach its end.
    Drain(10ms);
  }
  // What the program wrote before its end is still on its way.
  const Clock::time_point drained = Clock::now() + 1s;
  while (!hungUp_ && Clock::now() < drained) Drain(50ms);
  return status_;
}

// Closing the master hangs up the terminal under the program. Output gathered so far can still be
// read.
void PtySession::HangUp() {
  if (master_ < 0) return;
  ::close(master_);
  master_ = -1;
  hungUp_ = true;
}

void PtySession::Signal(int signal) {
  if (pid_ > 0 && !exited_) ::kill(pid_, signal);
}

bool PtySession::WaitUntilStopped(bool stopped, std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  const std::string statPath = "/proc/" + std::to_string(pid_) + "/stat";
  for (;;) {
    // The state letter follows the command name's closing parenthesis.
    std::string stat;
    if (FILE* file = std::fopen(statPath.c_str(), "r")) {
      char block[512];
      stat.assign(block, std::fread(block, 1, sizeof block, file));
      std::fclose(file);
    }
    // The last parenthesis is the one to take, since the command name may contain some itself: in
    // "12 (a) b) T 1" the T stands two places after it.
    const std::size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size()) {
      const char state = stat[close + 2];
      if ((state == 'T') == stopped) return true;
    }
    // While the stat file cannot be read neither state is confirmed, so the call ends here with
    // false.
    if (Clock::now() >= deadline) return false;
    Drain(10ms);
  }
}

// Gives the four flag words and then the control characters, in hex with colons between, so two
// states can be compared as strings. Empty when the master is closed or cannot be asked.
std::string PtySession::TerminalModes() {
  termios modes{};
  if (master_ < 0 || ::tcgetattr(master_, &modes) != 0) return {};
  char field[16];
  std::string text;
  for (const tcflag_t flag : {modes.c_iflag, modes.c_oflag, modes.c_cflag, modes.c_lflag}) {
    std::snprintf(field, sizeof field, "%x:", static_cast<unsigned>(flag));
    text += field;
  }
  for (std::size_t i = 0; i < NCCS; ++i) {
    std::snprintf(field, sizeof field, i + 1 < NCCS ? "%x:" : "%x", modes.c_cc[i]);
    text += field;
  }
  return text;
}

namespace {

// Closes what is still open of the pipes when RunWithoutTerminal leaves, on
// every path, and gives SIGPIPE back the handler it had.
struct RunPipes {
  // -1 marks an end that is not open, so the destructor can run after any step.
  int toChild[2] = {-1, -1};
  int fromChild[2] = {-1, -1};
  int errorsOfChild[2] = {-1, -1};
  struct sigaction oldPipeAction {};
  bool pipeActionSaved = false;

  bool Open() {
    // The ends close on exec, but the copies that dup2 makes do not, so the program gets only
    // descriptors 0 to 2. If a later pipe fails, the destructor closes the earlier ones.
    return ::pipe2(toChild, O_CLOEXEC) == 0 && ::pipe2(fromChild, O_CLOEXEC) == 0 &&
           ::pipe2(errorsOfChild, O_CLOEXEC) == 0;
  }
  // Writing input to a program that has gone must not end the test.
  void IgnorePipeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    pipeActionSaved = ::sigaction(SIGPIPE, &ignore, &oldPipeAction) == 0;
  }
  // Resetting the descriptor makes a second Close harmless, and poll skips negative descriptors.
  static void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  ~RunPipes() {
    for (int* ends : {toChild, fromChild, errorsOfChild}) {
      Close(ends[0]);
      Close(ends[1]);
    }
    if (pipeActionSaved) ::sigaction(SIGPIPE, &oldPipeAction, nullptr);
  }
};

// The ELF machine a file is built for, from its header (e_machine, in the
// byte order the header's EI_DATA names); 0 for a file that is no ELF.
unsigned ElfMachineOf(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  // Twenty bytes reach just to the end of e_machine, which lies at 18 and 19.
  unsigned char header[20] = {};
  const ssize_t got = ::read(fd, header, sizeof header);
  ::close(fd);
  if (got != static_cast<ssize_t>(sizeof header) || header[0] != 0x7F || header[1] != 'E' ||
      header[2] != 'L' || header[3] != 'F')
    return 0;
  const bool bigEndian = header[5] == 2;
  // The bytes 3E 00 in a little-endian file give 0 * 256 + 62 = 62.
  return bigEndian ? header[18] * 256u + header[19] : header[19] * 256u + header[18];
}

}  // namespace

bool RunsUnderEmulator() {
  return !std::empty(kTargetEmulator);
}

std::vector<std::string> CommandFor(const std::string& program) {
  std::vector<std::string> command;
  // The suite itself runs on the target, so its own executable names the
  // target's machine.
  static const unsigned target = ElfMachineOf("/proc/self/exe");
  // Programs built for another machine, such as the host's own shell, run directly. A file that is
  // no ELF yields 0, which the test of target keeps from matching.
  if (RunsUnderEmulator() && target != 0 && ElfMachineOf(program.c_str()) == target) {
    for (const char* word : kTargetEmulator) command.emplace_back(word);
  }
  command.push_back(program);
  return command;
}

// Gives the arguments for a shell, not the shell's own name. With before "cd /x" and redirections
// "2>&1" the script is: cd /x; exec "$@" 2>&1. The program and its arguments travel as separate
// words and need no quoting.
std::vector<std::string> ShellExec(std::string_view before, const std::string& program,
                                   const std::vector<std::string>& args,
                                   std::string_view redirections) {
  std::string script(before);
  if (!script.empty()) script += "; ";
  script += "exec \"$@\"";
  if (!redirections.empty()) {
    script += ' ';
    script += redirections;
  }
  // The final "sh" fills $0, so that "$@" begins with the program.
  std::vector<std::string> words = {"-c", script, "sh"};
  for (std::string& word : CommandFor(program)) words.push_back(std::move(word));
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

ProcessResult RunWithoutTerminal(const PtyOptions& given, std::string_view input) {
  // Standard error is collected here, wherever the options would send it.
  PtyOptions options = given;
  options.standardErrorFile.clear();
  ProcessResult result;
  const ExecArguments exec = BuildExec(options);
  RunPipes pipes;
  if (!pipes.Open()) return result;
  int(&toChild)[2] = pipes.toChild;
  int(&fromChild)[2] = pipes.fromChild;
  int(&errorsOfChild)[2] = pipes.errorsOfChild;
  const pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    ::setsid();  // a new session has no controlling terminal
    ::dup2(toChild[0], STDIN_FILENO);
    ::dup2(fromChild[1], STDOUT_FILENO);
    ::dup2(errorsOfChild[1], STDERR_FILENO);
    ExecChild(options, exec);
  }
  // The parent must drop the child's ends: a write end kept here would hold back the end of output
  // for good.
  RunPipes::Close(toChild[0]);
  RunPipes::Close(fromChild[1]);
  RunPipes::Close(errorsOfChild[1]);
  ::fcntl(toChild[1], F_SETFL, O_NONBLOCK);
  // Comes after the fork, because an ignored signal stays ignored across exec and the program
  // would inherit it.
  pipes.IgnorePipeSignal();

  int& inputFd = toChild[1];
  // Without input the program sees end of file at once.
  if (input.empty()) RunPipes::Close(inputFd);
  const Clock::time_point deadline = Clock::now() + 30s;
  // Counts the output pipes not yet at their end. Input does not count, so a program that never
  // reads it cannot hold up the loop.
  int open = 2;
  while (open > 0 && Clock::now() < deadline) {
    // Input and both outputs are served together; writing all the input first could block both
    // sides once the pipes are full.
    pollfd watched[3] = {
        {fromChild[0], POLLIN, 0}, {errorsOfChild[0], POLLIN, 0}, {inputFd, POLLOUT, 0}};
    if (::poll(watched, 3, MillisecondsLeft(deadline)) < 0 && errno != EINTR) break;
    std::string* sinks[2] = {&result.standardOutput, &result.standardError};
    for (int i = 0; i < 2; ++i) {
      if (watched[i].fd < 0 || watched[i].revents == 0) continue;
      char block[4096];
      const ssize_t got = ::read(watched[i].fd, block, sizeof block);
      if (got > 0) {
        sinks[i]->append(block, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        RunPipes::Close(i == 0 ? fromChild[0] : errorsOfChild[0]);
        --open;
      }
    }
    if (inputFd >= 0 && watched[2].revents != 0) {
      const ssize_t written = ::write(inputFd, input.data(), input.size());
      if (written > 0) input.remove_prefix(static_cast<std::size_t>(written));
      // EPIPE means that the reader has gone, so the rest of the input is dropped. Closing after
      // the last byte gives the program its end of file.
      if ((written < 0 && errno != EAGAIN && errno != EINTR) || input.empty()) {
        RunPipes::Close(inputFd);
      }
    }
  }
  if (open > 0) ::kill(pid, SIGKILL);  // still running at the deadline
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program killed at the deadline shows as 137.
  result.exitCode = ExitCodeOf(status);
  return result;
}

}  // namespace qwk::test

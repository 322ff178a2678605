// Runs qwkconv and the two floor programs in pseudo-terminals, as an operator
// who has typed every answer ahead, and prints the results as Markdown:
// start-up to the first question, the board pass, peak resident memory and
// host calls per board.
//
//   bench_driver --qwkconv BIN --floor-start BIN --floor-pass BIN --spawn BIN
//                --sites DIR --repeats N [--strace BIN]
//
// DIR holds one board per size, made by make_bench_board: DIR/1, DIR/1000,
// DIR/10000 and DIR/65536. Every run must leave both data files as they were
// (every answer keeps what is stored) and the floor must show the very bytes
// qwkconv shows; a run that does not is reported and fails the benchmark.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "store/board_rec.h"
#include "store/status_rec.h"

namespace qwk::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kFirstQuestion = "Do you wish to continue (Y/N) ? ";
constexpr std::string_view kPassStart = "\r\n\r\nInitializing QWK Message Base Fields.";
constexpr std::string_view kAfterPass = "\r\n[> Writing STATUS.DAT configuration.";
constexpr std::string_view kShownBoardFile = "C:\\BBS\\Mboards.Dat";
// Y to go on, Enter for each of the five settings, Y for the board pass.
constexpr std::string_view kKeysBeforePass = "Y\r\r\r\r\rY";
constexpr std::chrono::seconds kRunLimit{600};

struct Options {
  std::string qwkconv;
  std::string floorStart;
  std::string floorPass;
  std::string sites;
  std::string strace;
  std::string spawn;
  int repeats = 5;
};

struct Program {
  std::vector<std::string> argv;
  std::string directory;
  std::string drives;  // QWKCONV_DRIVES
};

struct Run {
  bool ok = false;
  int exitCode = -1;
  long maxRssKiB = 0;
  double cpuMs = 0;  // user and system time of the whole process
  std::string output;
  // After each read from the terminal: the output's size and the time.
  std::vector<std::pair<std::size_t, Clock::time_point>> arrivals;
  Clock::time_point started;

  // When the byte at `offset` reached the terminal's other side.
  Clock::time_point ArrivalOf(std::size_t offset) const {
    const auto after =
        std::upper_bound(arrivals.begin(), arrivals.end(), offset,
                         [](std::size_t at, const auto& arrival) { return at < arrival.first; });
    return after == arrivals.end() ? arrivals.back().second : after->second;
  }
};

double Milliseconds(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench: %s\n", why.c_str());
  std::exit(1);
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program through bench_spawn on a new pseudo-terminal of 80 by 25.
// The keys are typed once `typeAfter` is on the screen (at once when it is
// empty); a raw terminal takes them before the program has even started.
Run RunOnTerminal(const Options& options, const Program& program, std::string_view keys,
                  std::string_view typeAfter, bool rawFromStart) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) Fail("no pseudo-terminal");
  const std::string slavePath = ::ptsname(master);
  // Held open until the program has ended, so that the terminal does not
  // hang up before the program has opened it.
  const int slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) Fail("cannot open " + slavePath);
  if (rawFromStart) {
    termios modes{};
    ::tcgetattr(slave, &modes);
    ::cfmakeraw(&modes);
    ::tcsetattr(slave, TCSANOW, &modes);
  }
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ::ioctl(master, TIOCSWINSZ, &size);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

  std::vector<std::string> environment = {
      "PATH=/usr/local/bin:/usr/bin:/bin", "TERM=xterm", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "HOME=/",
      "QWKCONV_DRIVES=" + program.drives};
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {options.spawn, slavePath, program.directory};
  args.insert(args.end(), program.argv.begin(), program.argv.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) Fail("no pipe");

  const pid_t spawner = ::fork();
  if (spawner < 0) Fail("fork failed");
  if (spawner == 0) {
    ::dup2(report[1], 3);  // without close-on-exec
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(report[1]);

  Run run;
  std::string reported;
  pid_t pid = -1;
  bool ended = false;
  bool typing = typeAfter.empty();
  const Clock::time_point deadline = Clock::now() + kRunLimit;
  std::vector<char> block(1 << 16);
  for (;;) {
    std::array<pollfd, 2> watched = {{
        {master, static_cast<short>(POLLIN | (typing && !keys.empty() ? POLLOUT : 0)), 0},
        {ended ? -1 : report[0], POLLIN, 0},
    }};
    if (::poll(watched.data(), watched.size(), 1000) < 0 && errno != EINTR) break;
    if (Clock::now() > deadline) {
      if (pid > 0) ::kill(pid, SIGKILL);
      Fail(program.argv[0] + " did not end in time");
    }
    if (watched[1].revents != 0) {
      char text[256];
      const ssize_t got = ::read(report[0], text, sizeof text);
      if (got > 0) reported.append(text, static_cast<std::size_t>(got));
      if (got <= 0) {
        // The program has ended: what it wrote is read to the end, which the
        // terminal marks once no one holds its other side.
        ended = true;
        ::close(slave);
      }
      long long first = 0;
      long long second = 0;
      if (pid < 0 && std::sscanf(reported.c_str(), "started %lld %lld", &first, &second) == 2) {
        pid = static_cast<pid_t>(first);
        run.started = Clock::time_point(std::chrono::nanoseconds(second));
      }
      const std::size_t endLine = reported.find("ended ");
      long long third = 0;
      if (endLine != std::string::npos &&
          std::sscanf(reported.c_str() + endLine, "ended %lld %lld %lld", &first, &second,
                      &third) == 3) {
        run.exitCode = WIFEXITED(first) ? WEXITSTATUS(first) : 128 + WTERMSIG(first);
        run.maxRssKiB = static_cast<long>(second);
        run.cpuMs = static_cast<double>(third) / 1000.0;
      }
    }
    if ((watched[0].revents & POLLOUT) != 0) {
      const ssize_t typed = ::write(master, keys.data(), keys.size());
      if (typed > 0) keys.remove_prefix(static_cast<std::size_t>(typed));
    }
    if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    const ssize_t got = ::read(master, block.data(), block.size());
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got <= 0) break;  // EIO: the program's side is closed and read out
    const std::size_t before = run.output.size();
    run.output.append(block.data(), static_cast<std::size_t>(got));
    run.arrivals.emplace_back(run.output.size(), Clock::now());
    if (!typing) {
      const std::size_t from = before > typeAfter.size() ? before - typeAfter.size() : 0;
      typing = run.output.find(typeAfter, from) != std::string::npos;
    }
  }
  if (!ended) ::close(slave);
  ::close(master);
  ::close(report[0]);
  int status = 0;
  while (::waitpid(spawner, &status, 0) < 0 && errno == EINTR) {
  }
  run.ok = !run.arrivals.empty() && pid > 0 && run.exitCode >= 0;
  return run;
}

struct Site {
  std::string root;
  std::string boardFile;
  std::string statusFile;
  std::string boards;  // the pristine bytes
  std::string status;
  std::uint32_t count = 0;
};

Site OpenSite(const Options& options, std::uint32_t count) {
  Site site;
  site.root = options.sites + "/" + std::to_string(count);
  site.boardFile = site.root + "/BBS/MBOARDS.DAT";
  site.statusFile = site.root + "/BBS/STATUS.DAT";
  site.boards = Slurp(site.boardFile);
  site.status = Slurp(site.statusFile);
  site.count = count;
  if (site.boards.size() != std::size_t{count} * kBoardRecSize ||
      site.status.size() != kStatusRecSize) {
    Fail("the board in " + site.root + " is not one of " + std::to_string(count) + " boards");
  }
  return site;
}

void CheckUntouched(const Site& site, const std::string& who) {
  if (Slurp(site.boardFile) != site.boards || Slurp(site.statusFile) != site.status) {
    Fail(who + " changed the data files of " + site.root);
  }
}

Program Qwkconv(const Options& options, const Site& site) {
  return {{options.qwkconv}, site.root + "/BBS", "C=" + site.root};
}

Program FloorPass(const Options& options, const Site& site) {
  return {{options.floorPass, site.boardFile, std::string(kShownBoardFile),
           std::to_string(kKeysBeforePass.size())},
          site.root + "/BBS",
          "C=" + site.root};
}

Program UnderStrace(const Options& options, Program program, const std::string& counts) {
  std::vector<std::string> argv = {options.strace, "-f", "-qq", "-c", "-o", counts, "--"};
  argv.insert(argv.end(), program.argv.begin(), program.argv.end());
  program.argv = argv;
  return program;
}

std::string PassKeys(std::uint32_t boards) {
  return std::string(kKeysBeforePass) + std::string(boards, '\r');
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Timings {
  std::vector<double> tool;
  std::vector<double> floor;
};

std::string Spread(const std::vector<double>& values) {
  char text[96];
  std::snprintf(text, sizeof text, "%.2f (%.2f–%.2f)", Median(values),
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
  return text;
}

std::string Ratio(double tool, double floor) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f×", tool / floor);
  return text;
}

// One row: both programs' medians with their spread, the ratio of the
// medians, and the ratio of the fastest runs (a run is only ever made slower
// by the rest of the machine, never faster).
void PrintRow(const std::string& label, const Timings& timings) {
  const auto fastest = [](const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
  };
  std::printf("| %s | %s | %s | %s | %s |\n", label.c_str(), Spread(timings.tool).c_str(),
              Spread(timings.floor).c_str(),
              Ratio(Median(timings.tool), Median(timings.floor)).c_str(),
              Ratio(fastest(timings.tool), fastest(timings.floor)).c_str());
}

void PrintHeads(const char* first, const char* floor) {
  std::printf("| %s | qwkconv | %s | ratio | ratio of the fastest |\n", first, floor);
  std::printf("|---:|---:|---:|---:|---:|\n");
}

// Start-up: from the fork to the last byte of the first question on the
// screen. The floor must have shown the same bytes.
Timings MeasureStartUp(const Options& options, const Site& site) {
  Timings timings;
  for (int i = 0; i < options.repeats; ++i) {
    const Run tool = RunOnTerminal(options, Qwkconv(options, site), "n", kFirstQuestion, false);
    const Run floor =
        RunOnTerminal(options, {{options.floorStart}, site.root + "/BBS", "C=" + site.root}, "n",
                      kFirstQuestion, false);
    const std::size_t end = tool.output.find(kFirstQuestion);
    if (!tool.ok || tool.exitCode != 1 || end == std::string::npos) {
      Fail("qwkconv did not start (exit " + std::to_string(tool.exitCode) + "): " + tool.output);
    }
    const std::size_t shown = end + kFirstQuestion.size();
    if (!floor.ok || floor.exitCode != 0 ||
        floor.output.compare(0, shown, tool.output, 0, shown) != 0) {
      Fail("floor_start does not show what qwkconv shows");
    }
    timings.tool.push_back(Milliseconds(tool.ArrivalOf(shown - 1) - tool.started));
    timings.floor.push_back(Milliseconds(floor.ArrivalOf(shown - 1) - floor.started));
  }
  return timings;
}

struct PassResult {
  Timings pass;
  Timings cpu;
  long toolRss = 0;
  long floorRss = 0;
};

// The board pass: from its first line to the empty line after the last board.
PassResult MeasurePass(const Options& options, const Site& site) {
  PassResult result;
  for (int i = 0; i < options.repeats; ++i) {
    const Run tool = RunOnTerminal(options, Qwkconv(options, site), PassKeys(site.count), {}, true);
    CheckUntouched(site, "qwkconv");
    const Run floor =
        RunOnTerminal(options, FloorPass(options, site), PassKeys(site.count), {}, true);
    CheckUntouched(site, "floor_pass");
    const std::size_t start = tool.output.find(kPassStart);
    const std::size_t end =
        start == std::string::npos ? start : tool.output.find(kAfterPass, start);
    if (!tool.ok || tool.exitCode != 0 || end == std::string::npos) {
      Fail("qwkconv did not finish the pass of " + std::to_string(site.count) + " boards (exit " +
           std::to_string(tool.exitCode) + ")");
    }
    const std::string_view segment = std::string_view(tool.output).substr(start, end - start);
    if (!floor.ok || floor.exitCode != 0 || floor.output != segment) {
      Fail("floor_pass does not show what qwkconv shows for " + std::to_string(site.count) +
           " boards");
    }
    result.pass.tool.push_back(Milliseconds(tool.ArrivalOf(end - 1) - tool.ArrivalOf(start)));
    result.pass.floor.push_back(
        Milliseconds(floor.ArrivalOf(floor.output.size() - 1) - floor.ArrivalOf(0)));
    result.cpu.tool.push_back(tool.cpuMs);
    result.cpu.floor.push_back(floor.cpuMs);
    result.toolRss = std::max(result.toolRss, tool.maxRssKiB);
    result.floorRss = std::max(result.floorRss, floor.maxRssKiB);
  }
  return result;
}

// strace -c: "% time  seconds  usecs/call  calls  [errors]  syscall".
std::map<std::string, long> ReadCounts(const std::string& path) {
  std::map<std::string, long> counts;
  std::istringstream lines(Slurp(path));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<std::string> words{std::istream_iterator<std::string>(fields),
                                   std::istream_iterator<std::string>()};
    if (words.size() < 5 || words[0].find_first_not_of("0123456789.") != std::string::npos) {
      continue;
    }
    if (words.back() == "total") continue;
    counts[words.back()] = std::strtol(words[3].c_str(), nullptr, 10);
  }
  if (counts.empty()) Fail("no call counts in " + path);
  return counts;
}

std::map<std::string, long> CountPassCalls(const Options& options, const Program& program,
                                           const Site& site, const std::string& name) {
  const std::string file = options.sites + "/strace-" + name + "-" + std::to_string(site.count);
  const Run run =
      RunOnTerminal(options, UnderStrace(options, program, file), PassKeys(site.count), {}, true);
  CheckUntouched(site, name);
  if (!run.ok || run.exitCode != 0) Fail(name + " failed under strace");
  return ReadCounts(file);
}

std::map<std::string, long> CountStartCalls(const Options& options, const Program& program,
                                            const std::string& name) {
  const std::string file = options.sites + "/strace-" + name + "-start";
  const Run run =
      RunOnTerminal(options, UnderStrace(options, program, file), "n", kFirstQuestion, false);
  if (!run.ok) Fail(name + " failed under strace");
  return ReadCounts(file);
}

long Total(const std::map<std::string, long>& counts) {
  long total = 0;
  for (const auto& [name, calls] : counts) total += calls;
  return total;
}

std::string PerBoard(long many, long few, std::uint32_t boards) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(many - few) / boards);
  return text;
}

void PrintCalls(const Options& options, const Site& few, const Site& many) {
  const auto toolFew = CountPassCalls(options, Qwkconv(options, few), few, "qwkconv");
  const auto toolMany = CountPassCalls(options, Qwkconv(options, many), many, "qwkconv");
  const auto floorFew = CountPassCalls(options, FloorPass(options, few), few, "floor_pass");
  const auto floorMany = CountPassCalls(options, FloorPass(options, many), many, "floor_pass");
  const std::uint32_t boards = many.count - few.count;
  std::printf("### Host calls per board\n\n");
  std::printf("(calls at %u boards − calls at %u boards) / %u, from `strace -f -c`\n\n", many.count,
              few.count, boards);
  std::printf("| call | qwkconv | floor_pass |\n|---|---:|---:|\n");
  std::map<std::string, int> names;
  for (const auto* counts : {&toolFew, &toolMany, &floorFew, &floorMany}) {
    for (const auto& [name, calls] : *counts) names[name] = 0;
  }
  auto at = [](const std::map<std::string, long>& counts, const std::string& name) {
    const auto found = counts.find(name);
    return found == counts.end() ? 0L : found->second;
  };
  for (const auto& [name, unused] : names) {
    const std::string tool = PerBoard(at(toolMany, name), at(toolFew, name), boards);
    const std::string floor = PerBoard(at(floorMany, name), at(floorFew, name), boards);
    if (tool == "0.000" && floor == "0.000") continue;
    std::printf("| %s | %s | %s |\n", name.c_str(), tool.c_str(), floor.c_str());
  }
  std::printf("| **all** | **%s** | **%s** |\n\n",
              PerBoard(Total(toolMany), Total(toolFew), boards).c_str(),
              PerBoard(Total(floorMany), Total(floorFew), boards).c_str());

  const auto toolStart = CountStartCalls(options, Qwkconv(options, few), "qwkconv");
  const auto floorStart = CountStartCalls(
      options, {{options.floorStart}, few.root + "/BBS", "C=" + few.root}, "floor_start");
  std::printf(
      "Start-up, the first question and the answer N, whole process: qwkconv %ld calls, "
      "floor_start %ld.\n\n",
      Total(toolStart), Total(floorStart));
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  const std::pair<std::string_view, std::string*> paths[] = {
      {"--qwkconv", &options.qwkconv},      {"--floor-start", &options.floorStart},
      {"--floor-pass", &options.floorPass}, {"--sites", &options.sites},
      {"--strace", &options.strace},        {"--spawn", &options.spawn},
  };
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    bool known = name == "--repeats";
    if (known) options.repeats = std::atoi(argv[i + 1]);
    for (const auto& [option, value] : paths) {
      if (name != option) continue;
      *value = argv[i + 1];
      known = true;
    }
    if (!known) Fail("unknown option " + std::string(name));
  }
  if (options.qwkconv.empty() || options.floorStart.empty() || options.floorPass.empty() ||
      options.sites.empty() || options.spawn.empty() || options.repeats < 1) {
    Fail(
        "usage: bench_driver --qwkconv BIN --floor-start BIN --floor-pass BIN --sites DIR "
        "--spawn BIN --repeats N [--strace BIN]");
  }
  // The programs start in the board's directory.
  for (std::string* path : {&options.qwkconv, &options.floorStart, &options.floorPass,
                            &options.sites, &options.strace, &options.spawn}) {
    if (path->empty()) continue;
    char* full = ::realpath(path->c_str(), nullptr);
    if (full == nullptr) Fail("no such file: " + *path);
    *path = full;
    std::free(full);
  }
  return options;
}

int Main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  ::signal(SIGPIPE, SIG_IGN);
  const Site one = OpenSite(options, 1);

  std::fprintf(stderr, "bench: start-up\n");
  const Timings start = MeasureStartUp(options, one);
  std::printf("### Start-up to the first question\n\n");
  std::printf("median of %d runs, in ms (fastest–slowest)\n\n", options.repeats);
  PrintHeads("", "floor_start");
  PrintRow("start-up", start);
  std::printf("\n");

  std::printf("### Board pass\n\n");
  std::printf(
      "median of %d runs, in ms (fastest–slowest), from the pass's first line to the "
      "empty line after the last board\n\n",
      options.repeats);
  PrintHeads("boards", "floor_pass");
  std::map<std::uint32_t, PassResult> passes;
  for (const std::uint32_t count : {1u, 1000u, 10000u, 65536u}) {
    std::fprintf(stderr, "bench: board pass of %u boards\n", count);
    passes[count] = MeasurePass(options, OpenSite(options, count));
    if (count == 1) continue;
    PrintRow(std::to_string(count), passes[count].pass);
  }
  std::printf(
      "\nCPU time (user and system) of the whole process, the same runs, median in ms: less "
      "subject to the scheduler than the time on the clock, but the terminal's own work for a "
      "write is charged partly to the process and partly to kernel workers.\n\n");
  PrintHeads("boards", "floor_pass");
  for (const std::uint32_t count : {1000u, 10000u, 65536u}) {
    PrintRow(std::to_string(count), passes[count].cpu);
  }
  std::printf("\n### Peak resident memory\n\n");
  std::printf("ru_maxrss from wait4, KiB, the largest of the runs above\n\n");
  std::printf("| boards | qwkconv | floor_pass |\n|---:|---:|---:|\n");
  for (const std::uint32_t count : {1u, 1000u, 10000u, 65536u}) {
    std::printf("| %u | %ld | %ld |\n", count, passes[count].toolRss, passes[count].floorRss);
  }
  char growth[32];
  std::snprintf(growth, sizeof growth, "%+.1f%%",
                100.0 * (passes[65536].toolRss - passes[1].toolRss) / passes[1].toolRss);
  std::printf("\nqwkconv at 65536 boards against 1 board: %s\n\n", growth);

  if (!options.strace.empty()) {
    std::fprintf(stderr, "bench: host calls\n");
    PrintCalls(options, OpenSite(options, 1000), OpenSite(options, 10000));
  }
  return 0;
}

}  // namespace
}  // namespace qwk::bench

int main(int argc, char** argv) {
  return qwk::bench::Main(argc, argv);
}

// Runs qwkconv and the two floor programs in pseudo-terminals, as an operator
// who has typed every answer ahead, and prints the results as Markdown:
// start-up to the first question, the board pass, peak resident memory and
// host calls per board. Which answers those are, each board's first run
// finds out untimed, answering every question of the dialogue as it appears.
//
//   bench_driver --qwkconv BIN --floor-start BIN --floor-pass BIN --spawn BIN
//                --sites DIR --repeats N [--strace BIN] [--plot-data FILE]
//
// DIR holds one board per size, made by make_bench_board: DIR/1, DIR/1000,
// DIR/10000 and DIR/65536. Every run must leave both data files as they were
// (every answer keeps what is stored) and each floor must show the very bytes
// qwkconv shows (the screen floor all of them, the others those of the pass);
// a run that does not is reported and fails the benchmark. --plot-data FILE
// also writes the pass's medians for bench/pass_cost.gp.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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
#include "tests/harness/pty_session.h"

namespace qwk::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kFirstQuestion = "Do you wish to continue (Y/N) ? ";
constexpr std::string_view kPassStart = "\r\n\r\nInitializing QWK Message Base Fields.";
constexpr std::string_view kAfterPass = "\r\n[> Writing STATUS.DAT configuration.";
constexpr std::string_view kLeftAsTheyWere = " left as they were.\r\n";
constexpr std::string_view kShownBoardFile = "C:\\BBS\\Mboards.Dat";
// The questions the rehearsal knows, by how they end: a yes or no question
// takes Y, one with its stored value in brackets takes Enter, and the board
// question's Y starts the pass.
constexpr std::string_view kYesOrNo = "(Y/N) ? ";
constexpr std::string_view kWithStoredValue = "]: ";
constexpr std::string_view kBoardQuestion = "Update QWK message board fields (Y/N) ? ";
constexpr std::chrono::seconds kRunLimit{600};
// A question is only seen as the screen standing still: this long without a
// byte, with every key typed, and the rehearsal takes it for one it cannot
// answer.
constexpr std::chrono::seconds kQuestionWait{5};

struct Options {
  std::string qwkconv;
  std::string floorStart;
  std::string floorStartStatic;
  std::string floorHelp;
  std::string floorPass;
  std::string countAllocs;
  std::string sites;
  std::string strace;
  std::string valgrind;  // for the instruction counts; none when empty
  std::string spawn;
  std::string plotData;  // where the pass's medians go for the plot; none when empty
  int repeats = 5;
};

struct Program {
  std::string name;  // as the tables show it
  std::vector<std::string> argv;
  std::string directory;
  std::string drives;                    // QWKCONV_DRIVES
  std::vector<std::string> environment;  // more entries, NAME=VALUE
};

struct Run {
  bool ok = false;
  int exitCode = -1;
  long maxRssKiB = 0;
  double cpuMs = 0;  // user and system time of the whole process
  std::string output;
  std::string errors;  // what the program wrote to standard error
  // After each read from the terminal: the output's size and the time.
  std::vector<test::Arrival> arrivals;
  Clock::time_point started;

  // When the byte at `offset` reached the terminal's other side.
  Clock::time_point ArrivalOf(std::size_t offset) const {
    const auto after = std::upper_bound(
        arrivals.begin(), arrivals.end(), offset,
        [](std::size_t at, const test::Arrival& arrival) { return at < arrival.outputSize; });
    return after == arrivals.end() ? arrivals.back().at : after->at;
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

// The operator of a rehearsal: answers each question when it appears, and
// notes the keys typed before the board pass, which the timed runs then type
// ahead. Once the board question is answered, one Enter per board follows.
struct Rehearsal {
  std::uint32_t boards = 0;
  std::string keysBeforePass;
  bool inPass = false;
  std::size_t answeredAt = 0;  // the screen's size when it was last answered
  std::string question;        // the line last answered
  bool askedAgain = false;     // the same question followed its answer: refused
};

// The screen's last line as the operator reads it, without the terminal's
// control sequences.
std::string LastLine(std::string_view screen) {
  screen.remove_prefix(screen.substr(0, screen.size() - 1).rfind('\n') + 1);
  std::string line;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] == '\x1b') {
      while (i + 1 < screen.size() && !std::isalpha(static_cast<unsigned char>(screen[++i]))) {
      }
    } else if (screen[i] != '\r' && screen[i] != '\n') {
      line += screen[i];
    }
  }
  return line;
}

// The keys for the question the screen ends in; none when it ends in no
// question the rehearsal knows, or in one already answered.
std::string Answer(Rehearsal& rehearsal, std::string_view screen) {
  if (rehearsal.inPass || screen.size() == rehearsal.answeredAt) return {};
  std::string keys;
  if (screen.ends_with(kYesOrNo)) {
    keys = "Y";
  } else if (screen.ends_with(kWithStoredValue)) {
    keys = "\r";
  } else {
    return {};
  }
  // Every stored value of the benchmark's board is accepted as it stands, so
  // a question asked again means the answer was refused and would be typed
  // for ever.
  const std::string question = LastLine(screen);
  rehearsal.askedAgain = question == rehearsal.question;
  if (rehearsal.askedAgain) return {};
  rehearsal.question = question;
  rehearsal.answeredAt = screen.size();
  rehearsal.keysBeforePass += keys;
  if (screen.ends_with(kBoardQuestion)) {
    rehearsal.inPass = true;
    keys.append(rehearsal.boards, '\r');
  }
  return keys;
}

// What bench_spawn wrote into its report: the program's process and when it
// was forked, then how it ended.
void ReadSpawnReport(const std::string& path, pid_t& pid, Run& run) {
  const std::string reported = Slurp(path);
  long long first = 0;
  long long second = 0;
  if (std::sscanf(reported.c_str(), "started %lld %lld", &first, &second) == 2) {
    pid = static_cast<pid_t>(first);
    run.started = Clock::time_point(std::chrono::nanoseconds(second));
  }
  const std::size_t endLine = reported.find("ended ");
  long long third = 0;
  if (endLine != std::string::npos &&
      std::sscanf(reported.c_str() + endLine, "ended %lld %lld %lld", &first, &second, &third) ==
          3) {
    run.exitCode = WIFEXITED(first) ? WEXITSTATUS(first) : 128 + WTERMSIG(first);
    run.maxRssKiB = static_cast<long>(second);
    run.cpuMs = static_cast<double>(third) / 1000.0;
  }
}

// Runs the program through bench_spawn in the tests' pseudo-terminal session,
// 80 by 25. The keys are typed once `typeAfter` is on the screen (at once
// when it is empty); a raw terminal takes them before the program has even
// started. A rehearsal types what it answers as well, and ends the benchmark
// when the screen stands still at a question it has no answer for.
Run RunOnTerminal(const Options& options, const Program& program, std::string_view keys,
                  std::string_view typeAfter, bool rawFromStart, Rehearsal* rehearsal = nullptr) {
  test::PtyOptions terminal;
  terminal.program = options.spawn;
  const std::string reportFile = options.sites + "/spawn-report";
  terminal.args = {reportFile};
  terminal.args.insert(terminal.args.end(), program.argv.begin(), program.argv.end());
  terminal.workingDirectory = program.directory;
  terminal.env = {{"HOME", "/"}, {"QWKCONV_DRIVES", program.drives}};
  for (const std::string& entry : program.environment) {
    const std::size_t equals = entry.find('=');
    terminal.env[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
  terminal.standardErrorFile = options.sites + "/stderr";
  terminal.rawFromStart = rawFromStart;
  ::unlink(reportFile.c_str());

  Run run;
  test::PtySession session;
  if (!session.Start(terminal)) Fail("no pseudo-terminal for " + program.name);
  const Clock::time_point deadline = Clock::now() + kRunLimit;
  auto left = [&deadline] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  };
  auto giveUp = [&](const std::string& why) {
    pid_t pid = -1;
    ReadSpawnReport(reportFile, pid, run);
    if (pid > 0) ::kill(pid, SIGKILL);
    Fail(why);
  };
  if (!typeAfter.empty() && !session.WaitFor(typeAfter, left())) {
    giveUp(program.name + " did not show \"" + std::string(typeAfter) + "\" in time");
  }
  session.Type(keys, left());
  if (rehearsal != nullptr) {
    std::size_t seen = 0;
    Clock::time_point lastOutput = Clock::now();
    while (!session.HungUp()) {
      if (left().count() <= 0) giveUp(program.argv[0] + " did not end in time");
      session.Drain(std::chrono::seconds(1));
      const std::string_view screen = session.OutputSoFar();
      if (screen.size() != seen) {
        seen = screen.size();
        lastOutput = Clock::now();
      } else if (Clock::now() - lastOutput > kQuestionWait) {
        giveUp(program.name + " asks what the rehearsal has no answer for: \"" + LastLine(screen) +
               "\"");
      }
      const std::string answer = Answer(*rehearsal, screen);
      if (rehearsal->askedAgain) {
        giveUp(program.name + " refused the rehearsal's answer and asks again: \"" +
               rehearsal->question + "\"");
      }
      session.Type(answer, left());
    }
  }
  if (session.Wait(left()) < 0) giveUp(program.argv[0] + " did not end in time");
  pid_t pid = -1;
  ReadSpawnReport(reportFile, pid, run);
  run.output = session.OutputSoFar();
  run.arrivals = session.Arrivals();
  run.errors = Slurp(terminal.standardErrorFile);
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
  std::string keysBeforePass;  // the rehearsal's answers up to the board pass
  // What qwkconv showed in the rehearsal before the pass and after the last
  // board's empty line: the screen floor shows them around its own pass.
  std::string shownBefore;
  std::string shownAfter;
};

// Where the pass lies in what qwkconv shows: from the two empty lines before
// "Initializing" to the empty line after the last board. False when the
// output holds no whole pass.
bool FindPass(std::string_view output, std::size_t& start, std::size_t& end) {
  start = output.find(kPassStart);
  end = start == std::string_view::npos ? start : output.find(kAfterPass, start);
  if (end == std::string_view::npos) return false;
  // The line on the boards past #65535 follows the last board's empty line.
  const std::string_view before = output.substr(0, end);
  if (before.ends_with(kLeftAsTheyWere)) end = before.rfind("\r\n", end - 3) + 2;
  return true;
}

void CheckUntouched(const Site& site, const std::string& who) {
  if (Slurp(site.boardFile) != site.boards || Slurp(site.statusFile) != site.status) {
    Fail(who + " changed the data files of " + site.root);
  }
}

void CheckEnded(const Run& run, const Program& program, int exitCode, const std::string& what) {
  if (!run.ok || run.exitCode != exitCode) {
    Fail(program.name + " did not " + what + " (exit " + std::to_string(run.exitCode) +
         "): " + run.errors);
  }
}

Program OnSite(std::string name, std::vector<std::string> argv, const Site& site) {
  return {std::move(name), std::move(argv), site.root + "/BBS", "C=" + site.root, {}};
}

Program Qwkconv(const Options& options, const Site& site) {
  return OnSite("qwkconv", {options.qwkconv}, site);
}

// The pass floors, by their mode: "screen", "board", "statements" or
// "records".
Program FloorPass(const Options& options, const Site& site, const std::string& mode) {
  Program floor = OnSite("floor_pass " + mode,
                         {options.floorPass, mode, site.boardFile, std::string(kShownBoardFile),
                          std::to_string(site.keysBeforePass.size())},
                         site);
  if (mode == "screen") {
    floor.argv.insert(floor.argv.end(), {site.statusFile, site.shownBefore, site.shownAfter});
  }
  return floor;
}

// One untimed run of qwkconv that answers each question as it appears and
// must reach the board pass and finish it, keeping both data files as they
// were.
void RehearseAnswers(const Options& options, Site& site) {
  const Program program = Qwkconv(options, site);
  Rehearsal rehearsal;
  rehearsal.boards = site.count;
  const Run run = RunOnTerminal(options, program, {}, {}, true, &rehearsal);
  CheckUntouched(site, program.name);
  if (!rehearsal.inPass || run.output.find(kPassStart) == std::string::npos) {
    Fail("qwkconv ended before the board pass, at \"" + LastLine(run.output) + "\"");
  }
  CheckEnded(run, program, 0,
             "finish the rehearsal's pass of " + std::to_string(site.count) + " boards");
  std::size_t start = 0;
  std::size_t end = 0;
  if (!FindPass(run.output, start, end)) Fail("qwkconv did not show the pass");
  site.keysBeforePass = rehearsal.keysBeforePass;
  site.shownBefore = run.output.substr(0, start);
  site.shownAfter = run.output.substr(end);
}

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
  RehearseAnswers(options, site);
  return site;
}

Program UnderStrace(const Options& options, Program program, const std::string& counts) {
  std::vector<std::string> argv = {options.strace, "-f", "-qq", "-c", "-o", counts, "--"};
  argv.insert(argv.end(), program.argv.begin(), program.argv.end());
  program.argv = argv;
  return program;
}

Program UnderCallgrind(const Options& options, Program program, const std::string& counts) {
  std::vector<std::string> argv = {options.valgrind, "--tool=callgrind", "-q",
                                   "--callgrind-out-file=" + counts};
  argv.insert(argv.end(), program.argv.begin(), program.argv.end());
  program.argv = argv;
  return program;
}

Program CountingAllocations(const Options& options, Program program, const std::string& report) {
  program.environment.push_back("LD_PRELOAD=" + options.countAllocs);
  program.environment.push_back("QWK_ALLOC_REPORT=" + report);
  return program;
}

std::string PassKeys(const Site& site) {
  return site.keysBeforePass + std::string(site.count, '\r');
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Fastest(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

std::string Spread(const std::vector<double>& values) {
  char text[96];
  std::snprintf(text, sizeof text, "%.2f (%.2f–%.2f)", Median(values), Fastest(values),
                *std::max_element(values.begin(), values.end()));
  return text;
}

// The median of the ratios of the two programs' runs of one repeat, which
// ran one right after the other: the machine's speed, which drifts by a
// third within minutes here, is then the same on both sides of each ratio.
double PairedRatio(const std::vector<double>& tool, const std::vector<double>& floor) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < std::min(tool.size(), floor.size()); ++i) {
    if (floor[i] > 0) ratios.push_back(tool[i] / floor[i]);
  }
  return ratios.empty() ? 0 : Median(ratios);
}

// The ratio of the medians, and in brackets that of the fastest runs (a run
// is only ever made slower by the rest of the machine, never faster) and the
// median of the ratios of the runs of one repeat.
std::string Ratio(const std::vector<double>& tool, const std::vector<double>& floor) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f× (%.2f×; %.2f×)", Median(tool) / Median(floor),
                Fastest(tool) / Fastest(floor), PairedRatio(tool, floor));
  return text;
}

// One figure of every program of a row, qwkconv first, from runs side by side.
using Figures = std::vector<std::vector<double>>;

void PrintHeads(const char* first, const std::vector<std::string>& names) {
  std::printf("| %s |", first);
  for (const std::string& name : names) std::printf(" %s |", name.c_str());
  for (std::size_t i = 1; i < names.size(); ++i) std::printf(" ÷ %s |", names[i].c_str());
  std::printf("\n|");
  for (std::size_t i = 0; i < 2 * names.size(); ++i) std::printf("---:|");
  std::printf("\n");
}

void PrintRow(const std::string& label, const Figures& figures) {
  std::printf("| %s |", label.c_str());
  for (const auto& values : figures) std::printf(" %s |", Spread(values).c_str());
  for (std::size_t i = 1; i < figures.size(); ++i) {
    std::printf(" %s |", Ratio(figures[0], figures[i]).c_str());
  }
  std::printf("\n");
}

std::vector<std::string> Names(const std::vector<Program>& programs) {
  std::vector<std::string> names;
  for (const Program& program : programs) names.push_back(program.name);
  return names;
}

// Runs every program once a repeat, in an order turned by one each repeat, so
// that none always runs first after the machine has been idle.
template <typename Measure>
void SideBySide(const Options& options, std::size_t programs, Measure measure) {
  for (int repeat = 0; repeat < options.repeats; ++repeat) {
    for (std::size_t i = 0; i < programs; ++i) measure((i + repeat) % programs);
  }
}

struct Timed {
  Figures time;
  Figures cpu;
  std::vector<long> maxRssKiB;

  explicit Timed(std::size_t programs) : time(programs), cpu(programs), maxRssKiB(programs, 0) {}
  void Add(std::size_t program, double ms, const Run& run) {
    time[program].push_back(ms);
    cpu[program].push_back(run.cpuMs);
    maxRssKiB[program] = std::max(maxRssKiB[program], run.maxRssKiB);
  }
};

// Start-up: from the fork to the last byte of the first question on the
// screen. Every floor must have shown the same bytes as qwkconv.
Timed MeasureStartUp(const Options& options, const std::vector<Program>& programs) {
  Timed timed(programs.size());
  std::string screen;  // qwkconv's, up to the question
  SideBySide(options, programs.size(), [&](std::size_t which) {
    const Program& program = programs[which];
    const Run run = RunOnTerminal(options, program, "n", kFirstQuestion, false);
    CheckEnded(run, program, which == 0 ? 1 : 0, "start and take N");
    const std::size_t end = run.output.find(kFirstQuestion);
    if (end == std::string::npos) Fail(program.name + " did not ask: " + run.output);
    const std::string shown = run.output.substr(0, end + kFirstQuestion.size());
    if (which == 0) screen = shown;
    if (!screen.empty() && shown != screen) {
      Fail(program.name + " does not show what qwkconv shows before the first question");
    }
    timed.Add(which, Milliseconds(run.ArrivalOf(shown.size() - 1) - run.started), run);
  });
  return timed;
}

// --help: from the fork to the last byte of the text. The terminal is raw, so
// the bytes arrive as written.
Timed MeasureHelp(const Options& options, const Site& site, std::string& text) {
  Program tool = OnSite("qwkconv --help", {options.qwkconv, "--help"}, site);
  const Run first = RunOnTerminal(options, tool, {}, {}, true);
  CheckEnded(first, tool, 0, "print its help");
  text = first.output;
  const std::vector<Program> programs = {tool,
                                         OnSite("floor_help", {options.floorHelp, text}, site)};
  Timed timed(programs.size());
  SideBySide(options, programs.size(), [&](std::size_t which) {
    const Run run = RunOnTerminal(options, programs[which], {}, {}, true);
    CheckEnded(run, programs[which], 0, "print the help text");
    if (run.output != text) Fail(programs[which].name + " does not print qwkconv's help text");
    timed.Add(which, Milliseconds(run.ArrivalOf(text.size() - 1) - run.started), run);
  });
  return timed;
}

// A pass floor's mode; empty for qwkconv.
std::string_view FloorMode(const Program& program) {
  return program.argv[0].ends_with("/floor_pass") ? std::string_view(program.argv[1])
                                                  : std::string_view();
}

std::vector<Program> PassPrograms(const Options& options, const Site& site) {
  return {Qwkconv(options, site), FloorPass(options, site, "screen"),
          FloorPass(options, site, "board"), FloorPass(options, site, "statements"),
          FloorPass(options, site, "records")};
}

// The board pass: from the fork to the empty line after the last board, so
// start-up is in it (and for qwkconv and the screen floor the settings
// questions before the pass). The screen floor shows the whole screen of
// qwkconv's run, the other floors only the pass, and the records floor only
// its first and last line end.
Timed MeasurePass(const Options& options, const Site& site, int repeats) {
  const std::vector<Program> programs = PassPrograms(options, site);
  Timed timed(programs.size());
  std::string screen;  // what qwkconv shows in the whole run
  std::string pass;    // and of that in the pass
  Options runs = options;
  runs.repeats = repeats;
  SideBySide(runs, programs.size(), [&](std::size_t which) {
    const Program& program = programs[which];
    const Run run = RunOnTerminal(options, program, PassKeys(site), {}, true);
    CheckUntouched(site, program.name);
    CheckEnded(run, program, 0, "finish the pass of " + std::to_string(site.count) + " boards");
    const std::string_view mode = FloorMode(program);
    const bool wholeScreen = mode.empty() || mode == "screen";
    std::size_t start = 0;
    std::size_t end = run.output.size();
    if (wholeScreen && !FindPass(run.output, start, end)) {
      Fail(program.name + " did not show the pass");
    }
    const std::string shown = run.output.substr(start, end - start);
    if (which == 0 && pass.empty()) {
      pass = shown;
      screen = run.output;
    }
    const bool same = pass.empty() ||
                      (mode == "records" ? shown == pass.substr(0, 2) + pass.substr(pass.size() - 2)
                       : wholeScreen     ? run.output == screen
                                         : shown == pass);
    if (!same) {
      Fail(program.name + " does not show what qwkconv shows for " + std::to_string(site.count) +
           " boards");
    }
    // Timed from the fork: a console that buffers its output sends a pass of
    // typed-ahead answers in a few writes, so the arrival of its first line
    // says nothing of when the pass began.
    timed.Add(which, Milliseconds(run.ArrivalOf(end - 1) - run.started), run);
  });
  return timed;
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

// A program as a counting tool runs it, the tool writing its counts into a file.
using UnderTool = Program (*)(const Options&, Program, const std::string&);

// A whole pass of the site under a counting tool: the run must finish and
// leave both data files as they were.
void RunPassUnder(const Options& options, UnderTool under, const char* tool, const Program& program,
                  const Site& site, const std::string& file) {
  const Run run = RunOnTerminal(options, under(options, program, file), PassKeys(site), {}, true);
  CheckUntouched(site, program.name);
  CheckEnded(run, program, 0, std::string("finish the pass under ") + tool);
}

// A start to the first question and the answer N, as start-up is timed,
// under a counting tool.
void RunStartUnder(const Options& options, UnderTool under, const char* tool,
                   const Program& program, int exitCode, const std::string& file) {
  const Run run = RunOnTerminal(options, under(options, program, file), "n", kFirstQuestion, false);
  CheckEnded(run, program, exitCode, std::string("start under ") + tool);
}

std::map<std::string, long> CountPassCalls(const Options& options, const Program& program,
                                           const Site& site) {
  const std::string file = options.sites + "/strace-" + std::to_string(site.count);
  RunPassUnder(options, UnderStrace, "strace", program, site, file);
  return ReadCounts(file);
}

std::map<std::string, long> CountStartCalls(const Options& options, const Program& program,
                                            int exitCode) {
  const std::string file = options.sites + "/strace-start";
  RunStartUnder(options, UnderStrace, "strace", program, exitCode, file);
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

void PrintCalls(const Options& options, const Site& few, const Site& many,
                const std::vector<Program>& starts) {
  std::vector<Program> programs = PassPrograms(options, few);
  programs.pop_back();  // the records floor shows nothing: its calls are the two of a record
  std::vector<std::map<std::string, long>> fewCounts;
  std::vector<std::map<std::string, long>> manyCounts;
  std::map<std::string, int> names;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    fewCounts.push_back(CountPassCalls(options, PassPrograms(options, few)[i], few));
    manyCounts.push_back(CountPassCalls(options, PassPrograms(options, many)[i], many));
    for (const auto* counts : {&fewCounts.back(), &manyCounts.back()}) {
      for (const auto& [name, calls] : *counts) names[name] = 0;
    }
  }
  const std::uint32_t boards = many.count - few.count;
  std::printf("### Host calls per board\n\n");
  std::printf("(calls at %u boards − calls at %u boards) / %u, from `strace -f -c`\n\n", many.count,
              few.count, boards);
  std::printf("| call |");
  for (const Program& program : programs) std::printf(" %s |", program.name.c_str());
  std::printf("\n|---|");
  for (std::size_t i = 0; i < programs.size(); ++i) std::printf("---:|");
  std::printf("\n");
  auto at = [](const std::map<std::string, long>& counts, const std::string& name) {
    const auto found = counts.find(name);
    return found == counts.end() ? 0L : found->second;
  };
  for (const auto& [name, unused] : names) {
    std::vector<std::string> cells;
    bool any = false;
    for (std::size_t i = 0; i < programs.size(); ++i) {
      cells.push_back(PerBoard(at(manyCounts[i], name), at(fewCounts[i], name), boards));
      any = any || cells.back() != "0.000";
    }
    if (!any) continue;
    std::printf("| %s |", name.c_str());
    for (const std::string& cell : cells) std::printf(" %s |", cell.c_str());
    std::printf("\n");
  }
  std::printf("| **all** |");
  for (std::size_t i = 0; i < programs.size(); ++i) {
    std::printf(" **%s** |", PerBoard(Total(manyCounts[i]), Total(fewCounts[i]), boards).c_str());
  }
  std::printf("\n\nStart-up, the first question and the answer N, whole process:");
  for (std::size_t i = 0; i < starts.size(); ++i) {
    std::printf("%s %s %ld calls", i == 0 ? "" : ",", starts[i].name.c_str(),
                Total(CountStartCalls(options, starts[i], i == 0 ? 1 : 0)));
  }
  // Without QWKCONV_DRIVES the table is found from the board, as on a first
  // run: STATUS.DAT read and the directories above looked at.
  Program found = starts[0];
  found.drives.clear();
  std::printf("; qwkconv with the drive table found instead of given %ld calls.\n\n",
              Total(CountStartCalls(options, found, 1)));
}

// The instructions of a whole run, from the totals line of callgrind's file.
long TotalInstructions(const std::string& file) {
  std::istringstream lines(Slurp(file));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("totals: ", 0) == 0) return std::strtol(line.c_str() + 8, nullptr, 10);
  }
  Fail("no instruction count in " + file);
}

long CountPassInstructions(const Options& options, const Program& program, const Site& site) {
  const std::string file = options.sites + "/callgrind-" + std::to_string(site.count);
  RunPassUnder(options, UnderCallgrind, "callgrind", program, site, file);
  return TotalInstructions(file);
}

long CountStartInstructions(const Options& options, const Program& program, int exitCode) {
  const std::string file = options.sites + "/callgrind-start";
  RunStartUnder(options, UnderCallgrind, "callgrind", program, exitCode, file);
  return TotalInstructions(file);
}

void PrintInstructions(const Options& options, const Site& few, const Site& many,
                       const std::vector<Program>& starts) {
  std::printf("### Instructions per board\n\n");
  std::printf(
      "(instructions at %u boards − instructions at %u boards) / %u of the whole process, user "
      "space only, from `valgrind --tool=callgrind`: the work of each program's own code, the "
      "same from run to run, where the times above move with the machine\n\n",
      many.count, few.count, many.count - few.count);
  const std::vector<Program> programs = PassPrograms(options, few);
  std::printf("| program | %u boards | %u boards | per board |\n|---|---:|---:|---:|\n", few.count,
              many.count);
  for (std::size_t i = 0; i < programs.size(); ++i) {
    const long fewCount = CountPassInstructions(options, PassPrograms(options, few)[i], few);
    const long manyCount = CountPassInstructions(options, PassPrograms(options, many)[i], many);
    std::printf("| %s | %ld | %ld | %.0f |\n", programs[i].name.c_str(), fewCount, manyCount,
                static_cast<double>(manyCount - fewCount) / (many.count - few.count));
  }
  std::printf(
      "\nStart-up, the first question and the answer N, whole process (the loader included):");
  for (std::size_t i = 0; i < starts.size(); ++i) {
    std::printf("%s %s %ld instructions", i == 0 ? "" : ",", starts[i].name.c_str(),
                CountStartInstructions(options, starts[i], i == 0 ? 1 : 0));
  }
  std::printf(".\n\n");
}

long CountAllocations(const Options& options, const Program& program, const Site& site) {
  const std::string report = options.sites + "/allocations";
  ::unlink(report.c_str());
  const Run run = RunOnTerminal(options, CountingAllocations(options, program, report),
                                PassKeys(site), {}, true);
  CheckUntouched(site, program.name);
  CheckEnded(run, program, 0, "finish the pass while its allocations were counted");
  const std::string count = Slurp(report);
  if (count.empty()) Fail("no allocation count from " + program.name);
  return std::strtol(count.c_str(), nullptr, 10);
}

void PrintAllocations(const Options& options, const Site& few, const Site& many) {
  std::printf("### Heap allocations\n\n");
  std::printf(
      "calls of malloc, calloc, realloc and the aligned forms, counted by bench/count_allocs.c "
      "preloaded into the program, whole run\n\n");
  std::printf("| program | %u boards | %u boards | per board |\n|---|---:|---:|---:|\n", few.count,
              many.count);
  for (const auto& [atFew, atMany] :
       {std::pair{Qwkconv(options, few), Qwkconv(options, many)},
        std::pair{FloorPass(options, few, "board"), FloorPass(options, many, "board")}}) {
    const long fewCount = CountAllocations(options, atFew, few);
    const long manyCount = CountAllocations(options, atMany, many);
    std::printf("| %s | %ld | %ld | %s |\n", atFew.name.c_str(), fewCount, manyCount,
                PerBoard(manyCount, fewCount, many.count - few.count).c_str());
  }
  std::printf("\n");
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  const std::pair<std::string_view, std::string*> paths[] = {
      {"--qwkconv", &options.qwkconv},
      {"--floor-start", &options.floorStart},
      {"--floor-start-static", &options.floorStartStatic},
      {"--floor-help", &options.floorHelp},
      {"--floor-pass", &options.floorPass},
      {"--count-allocs", &options.countAllocs},
      {"--sites", &options.sites},
      {"--strace", &options.strace},
      {"--spawn", &options.spawn},
      {"--valgrind", &options.valgrind},
      {"--plot-data", &options.plotData},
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
  for (const auto& [option, value] : paths) {
    if (value->empty() && option != "--strace" && option != "--valgrind" &&
        option != "--plot-data") {
      Fail("missing " + std::string(option) + " BIN");
    }
  }
  if (options.repeats < 1) Fail("--repeats takes a number from 1 up");
  // The programs start in the board's directory.
  for (const auto& [option, path] : paths) {
    if (path->empty() || option == "--plot-data") continue;
    char* full = ::realpath(path->c_str(), nullptr);
    if (full == nullptr) Fail("no such file: " + *path);
    *path = full;
    std::free(full);
  }
  return options;
}

// The medians of the pass for gnuplot: two blocks, time on the clock and CPU
// time, each a row of names and then a row a board count.
void WritePlotData(const std::string& path, const std::vector<std::string>& names,
                   const std::vector<std::pair<std::uint32_t, const Timed*>>& passes) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) Fail("cannot write " + path);
  for (const bool cpu : {false, true}) {
    std::fprintf(file, "%s\nboards", cpu ? "\n\n# CPU time, ms" : "# time on the clock, ms");
    for (const std::string& name : names) std::fprintf(file, " \"%s\"", name.c_str());
    std::fprintf(file, "\n");
    for (const auto& [boards, timed] : passes) {
      std::fprintf(file, "%u", boards);
      for (const auto& values : cpu ? timed->cpu : timed->time) {
        std::fprintf(file, " %.3f", Median(values));
      }
      std::fprintf(file, "\n");
    }
  }
  if (std::fclose(file) != 0) Fail("cannot write " + path);
}

constexpr std::uint32_t kPassSizes[] = {1000, 10000, 65536};
// Memory must not grow with the board file, also past the boards a pass visits.
constexpr std::uint32_t kMemorySizes[] = {1, 1000, 10000, 65536, 300000};

// A start takes a millisecond, where the scheduler of a busy machine can
// hold a process back for several: start-up and --help run this many times
// as often as the passes, so that such a hold moves their medians less. At
// five times (45 runs of `run.sh 9`) the same binary's start-up ratio moved
// by 0.1 between two runs, more than the margin its target leaves; forty
// times (360 runs) costs some forty seconds more.
constexpr int kShortRunFactor = 40;

int Main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  Options shortRuns = options;
  shortRuns.repeats *= kShortRunFactor;
  ::signal(SIGPIPE, SIG_IGN);
  const Site one = OpenSite(options, 1);

  std::fprintf(stderr, "bench: start-up\n");
  const std::vector<Program> starts = {
      Qwkconv(options, one), OnSite("floor_start", {options.floorStart}, one),
      OnSite("floor_start -static", {options.floorStartStatic}, one)};
  const Timed start = MeasureStartUp(shortRuns, starts);
  std::printf("### Start-up to the first question\n\n");
  std::printf(
      "median of %d runs side by side, in ms (fastest–slowest); ratios of the medians (of the "
      "fastest runs; the median of the ratios of the runs of one repeat)\n\n",
      shortRuns.repeats);
  PrintHeads("", Names(starts));
  PrintRow("to the question", start.time);
  PrintRow("CPU time", start.cpu);
  std::printf("\n");
  if (std::getenv("BENCH_START_ONLY") != nullptr) return 0;

  std::fprintf(stderr, "bench: --help\n");
  std::string helpText;
  const Timed help = MeasureHelp(shortRuns, one, helpText);
  std::printf("### --help\n\n");
  std::printf(
      "median of %d runs side by side, in ms (fastest–slowest), from the fork to the last byte "
      "of the %zu bytes of text; ratios of the medians (of the fastest runs; the median of the "
      "ratios of the runs of one repeat)\n\n",
      shortRuns.repeats, helpText.size());
  PrintHeads("", {"qwkconv", "floor_help"});
  PrintRow("to the last byte", help.time);
  PrintRow("CPU time", help.cpu);
  std::printf("\n");

  std::map<std::uint32_t, Timed> passes;
  for (const std::uint32_t count : kMemorySizes) {
    std::fprintf(stderr, "bench: board pass of %u boards\n", count);
    const bool timedSize =
        std::find(std::begin(kPassSizes), std::end(kPassSizes), count) != std::end(kPassSizes);
    passes.emplace(count,
                   MeasurePass(options, OpenSite(options, count), timedSize ? options.repeats : 1));
  }
  const std::vector<std::string> passNames = Names(PassPrograms(options, one));
  std::printf("### Board pass\n\n");
  std::printf(
      "median of %d runs side by side, in ms (fastest–slowest), from the fork to the empty "
      "line after the last board, start-up included (for qwkconv and floor_pass screen also "
      "the %zu questions before the pass, one key each); ratios of the medians (of the fastest "
      "runs; the median of the ratios of the runs of one repeat)\n\n",
      options.repeats, one.keysBeforePass.size());
  PrintHeads("boards", passNames);
  for (const std::uint32_t count : kPassSizes)
    PrintRow(std::to_string(count), passes.at(count).time);
  std::printf(
      "\nCPU time (user and system) of the whole process, the same runs, median in ms: less "
      "subject to the scheduler than the time on the clock, but the terminal's own work for a "
      "write is charged partly to the process and partly to kernel workers.\n\n");
  PrintHeads("boards", passNames);
  for (const std::uint32_t count : kPassSizes)
    PrintRow(std::to_string(count), passes.at(count).cpu);

  if (!options.plotData.empty()) {
    std::vector<std::pair<std::uint32_t, const Timed*>> timedPasses;
    for (const std::uint32_t count : kPassSizes) timedPasses.emplace_back(count, &passes.at(count));
    WritePlotData(options.plotData, passNames, timedPasses);
  }

  std::printf("\n### Peak resident memory\n\n");
  std::printf(
      "ru_maxrss from wait4, KiB, the largest of the runs above (a board file of more than 65,536 "
      "boards is visited to board 65535)\n\n");
  std::printf("| boards |");
  for (const std::string& name : passNames) std::printf(" %s |", name.c_str());
  std::printf("\n|---:|");
  for (std::size_t i = 0; i < passNames.size(); ++i) std::printf("---:|");
  std::printf("\n");
  for (const std::uint32_t count : kMemorySizes) {
    std::printf("| %u |", count);
    for (const long rss : passes.at(count).maxRssKiB) std::printf(" %ld |", rss);
    std::printf("\n");
  }
  const long first = passes.at(kMemorySizes[0]).maxRssKiB[0];
  const long last = passes.at(std::end(kMemorySizes)[-1]).maxRssKiB[0];
  std::printf("\nqwkconv at %u boards against 1 board: %+.1f%%\n\n", std::end(kMemorySizes)[-1],
              100.0 * static_cast<double>(last - first) / static_cast<double>(first));

  std::fprintf(stderr, "bench: heap allocations\n");
  PrintAllocations(options, OpenSite(options, 1000), OpenSite(options, 10000));
  if (!options.valgrind.empty()) {
    std::fprintf(stderr, "bench: instructions\n");
    PrintInstructions(options, OpenSite(options, 1000), OpenSite(options, 10000), starts);
  }
  if (!options.strace.empty()) {
    std::fprintf(stderr, "bench: host calls\n");
    PrintCalls(options, OpenSite(options, 1000), OpenSite(options, 10000), starts);
  }
  return 0;
}

}  // namespace
}  // namespace qwk::bench

int main(int argc, char** argv) {
  return qwk::bench::Main(argc, argv);
}

// Every failure path of both files, met by the real program through a fault
// planned in its DOS layer: the open, read, short read, write, short write
// and close of STATUS.DAT and MBOARDS.DAT, and the making of the packet
// directory. After each, the screen ends as the run documents, the exit
// code is the failure's own, and both files are either untouched or exactly
// as the boards before the fault left them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/board_site.h"

namespace qwk::test {
namespace {

constexpr std::size_t kBoards = 2;

enum class Ending { kNotFound, kSaveError, kRuntimeError, kCompleted, kBreakAfterSave };

struct FaultCase {
  const char* name;
  std::string fault;
  int boardsAnswered;  // -1: the run ends before the settings questions
  Ending ending;
  int exitCode;  // for a run-time error or a failed save
  bool statusConverted;
  std::size_t boardsConverted;
  bool packetDirectoryAskedTwice = false;
};

std::string Fault(const char* service, const char* file, int nth, int error, int cut = -1,
                  int signal = 0) {
  char plan[80];
  std::snprintf(plan, sizeof plan, "%s %s %d %d %d %d", service, file, nth, error, cut, signal);
  return plan;
}

// A signal that comes while the call is under way; the call itself succeeds.
std::string SignalAt(const char* service, const char* file, int nth, int signal) {
  return Fault(service, file, nth, 0, -1, signal);
}

struct Site {
  BoardSite site;
  Bytes status = MakeStatus("2.6E");
  std::vector<Bytes> boards = {MakeBoard("First", "", 0, "", 1), MakeBoard("Second", "", 0, "", 2)};
  Site() {
    site.WriteStatus(status);
    site.WriteBoards(boards);
  }
  PtyOptions Options(const std::string& fault) const {
    PtyOptions options = site.Options();
    options.program = QWKCONV_FAULTS_BINARY;
    if (!fault.empty()) options.env["QWKCONV_FAULT"] = fault;
    return options;
  }
};

// Confirms, keeps the settings but for a packet directory that has to be
// made, and answers the board pass for as many boards as it asks.
void Drive(Operator& op, const FaultCase& c) {
  op.Press("(Y/N) ? ", "Y");
  if (c.boardsAnswered < 0) return;
  KeepCityAndId(op);
  op.Answer("QWK Packet directory [", "QWK");
  if (c.packetDirectoryAskedTwice) {
    ASSERT_TRUE(op.WaitFor("Unable to create directory \"C:\\BBS\\QWK\\\""));
    op.Answer("QWK Packet directory [", "QWK");
  }
  KeepLimits(op);
  op.Press("Update QWK message board fields (Y/N) ? ", "Y");
  for (int i = 0; i < c.boardsAnswered; ++i) op.Answer("QWK Board Name (10 chars) [", "");
}

void ExpectEnding(const std::string& screen, const FaultCase& c, int exitCode, int notFoundExit) {
  switch (c.ending) {
    case Ending::kNotFound:
      EXPECT_TRUE(
          screen.ends_with("[> Reading STATUS.DAT configuration.\n"
                           "File \"STATUS.DAT\" not found.\n"))
          << screen;
      EXPECT_EQ(exitCode, notFoundExit);
      break;
    case Ending::kSaveError:
      EXPECT_TRUE(
          screen.ends_with("[> Writing STATUS.DAT configuration.\n"
                           "Error saving STATUS.DAT\n"))
          << screen;
      EXPECT_EQ(exitCode, c.exitCode);
      break;
    case Ending::kRuntimeError:
      EXPECT_TRUE(HasRuntimeErrorReport(screen, c.exitCode)) << screen;
      EXPECT_EQ(screen.find("[> Writing STATUS.DAT"), std::string::npos) << screen;
      EXPECT_EQ(exitCode, c.exitCode);
      break;
    case Ending::kCompleted:
      EXPECT_TRUE(
          screen.ends_with("[> Writing STATUS.DAT configuration.\n"
                           "\n"
                           "Conversion completed.\n"))
          << screen;
      EXPECT_EQ(exitCode, 0);
      break;
    case Ending::kBreakAfterSave:
      // The break takes effect at the first output after the save; a hangup
      // shows no ^C.
      EXPECT_TRUE(screen.ends_with(c.exitCode == SIGHUP
                                       ? "[> Writing STATUS.DAT configuration.\n"
                                       : "[> Writing STATUS.DAT configuration.\n^C\n"))
          << screen;
      EXPECT_EQ(exitCode, 255);
      break;
  }
}

TEST(FaultPlanTest, EveryFailureOfBothFilesEndsTrueAndLeavesThemWhole) {
  const FaultCase kCases[] = {
      {"STATUS.DAT open refused at the load", Fault("open", "STATUS.DAT", 1, EACCES), -1,
       Ending::kNotFound, 0, false, 0},
      {"STATUS.DAT read failed at the load", Fault("read", "STATUS.DAT", 1, EIO), -1,
       Ending::kNotFound, 0, false, 0},
      {"STATUS.DAT read short at the load", Fault("read", "STATUS.DAT", 1, 0, 100), -1,
       Ending::kNotFound, 0, false, 0},
      {"STATUS.DAT close failed after the load", Fault("close", "STATUS.DAT", 1, EIO), kBoards,
       Ending::kCompleted, 0, true, kBoards},
      {"STATUS.DAT open refused at the save", Fault("open", "STATUS.DAT", 2, EACCES), kBoards,
       Ending::kSaveError, 5, false, kBoards},
      {"STATUS.DAT write failed", Fault("write", "STATUS.DAT", 1, EIO), kBoards, Ending::kSaveError,
       162, false, kBoards},
      {"STATUS.DAT write on a full disk", Fault("write", "STATUS.DAT", 1, ENOSPC), kBoards,
       Ending::kSaveError, 101, false, kBoards},
      // Cut inside the record, after the version tag and before the settings.
      {"STATUS.DAT write cut short", Fault("write", "STATUS.DAT", 1, 0, 1050), kBoards,
       Ending::kSaveError, 101, false, kBoards},
      // Written whole, but not known to be on the disk: no "completed".
      {"STATUS.DAT sync failed", Fault("commit", "STATUS.DAT", 1, EIO), kBoards, Ending::kSaveError,
       162, true, kBoards},
      {"STATUS.DAT sync on a full disk", Fault("commit", "STATUS.DAT", 1, ENOSPC), kBoards,
       Ending::kSaveError, 101, true, kBoards},
      {"STATUS.DAT close failed after the save", Fault("close", "STATUS.DAT", 2, EIO), kBoards,
       Ending::kSaveError, 162, true, kBoards},
      {"MBOARDS.DAT open refused", Fault("open", "MBOARDS.DAT", 1, EACCES), 0,
       Ending::kRuntimeError, 5, false, 0},
      {"MBOARDS.DAT read failed", Fault("read", "MBOARDS.DAT", 2, EIO), 1, Ending::kRuntimeError,
       162, false, 1},
      {"MBOARDS.DAT read short", Fault("read", "MBOARDS.DAT", 2, 0, 100), 1, Ending::kRuntimeError,
       100, false, 1},
      {"MBOARDS.DAT write failed", Fault("write", "MBOARDS.DAT", 2, EIO), 2, Ending::kRuntimeError,
       162, false, 1},
      // Cut between the conference number and the QWK name.
      {"MBOARDS.DAT write cut short", Fault("write", "MBOARDS.DAT", 2, 0, 480), 2,
       Ending::kRuntimeError, 101, false, 1},
      {"MBOARDS.DAT sync failed", Fault("commit", "MBOARDS.DAT", 1, EIO), 2, Ending::kRuntimeError,
       162, false, kBoards},
      {"MBOARDS.DAT sync on a full disk", Fault("commit", "MBOARDS.DAT", 1, ENOSPC), 2,
       Ending::kRuntimeError, 101, false, kBoards},
      {"MBOARDS.DAT close failed", Fault("close", "MBOARDS.DAT", 1, EIO), 2, Ending::kRuntimeError,
       162, false, kBoards},
      {"packet directory not made", Fault("mkdir", "QWK", 1, EACCES), kBoards, Ending::kCompleted,
       0, true, kBoards, true},
      // Arriving as the save opens STATUS.DAT, before the record is
      // written, it is held: the record is written whole, then the run ends
      // as the signal asks (exitCode names the signal here).
      {"Ctrl-Break as the save begins", SignalAt("open", "STATUS.DAT", 2, SIGINT), kBoards,
       Ending::kBreakAfterSave, SIGINT, true, kBoards},
      {"SIGTERM as the save begins", SignalAt("open", "STATUS.DAT", 2, SIGTERM), kBoards,
       Ending::kBreakAfterSave, SIGTERM, true, kBoards},
      {"hangup as the save begins", SignalAt("open", "STATUS.DAT", 2, SIGHUP), kBoards,
       Ending::kBreakAfterSave, SIGHUP, true, kBoards},
      // The same after the record's write.
      {"Ctrl-Break during the save's write", SignalAt("write", "STATUS.DAT", 1, SIGINT), kBoards,
       Ending::kBreakAfterSave, SIGINT, true, kBoards},
  };
  static_assert(at::kQwkConference < 480 && 480 < at::kQwkName);
  static_assert(at::kVersionTag < 1050 && 1050 < at::kCityState);

  // What a run without a fault leaves, and how a run without STATUS.DAT ends.
  Site reference;
  {
    Operator op(reference.Options(""));
    Drive(op,
          FaultCase{
              "reference", {}, static_cast<int>(kBoards), Ending::kCompleted, 0, true, kBoards});
    ASSERT_EQ(op.Finish(), 0) << op.Screen();
  }
  const Bytes convertedStatus = reference.site.Status();
  const Bytes convertedBoards = reference.site.Boards();
  ASSERT_NE(convertedStatus, reference.status);
  int notFoundExit = -1;
  {
    BoardSite empty;
    PtyOptions options = empty.Options();
    options.program = QWKCONV_FAULTS_BINARY;
    Operator op(options);
    op.Press("(Y/N) ? ", "Y");
    notFoundExit = op.Finish();
    ASSERT_TRUE(op.Screen().ends_with("File \"STATUS.DAT\" not found.\n")) << op.Screen();
  }
  const std::string freshModes = FreshTerminalModes();

  for (const FaultCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Site site;
    Operator op(site.Options(c.fault));
    Drive(op, c);
    const int exitCode = op.Finish();
    ExpectEnding(op.Screen(), c, exitCode, notFoundExit);
    EXPECT_EQ(op.Session().TerminalModes(), freshModes);
    EXPECT_EQ(site.site.Status(), c.statusConverted ? convertedStatus : site.status);
    Bytes expectedBoards(convertedBoards.begin(),
                         convertedBoards.begin() + c.boardsConverted * kBoardSize);
    for (std::size_t i = c.boardsConverted; i < kBoards; ++i)
      expectedBoards.insert(expectedBoards.end(), site.boards[i].begin(), site.boards[i].end());
    EXPECT_EQ(site.site.Boards(), expectedBoards);
  }
}

// What one run of the real qwkconv without a fault leaves of the site.
struct Converted {
  Bytes status;
  Bytes boards;
};

Converted Uninterrupted() {
  Site reference;
  Operator op(reference.Options(""));
  Drive(op, FaultCase{
                "reference", {}, static_cast<int>(kBoards), Ending::kCompleted, 0, true, kBoards});
  EXPECT_EQ(op.Finish(), 0) << op.Screen();
  return {reference.site.Status(), reference.site.Boards()};
}

// Runs the real qwkconv again, without a fault, with the same keys: it must
// finish what the interrupted run left, to the files of one whole run.
void ExpectRerunCompletes(const Site& site, const Converted& converted) {
  PtyOptions options = site.site.Options();
  Operator op(options);
  Drive(op,
        FaultCase{"again", {}, static_cast<int>(kBoards), Ending::kCompleted, 0, true, kBoards});
  EXPECT_EQ(op.Finish(), 0) << op.Screen();
  EXPECT_EQ(site.site.Status(), converted.status);
  EXPECT_EQ(site.site.Boards(), converted.boards);
}

// A write cut short (a file-size limit, a full disk) with a signal that
// comes at that very write: the record is put back before the signal can
// act, and the run ends with the write's own error, not the signal's.
TEST(FaultPlanTest, ACutWriteWithASignalPutsTheRecordBackAndKeepsItsError) {
  const Converted converted = Uninterrupted();
  const std::string freshModes = FreshTerminalModes();
  const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGTSTP};
  for (const int signal : kSignals) {
    const FaultCase cases[] = {
        {"board 1 cut between its conference and its name",
         Fault("write", "MBOARDS.DAT", 2, 0, 480, signal), 2, Ending::kRuntimeError, 101, false, 1},
        {"STATUS.DAT cut between its tag and its settings",
         Fault("write", "STATUS.DAT", 1, 0, 1050, signal), kBoards, Ending::kSaveError, 101, false,
         kBoards},
    };
    for (const FaultCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + strsignal(signal));
      Site site;
      TempDir errors;
      PtyOptions options = site.Options(c.fault);
      options.standardErrorFile = errors / "stderr";
      Operator op(options);
      Drive(op, c);
      const int exitCode = op.Finish();
      ExpectEnding(op.Screen(), c, exitCode, 0);
      EXPECT_EQ(op.Screen().find("^C"), std::string::npos) << op.Screen();
      // The explanation says both: the write's error, and the signal.
      const std::string explained = ReadFileText(errors / "stderr");
      EXPECT_NE(explained.find("disk write error (error 101)"), std::string::npos) << explained;
      EXPECT_NE(explained.find(std::string("\nqwkconv: SIG") + sigabbrev_np(signal) +
                               " came as well and waited until the record was put back; the "
                               "failed write's error is the exit code\n"),
                std::string::npos)
          << explained;
      EXPECT_EQ(op.Session().TerminalModes(), freshModes);
      EXPECT_EQ(site.site.Status(), site.status);
      Bytes expectedBoards(converted.boards.begin(),
                           converted.boards.begin() + c.boardsConverted * kBoardSize);
      for (std::size_t i = c.boardsConverted; i < kBoards; ++i)
        expectedBoards.insert(expectedBoards.end(), site.boards[i].begin(), site.boards[i].end());
      EXPECT_EQ(site.site.Boards(), expectedBoards);
      ExpectRerunCompletes(site, converted);
    }
  }
}

// The run killed at each of its host writes in turn, and at each sync, as a
// power cut or a kill -9 would: a normal run with the same keys afterwards
// leaves the files of one uninterrupted run, every time.
TEST(FaultPlanTest, ARunKilledAtAnyWriteIsFinishedByTheNextRun) {
  const Converted converted = Uninterrupted();
  // The boards' writes and the save's: one host write a record.
  constexpr int kWrites = static_cast<int>(kBoards) + 1;
  std::vector<std::pair<std::string, std::string>> kills;
  for (int nth = 1; nth <= kWrites; ++nth) {
    kills.emplace_back("killed after write " + std::to_string(nth),
                       Fault("write", "*", nth, 0, -1, SIGKILL));
    kills.emplace_back("killed during write " + std::to_string(nth) + ", half of it written",
                       Fault("write", "*", nth, 0, 250, SIGKILL));
  }
  for (int nth = 1; nth <= 2; ++nth) {
    kills.emplace_back("killed at sync " + std::to_string(nth),
                       Fault("commit", "*", nth, 0, -1, SIGKILL));
  }
  for (const auto& [name, fault] : kills) {
    SCOPED_TRACE(name);
    Site site;
    {
      // Every key typed ahead, as Drive would answer: the run ends wherever
      // the kill finds it, without a question left waiting.
      Operator op(site.Options(fault));
      op.Session().Type("Y\r" + std::string(kGivenPacketId) + "\rQWK\r\r\rY" +
                        std::string(kBoards, '\r'));
      EXPECT_EQ(op.Finish(), 128 + SIGKILL) << op.Screen();
    }
    ExpectRerunCompletes(site, converted);
  }
}

// "Conversion completed." is a promise that both files are on the disk: the
// trace of the real run shows MBOARDS.DAT synced after its last board and
// before STATUS.DAT is written, STATUS.DAT synced after its save, and only
// then the last lines on the terminal.
TEST(FaultPlanTest, BothFilesAreSyncedBeforeTheRunSaysCompleted) {
  const std::string strace = "/usr/bin/strace";
  if (::access(strace.c_str(), X_OK) != 0)
    GTEST_SKIP() << "strace is not installed (test.sh installs it)";
  if (RunsUnderEmulator()) GTEST_SKIP() << kHostCallsUnderEmulator;
  Site site;
  TempDir traceDir;
  const std::string traceFile = traceDir / "trace";
  PtyOptions options = site.site.Options();
  options.program = strace;
  options.args = {"-f", "-qq",     "-y",          "-s", "256", "-e", "trace=pwrite64,fsync,write",
                  "-o", traceFile, QWKCONV_BINARY};
  options.env["ASAN_OPTIONS"] = "detect_leaks=0";
  Operator op(options);
  Drive(op,
        FaultCase{"synced", {}, static_cast<int>(kBoards), Ending::kCompleted, 0, true, kBoards});
  ASSERT_EQ(op.Finish(), 0) << op.Screen();

  // Each call of interest, in order, as one word: what and on which file.
  std::vector<std::string> events;
  std::istringstream trace(ReadFileText(traceFile));
  for (std::string line; std::getline(trace, line);) {
    const bool boards = line.find("MBOARDS.DAT>") != std::string::npos;
    const bool status = line.find("STATUS.DAT>") != std::string::npos;
    if (line.find("pwrite64(") != std::string::npos && (boards || status)) {
      events.push_back(boards ? "write boards" : "write status");
    } else if (line.find("fsync(") != std::string::npos) {
      events.push_back(boards ? "sync boards" : status ? "sync status" : "sync other");
    } else if (line.find("Conversion completed.") != std::string::npos) {
      events.push_back("completed");
    }
  }
  const std::vector<std::string> expected = {"write boards", "write boards", "sync boards",
                                             "write status", "sync status",  "completed"};
  EXPECT_EQ(events, expected) << ReadFileText(traceFile);
}

}  // namespace
}  // namespace qwk::test

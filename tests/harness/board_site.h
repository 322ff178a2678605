#pragma once

// A board laid out on disk as C:\BBS, records made from their layouts, and an
// operator who answers qwkconv's questions in a pseudo-terminal.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/fixtures.h"
#include "tests/harness/prompts.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/record_layout.h"

namespace qwk::test {

// Length byte and characters; the bytes behind are left as they are.
void PutText(Bytes& record, std::size_t offset, std::string_view text);
void PutWord(Bytes& record, std::size_t offset, std::uint16_t value);
std::string GetText(const Bytes& record, std::size_t offset);
std::uint16_t GetWord(const Bytes& record, std::size_t offset);

// A system record of noise with the fields the conversion reads set:
// version tag, BoardFileDir C:\BBS\, multi-node off, sensible settings.
Bytes MakeStatus(std::string_view version, std::uint32_t seed = 1);
// A board record of noise with its four fields set.
Bytes MakeBoard(std::string_view title, std::string_view altName, std::uint16_t conference,
                std::string_view qwkName, std::uint32_t seed = 1);

class BoardSite {
 public:
  BoardSite();
  const std::string& Root() const { return root_; }  // host directory of drive C:
  std::string Bbs() const { return root_ + "/BBS"; }
  std::string StatusPath() const { return Bbs() + "/STATUS.DAT"; }
  std::string BoardsPath() const { return Bbs() + "/MBOARDS.DAT"; }
  void WriteStatus(const Bytes& status) const;
  void WriteBoards(const std::vector<Bytes>& boards, const Bytes& tail = {}) const;
  Bytes Status() const { return ReadFileBytes(StatusPath()); }
  Bytes Boards() const { return ReadFileBytes(BoardsPath()); }
  // qwkconv in C:\BBS, drive C: on Root(), its standard error apart from
  // the screen, so the screen is the console's alone.
  PtyOptions Options() const;
  // What the runs of Options() wrote to standard error, the last one's.
  std::string Errors() const;

 private:
  TempDir dir_;
  TempDir errors_;
  std::string root_;
};

// The modes of a new pseudo-terminal, before any program changed them.
std::string FreshTerminalModes();

// The introduction as the operator sees it, up to the first question.
std::string Introduction();

// Answers the dialogue: waits for each prompt, then types.
class Operator {
 public:
  explicit Operator(const PtyOptions& options);
  bool Started() const { return started_; }
  // Waits for the prompt text, then types the answer and Enter.
  void Answer(std::string_view prompt, std::string_view answer);
  // Waits for the prompt text, then presses the key.
  void Press(std::string_view prompt, std::string_view key);
  // Waits for text to appear after everything waited for before.
  bool WaitFor(std::string_view text);
  int Finish() { return session_.Wait(); }
  std::string Screen() { return session_.Screen(); }
  PtySession& Session() { return session_; }

 private:
  PtySession session_;
  bool started_ = false;
  std::size_t seen_ = 0;
};

}  // namespace qwk::test

namespace qwk::test {

// What KeepCityAndId types at the packet ID question when no ID is stored.
inline constexpr std::string_view kGivenPacketId = "TESTBBS";

// Enter at the city question and at the packet ID question, where an ID is
// stored; kGivenPacketId where none is.
void KeepCityAndId(Operator& op);
// Enter at the two message-limit questions.
void KeepLimits(Operator& op);
// Enter at each of the five settings questions (the packet ID as above).
void AcceptSettings(Operator& op);
// The screen from the reading line to the end for a run that keeps every
// setting of MakeStatus and answers the board question with N.
std::string KeptSettingsScreen();

// The screen ends with the run-time error report for the error:
// "Runtime error NNN at SSSS:OOOO." and its line end.
bool HasRuntimeErrorReport(const std::string& screen, int error);

}  // namespace qwk::test

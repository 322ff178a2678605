/*
 * Puts the sample board on a test site and runs the companion programs against it. The board goes
 * in either as first made or already converted, the latter built from records in memory. A
 * conversion can also be played through a terminal session, prompt by prompt. Failed checks in
 * these helpers are fatal gtest assertions, which leave the helper but not the test that called
 * it.
 */
#include "tests/tools/tools_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "tools/sample_board.h"

namespace qwk::test {

void WriteSample(const BoardSite& site) {
  std::string error;
  ASSERT_TRUE(WriteSampleBoard(site.Bbs(), error)) << error;
}

void WriteConvertedSample(const BoardSite& site) {
  site.WriteStatus(AsBytes(MakeConvertedSampleStatus()));
  std::vector<Bytes> boards;
  for (const BoardRec& board : MakeConvertedSampleBoards()) boards.push_back(AsBytes(board));
  site.WriteBoards(boards);
}

void ConvertSample(const BoardSite& site, std::string_view maxTotal,
                   const std::vector<std::string_view>& typedNames) {
  ConvertSample(site.Options(), maxTotal, typedNames);
}

void ConvertSample(const PtyOptions& options, std::string_view maxTotal,
                   const std::vector<std::string_view>& typedNames) {
  Operator op(options);
  ASSERT_TRUE(op.Started());
  op.Press(kContinuePrompt, "y");
  op.Answer("Board City, State []: ", "Millbrook, VT");
  op.Answer("BBS QWK Packet Filename ID (8 chars) []: ", "millbrk");
  op.Answer("QWK Packet directory []: ", "qwk");
  op.Answer("Maximum QWK messages total [2000]: ", maxTotal);
  op.Answer("Maximum QWK messages per section [2000]: ", "");
  op.Press(kUpdateBoardsPrompt, "y");
  // One name per board prompt, in the order given; the closing message is awaited only after the
  // last.
  for (std::string_view name : typedNames) op.Answer(kBoardNamePrompt, name);
  ASSERT_TRUE(op.WaitFor("Conversion completed.")) << op.Screen();
  ASSERT_EQ(op.Finish(), 0);
}

PtyOptions QwkinfoOptions(const BoardSite& site, std::vector<std::string> args) {
  // Starts from a copy of the site's options, so only program and arguments change.
  PtyOptions options = site.Options();
  options.program = QWKINFO_BINARY;
  options.args = std::move(args);
  return options;
}

ProcessResult RunQwkinfo(const BoardSite& site, std::vector<std::string> args) {
  return RunWithoutTerminal(QwkinfoOptions(site, std::move(args)));
}

std::string FindProgram(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    // For "/usr/bin:/bin" end is 8, and nine characters are dropped to leave "/bin"; there end is
    // npos, substr takes the rest, and the loop stops after that try.
    const std::size_t end = dirs.find(':');
    const std::string candidate = std::string(dirs.substr(0, end)) + "/" + std::string(name);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string_view::npos) break;
    dirs.remove_prefix(end + 1);
  }
  return "";
}

}  // namespace qwk::test

// The first command of README: the sample board converted on a scratch copy,
// driven as a newcomer would drive it, with the programs of this build.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>

#include "tests/tools/tools_fixture.h"
#include "tools/sample_board.h"

namespace qwk::test {
namespace {

// The count on the script's line "FILE: N of SIZE bytes changed.", or -1.
int ChangedBytes(const std::string& screen, const std::string& file, int size) {
  const std::string lead = "\n" + file + ": ";
  const std::size_t at = screen.find(lead);
  if (at == std::string::npos) return -1;
  const char* first = screen.data() + at + lead.size();
  int count = -1;
  const auto [end, error] = std::from_chars(first, screen.data() + screen.size(), count);
  if (error != std::errc{}) return -1;
  const std::string rest = " of " + std::to_string(size) + " bytes changed.\n";
  if (static_cast<std::size_t>(screen.data() + screen.size() - end) < rest.size()) return -1;
  return std::string_view(end, rest.size()) == rest ? count : -1;
}

// Quoted for sh: in single quotes, each single quote closed, escaped, reopened.
std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (const char ch : word) {
    if (ch == '\'')
      quoted += "'\\''";
    else
      quoted += ch;
  }
  quoted += '\'';
  return quoted;
}

// The directory the script takes its programs from (QWKCONV_BUILT), and
// where it makes the sample and its copy: a scratch one for each test, so
// that tests run at once do not remove each other's copy. Its programs are
// this build's, linked, or in a cross build scripts that start them
// through the emulator, since the script starts them itself.
std::string ProgramsDirectory(const TempDir& scratch) {
  for (const char* name : {"qwkconv", "qwkinfo", "make_sample_board"}) {
    const std::string built = std::string(QWKCONV_BUILD_DIR) + "/" + name;
    const std::string path = scratch / name;
    if (!RunsUnderEmulator()) {
      EXPECT_EQ(::symlink(built.c_str(), path.c_str()), 0) << path;
      continue;
    }
    std::string script = "#!/bin/sh\nexec";
    for (const std::string& word : CommandFor(built)) {
      script += ' ';
      script += ShellQuoted(word);
    }
    script += " \"$@\"\n";
    EXPECT_TRUE(WriteFileText(path, script));
    EXPECT_EQ(::chmod(path.c_str(), 0755), 0) << path;
  }
  return scratch.Path();
}

// The script as README gives it, with the programs of this build, taken
// from `programs` (ProgramsDirectory).
PtyOptions TrySample(const std::string& programs) {
  PtyOptions options;
  options.program = std::string("/bin/bash");
  options.args = {std::string(QWKCONV_SOURCE_DIR) + "/tools/try_sample.sh"};
  options.workingDirectory = std::string(1, '/');
  options.env["QWKCONV_BUILT"] = programs;
  options.rows = 50;
  return options;
}

TEST(TrySampleTest, ConvertsACopyAndShowsWhatChanged) {
  TempDir scratch;
  const std::string programs = ProgramsDirectory(scratch);
  Operator op(TrySample(programs));
  ASSERT_TRUE(op.Started());
  // Drive C: found from the sample's STATUS.DAT, with no table given.
  ASSERT_TRUE(op.WaitFor("qwkinfo: drive C: is ")) << op.Screen();
  ASSERT_TRUE(op.WaitFor("Version tag     2.6E (not converted yet)\n")) << op.Screen();
  op.Press("Press Enter to start qwkconv ... ", "\r");
  op.Press(kContinuePrompt, "Y");
  op.Answer("Board City, State []: ", "Millbrook, VT");
  op.Answer("BBS QWK Packet Filename ID (8 chars) []: ", "MILLBRK");
  op.Answer("QWK Packet directory []: ", "");
  op.Answer("Maximum QWK messages total [2000]: ", "");
  op.Answer("Maximum QWK messages per section [2000]: ", "");
  op.Press(kUpdateBoardsPrompt, "Y");
  for (int board = 0; board < 12; ++board) op.Answer(kBoardNamePrompt, "");
  ASSERT_TRUE(op.WaitFor("qwkconv ended with exit code 0.")) << op.Screen();
  EXPECT_EQ(op.Finish(), 0) << op.Screen();
  const std::string screen = op.Screen();
  for (const char* line : {"-Version tag     2.6E (not converted yet)\n", "+Version tag     2.6F\n",
                           "+City, state     Millbrook, VT\n", "+QWK packet dir  C:\\BBS\\ (/",
                           "-     2      0              Programming Languages\n",
                           "+     2      2  PROGRAMMIN  Programming Languages\n"})
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
  // The demo ends with the check of the copy: the three boards whose
  // offered name was QWK and the number kept it.
  const std::string verdict =
      "warning: C:\\BBS\\MBOARDS.DAT, records 1, 4, 11: 3 boards keep their default QWK names "
      "(QWK and the record number) though they have titles; run qwkconv and type a name at each "
      "such board's \"QWK Board Name\" question\n"
      "ready for QWK, but look at the 1 warning above\n";
  EXPECT_TRUE(screen.ends_with(verdict)) << screen;
  // Some bytes changed in each file, counted over the whole file.
  EXPECT_GT(ChangedBytes(screen, "STATUS.DAT", 6253), 0) << screen;
  EXPECT_GT(ChangedBytes(screen, "MBOARDS.DAT", 6060), 0) << screen;

  // The sample the copy was made from is as make_sample_board makes it.
  const StatusRec pristine = MakeSampleStatus();
  EXPECT_EQ(ReadFileBytes(programs + "/sample/BBS/STATUS.DAT"),
            Bytes(pristine.bytes.begin(), pristine.bytes.end()));
}

// A conversion that does not complete is the demo's failure too: it ends
// with qwkconv's exit code, after showing that nothing changed.
TEST(TrySampleTest, EndsWithTheExitCodeOfAConversionThatDidNotComplete) {
  TempDir scratch;
  Operator op(TrySample(ProgramsDirectory(scratch)));
  ASSERT_TRUE(op.Started());
  op.Press("Press Enter to start qwkconv ... ", "\r");
  op.Press(kContinuePrompt, "N");
  ASSERT_TRUE(op.WaitFor("qwkconv ended with exit code 1.")) << op.Screen();
  EXPECT_EQ(op.Finish(), 1) << op.Screen();
  EXPECT_NE(op.Screen().find("STATUS.DAT: 0 of 6253 bytes changed."), std::string::npos)
      << op.Screen();
}

}  // namespace
}  // namespace qwk::test

// What a newcomer reads first: --help and --version of both programs, the
// manual pages, and what cmake --install puts in place.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/tools/tools_fixture.h"

namespace qwk::test {
namespace {

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {}) {
  PtyOptions options;
  options.program = program;
  options.args = args;
  options.workingDirectory = std::string(1, '/');
  options.env = env;
  return RunWithoutTerminal(options);
}

// The longest line, counted in characters of UTF-8 text.
std::size_t WidestLine(const std::string& text) {
  std::size_t widest = 0;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto width =
        static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char ch) {
          return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        }));
    widest = std::max(widest, width);
  }
  return widest;
}

TEST(HelpTest, QwkconvHelpTellsWhatWhereDrivesAndExitCodes) {
  // Neither a drive table nor a terminal is needed.
  const ProcessResult result =
      RunProgram(QWKCONV_BINARY, {"--help"}, {{"QWKCONV_DRIVES", "not a table"}});
  ASSERT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardError, "");
  const std::string& help = result.standardOutput;
  const char* expected[] = {
      "Usage: qwkconv [--help | --version]",
      "2.6D or 2.6E",
      "it reads STATUS.DAT there",
      "MBOARDS.DAT (in the directory that STATUS.DAT names)",
      "QWKCONV_DRIVES",
      "Unset or empty, it is C=/.",
      "    cd /srv/bbs && QWKCONV_DRIVES='C=/srv' qwkconv\n",
      "    0    the run ended in order: \"Conversion completed.\"",
      "\"File \"STATUS.DAT\" not found.\" and \"Unable to initialize network.\"",
      "    1    you answered N",
      "    2    a bad drive table",
      "    255  Ctrl-C, the terminal went away (SIGHUP), or SIGTERM",
      "    n    an operation failed with error n",
      "\"Runtime error nnn at ssss:oooo.\"",
      "After \"Error saving STATUS.DAT\" the exit code is the DOS error of the\n"
      "    failed save",
      "qwkinfo",
  };
  for (const char* text : expected) EXPECT_NE(help.find(text), std::string::npos) << text;
  EXPECT_LE(WidestLine(help), 80u) << help;
  EXPECT_EQ(help.find("This program sets up"), std::string::npos) << "no introduction";
  EXPECT_EQ(help.find('\x1b'), std::string::npos) << "no terminal codes in the help";
}

TEST(HelpTest, HelpAndVersionInATerminalStartNoDialogue) {
  for (const char* arg : {"--help", "--version"}) {
    PtySession session;
    PtyOptions options;
    options.program = QWKCONV_BINARY;
    options.args = {arg};
    options.workingDirectory = std::string(1, '/');
    ASSERT_TRUE(session.Start(options));
    const std::string modes = session.TerminalModes();
    EXPECT_EQ(session.Wait(), 0) << arg;
    // No clear screen, no colour, no raw mode: the console was never taken.
    EXPECT_EQ(session.Output().find('\x1b'), std::string::npos) << arg;
    EXPECT_EQ(session.Screen().find("This program sets up"), std::string::npos) << arg;
    EXPECT_NE(session.Screen().find("qwkconv"), std::string::npos) << arg;
    EXPECT_EQ(session.TerminalModes(), modes) << arg;
  }
}

TEST(HelpTest, VersionsNameTheRelease) {
  struct Case {
    const char* name;
    std::string program;
    std::string expected;
  };
  const Case cases[] = {
      {"qwkconv", QWKCONV_BINARY, "qwkconv " QWKCONV_VERSION "\n"},
      {"qwkinfo", QWKINFO_BINARY, "qwkinfo " QWKCONV_VERSION "\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = RunProgram(c.program, {"--version"});
    EXPECT_EQ(result.exitCode, 0) << c.name;
    EXPECT_EQ(result.standardOutput, c.expected) << c.name;
    EXPECT_EQ(result.standardError, "") << c.name;
  }
}

TEST(HelpTest, QwkinfoHelpTellsUsageDrivesAndExitCodes) {
  const ProcessResult result =
      RunProgram(QWKINFO_BINARY, {"--help"}, {{"QWKCONV_DRIVES", "not a table"}});
  ASSERT_EQ(result.exitCode, 0);
  const std::string& help = result.standardOutput;
  for (const char* text : {"Usage: qwkinfo [--json] [DIRECTORY]", "--json", "read only",
                           "QWKCONV_DRIVES='C=/srv' qwkinfo 'C:\\BBS'", "    0  the report",
                           "    1  STATUS.DAT or MBOARDS.DAT is missing", "    2  bad arguments",
                           "    3  the report was shown, but MBOARDS.DAT ends in a partial"})
    EXPECT_NE(help.find(text), std::string::npos) << text;
  EXPECT_LE(WidestLine(help), 80u) << help;
}

// The pages render without a complaint from the formatter and say what the
// help says about drives and exit codes.
TEST(HelpTest, ManualPagesRenderCleanly) {
  const std::string groff = FindProgram("groff");
  if (groff.empty()) GTEST_SKIP() << "groff is not installed (.ci/run installs groff-base)";
  struct Case {
    const char* page;
    std::vector<const char*> mentions;
  };
  const Case cases[] = {
      {"qwkconv.1",
       {"NAME", "SYNOPSIS", "EXIT STATUS", "QWKCONV_DRIVES", "C=/srv", "255", "Error saving",
        "qwkinfo(1)", "Runtime error"}},
      {"qwkinfo.1", {"NAME", "SYNOPSIS", "EXIT STATUS", "QWKCONV_DRIVES", "--json", "qwkconv(1)"}},
  };
  for (const Case& c : cases) {
    const std::string page = std::string(QWKCONV_SOURCE_DIR) + "/man/" + c.page;
    ASSERT_TRUE(FileExistsOnHost(page)) << page;
    const ProcessResult result =
        RunProgram(groff, {"-man", "-Tutf8", "-ww", "-rLL=80n", page}, {{"LC_ALL", "C.UTF-8"}});
    EXPECT_EQ(result.exitCode, 0) << c.page;
    EXPECT_EQ(result.standardError, "") << c.page;
    // Bold and underline come as overstrikes; read the text under them, with
    // every run of blanks and line breaks as one blank, as a reader takes it.
    std::string shown;
    for (char ch : result.standardOutput) {
      if (ch == '\b') {
        while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80)
          shown.pop_back();
        if (!shown.empty()) shown.pop_back();
      } else {
        shown += ch;
      }
    }
    EXPECT_LE(WidestLine(shown), 80u) << c.page;
    std::string text;
    for (char ch : shown) {
      const bool blank = ch == ' ' || ch == '\n' || ch == '\t';
      if (!blank) {
        text += ch;
      } else if (!text.empty() && text.back() != ' ') {
        text += ' ';
      }
    }
    for (const char* mention : c.mentions)
      EXPECT_NE(text.find(mention), std::string::npos) << c.page << " lacks " << mention;
  }
}

TEST(HelpTest, InstallPutsProgramsAndPagesInPlace) {
  TempDir prefix;
  const ProcessResult install =
      RunProgram(CMAKE_COMMAND, {"--install", QWKCONV_BUILD_DIR, "--prefix", prefix.Path()});
  ASSERT_EQ(install.exitCode, 0) << install.standardOutput << install.standardError;
  for (const char* installed :
       {"bin/qwkconv", "bin/qwkinfo", "share/man/man1/qwkconv.1", "share/man/man1/qwkinfo.1"})
    EXPECT_TRUE(FileExistsOnHost(prefix / installed)) << installed;
  EXPECT_FALSE(FileExistsOnHost(prefix / "bin/make_sample_board"))
      << "the sample maker is for trying the tool, not for the operator's system";
  EXPECT_EQ(ReadFileBytes(prefix / "share/man/man1/qwkinfo.1"),
            ReadFileBytes(std::string(QWKCONV_SOURCE_DIR) + "/man/qwkinfo.1"));
  const ProcessResult version = RunProgram(prefix / "bin/qwkinfo", {"--version"});
  EXPECT_EQ(version.standardOutput, "qwkinfo " QWKCONV_VERSION "\n");
}

}  // namespace
}  // namespace qwk::test

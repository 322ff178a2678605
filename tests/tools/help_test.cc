// What a newcomer reads first: --help and --version of both programs, the
// manual pages, and what cmake --install puts in place.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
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

std::string DpkgDeb() {
  return FindProgram("dpkg-deb");
}

// The architecture of the build's programs as Debian names it (amd64,
// arm64, ...): a cross build's target, else this machine's.
std::string DebianArchitecture() {
  if (!std::string_view(QWKCONV_DEBIAN_ARCH).empty()) return QWKCONV_DEBIAN_ARCH;
  const std::string dpkg = FindProgram("dpkg");
  if (dpkg.empty()) return "";
  std::string name = RunProgram(dpkg, {"--print-architecture"}).standardOutput;
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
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
      "Usage: qwkconv [-h | --help | -V | --version]",
      "2.6D or 2.6E",
      "it reads STATUS.DAT there",
      "MBOARDS.DAT (in the directory that STATUS.DAT names)",
      "QWKCONV_DRIVES",
      "Without QWKCONV_DRIVES, qwkconv finds the drive from the board itself",
      "    cd /srv/bbs && qwkconv\n",
      "one line on standard error says which drive it took and\nwhy",
      "Where nothing is found, drive C: is your directory itself.",
      "The first screen names the drive and the host files it will change",
      "stop every node of the board",
      "    cp -a /srv/bbs /srv/bbs.before-qwk\n",
      "Y/N questions take one key, without Enter",
      "The packet directory is a DOS\npath",
      "in any other locale each such character shows as '?'",
      "the next run asks every question\nagain",
      "used exactly as given",
      "    cd /srv/bbs && QWKCONV_DRIVES='C=/srv;D=/mnt/shared' qwkconv\n",
      "    0    \"Conversion completed.\"",
      "    1    you answered N",
      "    2    \"File \"STATUS.DAT\" not found.\"",
      "    50   \"Unable to initialize network.\"",
      "    64   an unknown argument, a bad drive table, a copy beside its original",
      "    105  no terminal",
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

// The version in the form of Linux tools: name and version, then the same
// copyright holder as LICENSE, then the licence.
TEST(HelpTest, VersionsNameTheReleaseTheAuthorsAndTheLicence) {
  const Bytes licenceBytes = ReadFileBytes(std::string(QWKCONV_SOURCE_DIR) + "/LICENSE");
  const std::string licence(licenceBytes.begin(), licenceBytes.end());
  ASSERT_EQ(licence.rfind("MIT License\n", 0), 0u) << licence;
  EXPECT_NE(licence.find("\nCopyright (c) 2026 the qwkconv authors\n"), std::string::npos);
  for (const std::string program : {"qwkconv", "qwkinfo", "make_sample_board"}) {
    const ProcessResult result =
        RunProgram(std::string(QWKCONV_BUILD_DIR) + "/" + program, {"--version"});
    EXPECT_EQ(result.exitCode, 0) << program;
    EXPECT_EQ(result.standardError, "") << program;
    std::istringstream text(result.standardOutput);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 3u) << result.standardOutput;
    EXPECT_EQ(lines[0], program + " " QWKCONV_VERSION);
    EXPECT_EQ(lines[1], "Copyright (C) 2026 the qwkconv authors.");
    EXPECT_EQ(lines[2].rfind("License MIT: ", 0), 0u) << lines[2];
    EXPECT_LE(WidestLine(result.standardOutput), 80u);
  }
}

// A guessed option never starts real work: it is refused before a file is
// read or made, before the drive table is looked at (the bad table here would
// otherwise be the complaint) and before the terminal is taken.
TEST(HelpTest, UnknownArgumentsAreRefusedBeforeAnythingIsRead) {
  struct Case {
    const char* name;
    std::string program;
    std::vector<std::string> args;
    const char* line;
  };
  TempDir dir;
  const Case cases[] = {
      {"qwkconv",
       QWKCONV_BINARY,
       {"--dry-run"},
       "qwkconv: unknown argument \"--dry-run\"; try 'qwkconv --help'\n"},
      {"qwkconv, any word",
       QWKCONV_BINARY,
       {"C:\\BBS"},
       "qwkconv: unknown argument \"C:\\BBS\"; try 'qwkconv --help'\n"},
      {"qwkconv, before --help",
       QWKCONV_BINARY,
       {"-x", "--help"},
       "qwkconv: unknown argument \"-x\"; try 'qwkconv --help'\n"},
      {"qwkconv, behind --help",
       QWKCONV_BINARY,
       {"--help", "--bogus"},
       "qwkconv: unknown argument \"--bogus\"; try 'qwkconv --help'\n"},
      {"qwkinfo, behind --version",
       QWKINFO_BINARY,
       {"--version", "--all"},
       "qwkinfo: unknown argument \"--all\"; try 'qwkinfo --help'\n"},
      {"qwkconv, a control byte shown, not sent",
       QWKCONV_BINARY,
       {"\x1b[2J"},
       "qwkconv: unknown argument \"\\x1B[2J\"; try 'qwkconv --help'\n"},
      {"qwkconv, a C1 control and a byte that is not UTF-8 shown, not sent",
       QWKCONV_BINARY,
       {"\xC2\x9B"
        "2J\xFF"},
       "qwkconv: unknown argument \"\\xC2\\x9B2J\\xFF\"; try 'qwkconv --help'\n"},
      {"qwkinfo",
       QWKINFO_BINARY,
       {"--check-all"},
       "qwkinfo: unknown argument \"--check-all\"; try 'qwkinfo --help'\n"},
      {"qwkinfo, after its own option",
       QWKINFO_BINARY,
       {"--json", "-v"},
       "qwkinfo: unknown argument \"-v\"; try 'qwkinfo --help'\n"},
      {"make_sample_board",
       MAKE_SAMPLE_BOARD_BINARY,
       {"--force"},
       "make_sample_board: unknown argument \"--force\"; try 'make_sample_board --help'\n"},
  };
  for (const Case& c : cases) {
    PtyOptions options;
    options.program = c.program;
    options.args = c.args;
    options.workingDirectory = dir.Path();
    options.env["QWKCONV_DRIVES"] = "not a table";
    const ProcessResult result = RunWithoutTerminal(options);
    EXPECT_EQ(result.exitCode, 64) << c.name;
    EXPECT_EQ(result.standardError, c.line) << c.name;
    EXPECT_EQ(result.standardOutput, "") << c.name;
    // Nothing made where it ran: make_sample_board once made a directory
    // named after the option.
    EXPECT_FALSE(FileExistsOnHost(dir / "--force")) << c.name;
  }
}

// qwkconv and qwkinfo are built without exceptions and bring their own
// allocation functions and throw helpers (platform/cxx_runtime.cc), so that
// no start loads the library's exception machinery. A library helper they
// lack would bring it back without a word: its terminate handler's text
// shows it. (make_sample_board uses the library's file system and string
// streams, which throw inside the library itself.)
TEST(HelpTest, ProgramsCarryNoExceptionMachinery) {
  if (!QWKCONV_OWN_CXX_RUNTIME) GTEST_SKIP() << "this build links the shared C++ run-time library";
  for (const std::string& program : {std::string(QWKCONV_BINARY), std::string(QWKINFO_BINARY)}) {
    SCOPED_TRACE(program);
    std::ifstream file(program, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("terminate called after throwing"), std::string::npos)
        << "the C++ library's exception machinery is linked in: a std::__throw_ helper or an "
           "allocation function is missing from platform/cxx_runtime.cc (nm -C "
        << program << " | grep __throw_)";
  }
}

TEST(HelpTest, ShortAndLongFormsOfHelpAndVersionAreTheSame) {
  for (const std::string& program : {std::string(QWKCONV_BINARY), std::string(QWKINFO_BINARY),
                                     std::string(MAKE_SAMPLE_BOARD_BINARY)}) {
    TempDir dir;
    for (const auto& [longForm, shortForm] :
         {std::pair{"--help", "-h"}, std::pair{"--version", "-V"}}) {
      PtyOptions options;
      options.program = program;
      options.workingDirectory = dir.Path();
      options.args = {longForm};
      const ProcessResult full = RunWithoutTerminal(options);
      options.args = {shortForm};
      const ProcessResult brief = RunWithoutTerminal(options);
      EXPECT_EQ(full.exitCode, 0) << program << " " << longForm;
      EXPECT_EQ(brief.exitCode, 0) << program << " " << shortForm;
      EXPECT_FALSE(full.standardOutput.empty()) << program << " " << longForm;
      EXPECT_EQ(brief.standardOutput, full.standardOutput) << program << " " << shortForm;
      EXPECT_EQ(full.standardError, "") << program << " " << longForm;
    }
    // Neither made a directory of its name.
    EXPECT_FALSE(FileExistsOnHost(dir / "--version")) << program;
    EXPECT_FALSE(FileExistsOnHost(dir / "-V")) << program;
  }
}

TEST(HelpTest, QwkinfoHelpTellsUsageDrivesAndExitCodes) {
  const ProcessResult result =
      RunProgram(QWKINFO_BINARY, {"--help"}, {{"QWKCONV_DRIVES", "not a table"}});
  ASSERT_EQ(result.exitCode, 0);
  const std::string& help = result.standardOutput;
  for (const char* text :
       {"Usage: qwkinfo [--check] [--json] [DIRECTORY]", "--json", "read only",
        "  --check        judge whether QWK mail can work", "with --check: ready for QWK",
        "with --check: warnings only", "    2  with --check: at least one error",
        "    qwkinfo /srv/bbs\n", "not converted yet", "    0  the report was shown",
        "    1  STATUS.DAT or MBOARDS.DAT is missing", "   64  an unknown argument",
        "    3  the report was shown, but", "missing or cannot be read is such an error",
        "a copy beside its original"})
    EXPECT_NE(help.find(text), std::string::npos) << text;
  EXPECT_LE(WidestLine(help), 80u) << help;
}

// A manual page as the formatter lays it out for a terminal of `width`
// columns: the text under the overstrikes of bold and underline, line by
// line, and what the formatter complained of.
struct RenderedPage {
  std::vector<std::string> lines;
  std::string complaints;
};

RenderedPage RenderPage(const std::string& groff, const char* page, int width) {
  const std::string path = std::string(QWKCONV_SOURCE_DIR) + "/man/" + page;
  const ProcessResult result =
      RunProgram(groff, {"-man", "-Tutf8", "-ww", "-rLL=" + std::to_string(width) + "n", path},
                 {{"LC_ALL", "C.UTF-8"}});
  RenderedPage rendered;
  rendered.complaints = result.standardError;
  if (result.exitCode != 0) rendered.complaints += "exit " + std::to_string(result.exitCode);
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
  std::istringstream lines(shown);
  std::string line;
  while (std::getline(lines, line)) rendered.lines.push_back(line);
  return rendered;
}

std::string Trimmed(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : line.substr(first);
}

// The pages render without a complaint from the formatter, hold the sections
// a reader of manual pages looks for, keep every name whole at any width, and
// show their examples as lines that can be copied into a shell.
TEST(HelpTest, ManualPagesRenderCleanly) {
  const std::string groff = FindProgram("groff");
  if (groff.empty()) GTEST_SKIP() << "groff is not installed (test.sh installs groff-base)";
  struct Case {
    const char* page;
    std::vector<const char*> mentions;
    std::vector<const char*> exampleLines;
  };
  const Case cases[] = {
      {"qwkconv.1",
       {"QWKCONV_DRIVES", "255", "qwkinfo(1)", "\"Conversion completed.\"",
        "\"File \"STATUS.DAT\" not found.\"", "\"Unable to initialize network.\"",
        "\"Error saving STATUS.DAT\"", "\"Runtime error nnn at ssss:oooo.\"",
        "\"Please enter a number from 0 to 65535.\"",
        "\"Directory \"directory\" is longer than 40 characters.\"", "63 characters",
        "runtime error 101", "the qwkconv authors", "NO_COLOR", "TERM Unset, empty or dumb",
        "gives C=/srv", "gives C=~/dos", "\"The packet ID may not be empty.\"", "--dry-run"},
       {"qwkinfo >before.txt", "qwkconv", "qwkinfo | diff before.txt -",
        "QWKCONV_DRIVES='C=/srv' qwkconv", "QWKCONV_DRIVES='C=/srv;D=/mnt/shared' qwkconv"}},
      {"qwkinfo.1",
       {"QWKCONV_DRIVES", "--json", "qwkconv(1)", "the qwkconv authors", "--check", "ready for QWK",
        "not converted yet", "CHECKS", "qwkPacketDirHost", "from anywhere"},
       {"qwkinfo /srv/bbs", "qwkinfo --json /srv/bbs |", "jq -r '.boards.records[].qwkName'",
        "cd /srv && QWKCONV_DRIVES='C=/srv' qwkinfo 'C:\\BBS'",
        "QWKCONV_DRIVES='C=/srv' qwkinfo --check 'C:\\BBS'"}},
  };
  const char* sections[] = {"NAME",  "SYNOPSIS",    "DESCRIPTION", "OPTIONS",  "ENVIRONMENT",
                            "FILES", "EXIT STATUS", "EXAMPLES",    "SEE ALSO", "AUTHORS"};
  for (const Case& c : cases) {
    // Hyphenation and breaks after a hyphen depend on the width: try a few.
    for (int width : {80, 72, 64}) {
      const RenderedPage rendered = RenderPage(groff, c.page, width);
      ASSERT_EQ(rendered.complaints, "") << c.page << " at " << width;
      ASSERT_FALSE(rendered.lines.empty()) << c.page;
      for (const std::string& line : rendered.lines) {
        if (width == 80) {
          EXPECT_LE(WidestLine(line), 80u) << c.page << ": " << line;
        }
        // U+2010, the hyphen the formatter breaks a word at.
        const bool brokenAtHyphen =
            line.ends_with("-") && line.size() > 1 && line[line.size() - 2] != ' ';
        EXPECT_FALSE(line.ends_with("\u2010") || brokenAtHyphen)
            << c.page << " at " << width << " breaks a word: " << line;
      }
    }
    const RenderedPage rendered = RenderPage(groff, c.page, 80);

    // The sections, each a heading of its own, in the order of manual pages.
    std::size_t at = 0;
    for (const char* section : sections) {
      const auto found = std::find(rendered.lines.begin() + static_cast<std::ptrdiff_t>(at),
                                   rendered.lines.end(), section);
      ASSERT_TRUE(found != rendered.lines.end())
          << c.page << " lacks " << section << " after line " << at;
      at = static_cast<std::size_t>(found - rendered.lines.begin());
    }

    // Every example is a line of its own, in plain ASCII quotes and dashes.
    const auto examples = std::find(rendered.lines.begin(), rendered.lines.end(), "EXAMPLES");
    for (const char* example : c.exampleLines)
      EXPECT_TRUE(std::find_if(examples, rendered.lines.end(),
                               [&](const std::string& line) { return Trimmed(line) == example; }) !=
                  rendered.lines.end())
          << c.page << " has no example line " << example;

    // What the page says, read with every run of blanks and line breaks as
    // one blank, as a reader takes it.
    std::string text;
    for (const std::string& line : rendered.lines) {
      for (char ch : line + "\n") {
        const bool blank = ch == ' ' || ch == '\n' || ch == '\t';
        if (!blank) {
          text += ch;
        } else if (!text.empty() && text.back() != ' ') {
          text += ' ';
        }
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
  EXPECT_EQ(version.standardOutput.rfind("qwkinfo " QWKCONV_VERSION "\n", 0), 0u)
      << version.standardOutput;
}

// cpack -G DEB in this build tree, into `out`, with the maintainer given
// (none when empty) whatever the build was configured with.
ProcessResult MakeDebianPackage(const TempDir& out, const std::string& maintainer) {
  return RunProgram(CPACK_COMMAND,
                    {"-G", "DEB", "--config", std::string(QWKCONV_BUILD_DIR) + "/CPackConfig.cmake",
                     "-B", out.Path(), "-D", "CPACK_DEBIAN_PACKAGE_MAINTAINER=" + maintainer});
}

bool CanMakeDebianPackages() {
  return !FindProgram("dpkg-deb").empty() && !FindProgram("dpkg-shlibdeps").empty() &&
         !FindProgram("file").empty() && !FindProgram("gzip").empty();
}

// The Debian package made by cpack in this build tree: both programs, both
// pages compressed, README, the changelog and the machine-readable
// copyright file, and the libraries the programs need.
TEST(HelpTest, DebianPackageHoldsProgramsPagesAndDocuments) {
  if (!CanMakeDebianPackages())
    GTEST_SKIP() << "dpkg-deb, dpkg-shlibdeps, file or gzip is missing (test.sh installs them)";
  TempDir out;
  const std::string maintainer = "Pat Packager <pat@example.org>";
  const ProcessResult made = MakeDebianPackage(out, maintainer);
  ASSERT_EQ(made.exitCode, 0) << made.standardOutput << made.standardError;
  const std::string deb = out / "qwkconv_" QWKCONV_VERSION "_" + DebianArchitecture() + ".deb";
  ASSERT_TRUE(FileExistsOnHost(deb)) << made.standardOutput;

  const ProcessResult listing = RunProgram(DpkgDeb(), {"-c", deb});
  ASSERT_EQ(listing.exitCode, 0) << listing.standardError;
  std::vector<std::string> files;
  std::istringstream lines(listing.standardOutput);
  for (std::string line; std::getline(lines, line);) {
    // "-rwxr-xr-x root/root 152904 2026-12-23 18:36 ./usr/bin/qwkconv"
    const std::size_t name = line.find(" ./");
    if (name != std::string::npos && line[0] == '-') files.push_back(line.substr(name + 3));
  }
  std::sort(files.begin(), files.end());
  const std::vector<std::string> expected = {
      "usr/bin/qwkconv",
      "usr/bin/qwkinfo",
      "usr/share/doc/qwkconv/README.md",
      "usr/share/doc/qwkconv/changelog.gz",
      "usr/share/doc/qwkconv/copyright",
      "usr/share/man/man1/qwkconv.1.gz",
      "usr/share/man/man1/qwkinfo.1.gz",
  };
  EXPECT_EQ(files, expected) << listing.standardOutput;

  const auto field = [&](const char* name) {
    const ProcessResult result = RunProgram(DpkgDeb(), {"-f", deb, name});
    EXPECT_EQ(result.exitCode, 0) << name << ": " << result.standardError;
    std::string value = result.standardOutput;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  };
  EXPECT_EQ(field("Package"), "qwkconv");
  EXPECT_EQ(field("Version"), QWKCONV_VERSION);
  EXPECT_EQ(field("Architecture"), DebianArchitecture());
  EXPECT_EQ(field("Section"), "utils");
  EXPECT_EQ(field("Priority"), "optional");
  EXPECT_EQ(field("Maintainer"), maintainer);
  // Worked out from the binaries: at least the C library, with a version.
  const std::string depends = field("Depends");
  EXPECT_TRUE(depends.starts_with("libc6 (>= ") ||
              depends.find(", libc6 (>= ") != std::string::npos)
      << depends;
  EXPECT_NE(field("Description").find("QWK"), std::string::npos);

  // What is inside: the pages as they are written, the changelog of this
  // version signed by the maintainer, the licence as Debian reads it.
  TempDir tree;
  const ProcessResult unpacked = RunProgram(DpkgDeb(), {"-x", deb, tree.Path()});
  ASSERT_EQ(unpacked.exitCode, 0) << unpacked.standardError;
  const std::string doc = tree / "usr/share/doc/qwkconv";
  const auto gunzip = [&](const std::string& path) {
    const ProcessResult result = RunProgram(FindProgram("gzip"), {"-dc", path});
    EXPECT_EQ(result.exitCode, 0) << path << ": " << result.standardError;
    return result.standardOutput;
  };
  EXPECT_EQ(gunzip(tree / "usr/share/man/man1/qwkconv.1.gz"),
            ReadFileText(std::string(QWKCONV_SOURCE_DIR) + "/man/qwkconv.1"));
  const std::string changelog = gunzip(doc + "/changelog.gz");
  EXPECT_TRUE(changelog.starts_with("qwkconv (" QWKCONV_VERSION ") ")) << changelog;
  EXPECT_NE(changelog.find("\n -- " + maintainer + "  "), std::string::npos) << changelog;
  const std::string copyright = ReadFileText(doc + "/copyright");
  EXPECT_TRUE(copyright.starts_with(
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
      << copyright;
  EXPECT_NE(copyright.find("\nCopyright: 2026 the qwkconv authors\nLicense: Expat\n Permission "
                           "is hereby granted"),
            std::string::npos)
      << copyright;
  EXPECT_NE(copyright.find("\n .\n THE SOFTWARE IS PROVIDED \"AS IS\""), std::string::npos)
      << copyright;
}

// Debian's own checker finds nothing to say: no error, no warning, not even
// a note.
TEST(HelpTest, DebianPackagePassesLintian) {
  const std::string lintian = FindProgram("lintian");
  if (!CanMakeDebianPackages() || lintian.empty())
    GTEST_SKIP() << "lintian, dpkg-deb, dpkg-shlibdeps, file or gzip is missing (test.sh installs "
                    "them)";
  TempDir out;
  const ProcessResult made = MakeDebianPackage(out, "Pat Packager <pat@example.org>");
  ASSERT_EQ(made.exitCode, 0) << made.standardOutput << made.standardError;
  const ProcessResult checked = RunProgram(
      lintian, {"--info", out / "qwkconv_" QWKCONV_VERSION "_" + DebianArchitecture() + ".deb"});
  EXPECT_EQ(checked.exitCode, 0) << checked.standardOutput << checked.standardError;
  EXPECT_EQ(checked.standardOutput, "");
}

// No maintainer is made up: without one, cpack names the build option that
// gives it and makes nothing.
TEST(HelpTest, DebianPackageWithoutAMaintainerIsRefused) {
  if (!CanMakeDebianPackages())
    GTEST_SKIP() << "dpkg-deb, dpkg-shlibdeps, file or gzip is missing (test.sh installs them)";
  TempDir out;
  const ProcessResult made = MakeDebianPackage(out, "");
  EXPECT_NE(made.exitCode, 0);
  EXPECT_NE(made.standardError.find(
                "  no maintainer: configure with -DQWKCONV_MAINTAINER=\"Name <address>\"\n"),
            std::string::npos)
      << made.standardError;
  EXPECT_FALSE(
      FileExistsOnHost(out / "qwkconv_" QWKCONV_VERSION "_" + DebianArchitecture() + ".deb"));
}

// Text that could not be written is not shown: a full disk under --help or
// --version gives one line on standard error and 74, for every program.
TEST(HelpTest, HelpAndVersionThatCannotBeWrittenEndWith74) {
  struct Case {
    const char* program;
    const char* name;
    const char* arg;
  };
  const Case kCases[] = {
      {QWKCONV_BINARY, "qwkconv", "--help"},
      {QWKCONV_BINARY, "qwkconv", "--version"},
      {QWKINFO_BINARY, "qwkinfo", "--help"},
      {QWKINFO_BINARY, "qwkinfo", "--version"},
      {MAKE_SAMPLE_BOARD_BINARY, "make_sample_board", "--help"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.arg);
    const ProcessResult result =
        RunProgram("/bin/sh", ShellExec("", c.program, {c.arg}, ">/dev/full"));
    EXPECT_EQ(result.exitCode, 74);
    EXPECT_EQ(result.standardError,
              std::string(c.name) + ": write error: No space left on device\n");
  }
}

}  // namespace
}  // namespace qwk::test

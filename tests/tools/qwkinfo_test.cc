// qwkinfo on the sample board, before and after a conversion that the real
// qwkconv makes in a pseudo-terminal; its refusals; and what it opens.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "tests/tools/tools_fixture.h"
#include "tools/sample_board.h"

namespace qwk::test {
namespace {

using nlohmann::json;

// The host directory that drive C: of the site stands for.
std::string HostRoot(const BoardSite& site) {
  // canonical throws when the directory is missing, so the site must exist on disk before this is
  // called. It also resolves symbolic links, and the expected reports are built on that resolved
  // form.
  return std::filesystem::canonical(site.Root()).string();
}

// The report's head: the drive table, and STATUS.DAT beside the host file.
std::string Head(const BoardSite& site) {
  // The source named in brackets depends on how the run got its table: QWKCONV_DRIVES here, "found
  // from STATUS.DAT" in the tests below that leave the variable unset.
  return "Drives          C: " + HostRoot(site) +
         " (QWKCONV_DRIVES)\n"
         "STATUS.DAT      C:\\BBS\\STATUS.DAT (" +
         HostRoot(site) + "/BBS/STATUS.DAT)\n";
}

// Before and After share this line because converting the sample neither moves the file nor
// changes its number of records. The count is fixed at 12, so tests that write other boards spell
// the line out themselves.
std::string BoardsLine(const BoardSite& site) {
  return "MBOARDS.DAT     C:\\BBS\\MBOARDS.DAT (" + HostRoot(site) +
         "/BBS/MBOARDS.DAT), 12 boards\n";
}

// The full text report is compared for equality, so column widths and line ends count: a label
// with no value, such as "City, state", must carry no trailing blanks, while an empty QWK name is
// padded up to the title column.
std::string Before(const BoardSite& site) {
  return Head(site) +
         "Version tag     2.6E (not converted yet)\n"
         "City, state\n"
         "QWK packet ID\n"
         "QWK packet dir\n"
         "QWK max total   0\n"
         "QWK max/section 0\n"
         "Network type    NONET\n"
         "Multi-node      off\n"
         "Node number     1\n"
         "\n" +
         BoardsLine(site) +
         "Record   Conf  QWK name    Title\n"
         "     0      0              General Discussion\n"
         "     1      0              ══ Sysop's Corner ══\n"
         "     2      0              Programming Languages\n"
         "     3      0              Café Français\n"
         "     4      0              Amiga & Atari ST\n"
         "     5      0              München & Zürich\n"
         "     6      0              Español\n"
         "     7      0              ── Buy & Sell ──\n"
         "     8      0              ╔═╗ Files & Uploads ╚═╝\n"
         "     9      0              Ham Radio │ Packet\n"
         "    10      0              Smörgåsbord\n"
         "    11      0              Local Events\n";
}

std::string After(const BoardSite& site) {
  return Head(site) +
         "Version tag     2.6F\n"
         "City, state     Millbrook, VT\n"
         "QWK packet ID   MILLBRK\n"
         "QWK packet dir  C:\\BBS\\QWK\\ (" +
         HostRoot(site) +
         "/BBS/QWK)\n"
         "QWK max total   500\n"
         "QWK max/section 2000\n"
         "Network type    NONET\n"
         "Multi-node      off\n"
         "Node number     1\n"
         "\n" +
         BoardsLine(site) +
         "Record   Conf  QWK name    Title\n"
         "     0      0  GENERAL     General Discussion\n"
         "     1      1  SYSOP       ══ Sysop's Corner ══\n"
         "     2      2  PROGRAMMIN  Programming Languages\n"
         "     3      3  CAFE        Café Français\n"
         "     4      4  RETRO COMP  Amiga & Atari ST\n"
         "     5      5  ALPS        München & Zürich\n"
         "     6      6  ESPANOL     Español\n"
         "     7      7  FOR SALE    ── Buy & Sell ──\n"
         "     8      8  FILES & UP  ╔═╗ Files & Uploads ╚═╝\n"
         "     9      9  HAMRADIO    Ham Radio │ Packet\n"
         "    10     10  KITCHEN TA  Smörgåsbord\n"
         "    11     11  QWK011      Local Events\n";
}

// With exceptions off, bad JSON comes back as a discarded value and the failure recorded here is
// not fatal. The caller still receives that value, so it has to check is_object or contains before
// it indexes into the result.
json ParsedJson(const ProcessResult& result) {
  json parsed = json::parse(result.standardOutput, nullptr, /*allow_exceptions=*/false);
  EXPECT_FALSE(parsed.is_discarded()) << "not JSON:\n" << result.standardOutput;
  return parsed;
}

// The record number is not stored, because a row's index in its vector stands for it. The pointers
// own nothing and must point to text that outlives the row, as string literals do.
struct BoardRow {
  int conference;
  const char* qwkName;
  const char* title;
};

// The fallback handed to each value() call differs from what is expected there, so a missing key
// fails just as a wrong value does: "?" where an empty string may be right, -1 where 0 may be,
// true where false is wanted. The ASSERT lines leave only this function; the calling test carries
// on after them.
void ExpectJson(const json& report, const char* version, const char* cityState,
                const char* packetId, const char* packetDir, int maxTotal, int maxPerSection,
                const std::vector<BoardRow>& rows) {
  // A discarded parse result stops here. Going on would make value() throw on something that is
  // not an object.
  ASSERT_TRUE(report.is_object());
  // Indexing a const json with a key it lacks is undefined, so both keys are confirmed before the
  // references below are taken.
  ASSERT_TRUE(report.contains("status") && report.contains("boards")) << report.dump(2);
  const json& status = report["status"];
  EXPECT_EQ(status.value("file", ""), "C:\\BBS\\STATUS.DAT");
  EXPECT_EQ(status.value("versionTag", ""), version);
  EXPECT_EQ(status.value("cityState", "?"), cityState);
  EXPECT_EQ(status.value("qwkPacketId", "?"), packetId);
  EXPECT_EQ(status.value("qwkPacketDir", "?"), packetDir);
  EXPECT_EQ(status.value("qwkMaxTotal", -1), maxTotal);
  EXPECT_EQ(status.value("qwkMaxPerSection", -1), maxPerSection);
  EXPECT_EQ(status.value("networkType", ""), "NONET");
  EXPECT_EQ(status.value("multiNode", true), false);
  EXPECT_EQ(status.value("nodeNumber", -1), 1);
  const json& boards = report["boards"];
  EXPECT_EQ(boards.value("file", ""), "C:\\BBS\\MBOARDS.DAT");
  // The reported count is checked apart from the length of the records array further down, so the
  // two cannot disagree unnoticed.
  EXPECT_EQ(boards.value("count", -1), static_cast<int>(rows.size()));
  EXPECT_EQ(boards.value("trailingBytes", -1), 0);
  ASSERT_TRUE(boards.contains("records") && boards["records"].is_array());
  const json& records = boards["records"];
  // This has to be fatal: the loop indexes records by the positions in rows, and a shorter array
  // would be read past its end.
  ASSERT_EQ(records.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(records[i].value("record", -1), static_cast<int>(i));
    EXPECT_EQ(records[i].value("conference", -1), rows[i].conference) << i;
    EXPECT_EQ(records[i].value("qwkName", "?"), rows[i].qwkName) << i;
    EXPECT_EQ(records[i].value("title", "?"), rows[i].title) << i;
  }
}

// Rows stand in record order, with the conference 0 and the empty name that the sample has before
// conversion. The first test also copies this list and fills in the converted numbers and names.
const std::vector<BoardRow> kTitles = {
    {0, "", "General Discussion"},
    {0, "", "══ Sysop's Corner ══"},
    {0, "", "Programming Languages"},
    {0, "", "Café Français"},
    {0, "", "Amiga & Atari ST"},
    {0, "", "München & Zürich"},
    {0, "", "Español"},
    {0, "", "── Buy & Sell ──"},
    {0, "", "╔═╗ Files & Uploads ╚═╝"},
    {0, "", "Ham Radio │ Packet"},
    {0, "", "Smörgåsbord"},
    {0, "", "Local Events"},
};

// Runs the viewer in both forms on the untouched sample, converts the same site, then runs both
// forms again. The order matters, because the conversion rewrites the files that the first half
// describes.
TEST(QwkinfoTest, ShowsTheSampleBeforeAndAfterAConversion) {
  BoardSite site;
  WriteSample(site);
  // Taken before the first run, so that the comparison after both runs covers the text form and
  // the JSON form together.
  const Bytes statusBefore = site.Status();
  const Bytes boardsBefore = site.Boards();

  const ProcessResult before = RunQwkinfo(site);
  EXPECT_EQ(before.exitCode, 0) << before.standardError;
  EXPECT_EQ(before.standardOutput, Before(site));
  EXPECT_EQ(before.standardError, "");
  const ProcessResult beforeJson = RunQwkinfo(site, {"--json"});
  EXPECT_EQ(beforeJson.exitCode, 0);
  ExpectJson(ParsedJson(beforeJson), "2.6E", "", "", "", 0, 0, kTitles);
  // Looking changed nothing.
  EXPECT_EQ(site.Status(), statusBefore);
  EXPECT_EQ(site.Boards(), boardsBefore);

  // Two board names typed, the rest taken as offered.
  ASSERT_NO_FATAL_FAILURE(ConvertSample(
      site, "500", {"", "sysop", "", "", "retro computing", "", "", "", "", "", "", ""}));

  // This run reads the files the conversion has just left behind, so it checks that the two
  // programs agree on where each field lies.
  const ProcessResult after = RunQwkinfo(site);
  EXPECT_EQ(after.exitCode, 0) << after.standardError;
  EXPECT_EQ(after.standardOutput, After(site));
  const ProcessResult afterJson = RunQwkinfo(site, {"--json"});
  EXPECT_EQ(afterJson.exitCode, 0);
  // The two typed answers sit at positions 1 and 4: "sysop" is expected as SYSOP, and "retro
  // computing" as RETRO COMP, in upper case and cut after ten characters. The other ten are the
  // names the conversion offered.
  const char* names[12] = {"GENERAL", "SYSOP",    "PROGRAMMIN", "CAFE",     "RETRO COMP", "ALPS",
                           "ESPANOL", "FOR SALE", "FILES & UP", "HAMRADIO", "KITCHEN TA", "QWK011"};
  // Works on a copy, so kTitles keeps its unconverted state. The titles carry over unchanged.
  std::vector<BoardRow> converted = kTitles;
  for (std::size_t i = 0; i < converted.size(); ++i) {
    // After the conversion each board's conference number equals its record number, where all of
    // them were 0 before.
    converted[i].conference = static_cast<int>(i);
    converted[i].qwkName = names[i];
  }
  // The total of 500 is the answer passed to ConvertSample above.
  ExpectJson(ParsedJson(afterJson), "2.6F", "Millbrook, VT", "MILLBRK", "C:\\BBS\\QWK\\", 500, 2000,
             converted);
}

// Puts quotes, backslashes, control bytes and code-page-437 letters into the records, then checks
// two things: the raw output holds no control byte that a terminal would act on, and the parsed
// JSON still gives back what was stored.
TEST(QwkinfoTest, JsonEscapesWhatTheRecordsHold) {
  BoardSite site;
  Bytes status = MakeStatus("2.6F");
  // The quote and the backslash would end or bend a JSON string if copied as they are. \x01, \x1b
  // and the tab are control characters, which JSON forbids unescaped inside a string.
  PutText(status, at::kCityState, "Quote \" back\\slash \x01\x1b[31m tab\t");
  site.WriteStatus(status);
  // Bytes 82 and E9 are é and Θ in code page 437. Read as Latin-1, E9 would be é instead, so the
  // expected "étΘ" tells the two readings apart.
  site.WriteBoards({MakeBoard("\x1b]0;title\x07 \x82t\xE9", "", 3, "A\"B")});
  const ProcessResult result = RunQwkinfo(site, {"--json"});
  ASSERT_EQ(result.exitCode, 0) << result.standardError;
  // Control bytes never reach the output raw, in JSON or in the text.
  EXPECT_EQ(result.standardOutput.find('\x1b'), std::string::npos);
  // The search runs over the output before it is parsed, because parsing turns the escapes back
  // into the bytes they stand for.
  EXPECT_EQ(result.standardOutput.find('\x07'), std::string::npos);
  const json report = ParsedJson(result);
  ASSERT_TRUE(report.contains("status"));
  // Escaping loses nothing: once parsed, the city holds the same control characters that were
  // written to the record.
  EXPECT_EQ(report["status"].value("cityState", ""), "Quote \" back\\slash \x01\x1b[31m tab\t");
  const json& board = report["boards"]["records"][0];
  // The control bytes come back as themselves, while the two high bytes come back as the UTF-8
  // letters of code page 437.
  EXPECT_EQ(board.value("title", ""), "\x1b]0;title\x07 étΘ");
  EXPECT_EQ(board.value("qwkName", ""), "A\"B");
  EXPECT_EQ(board.value("conference", -1), 3);

  const ProcessResult text = RunQwkinfo(site);
  ASSERT_EQ(text.exitCode, 0);
  EXPECT_EQ(text.standardOutput.find('\x1b'), std::string::npos);
  EXPECT_EQ(text.standardOutput.find('\x07'), std::string::npos);
  // The text form shows a control byte as its code-page-437 glyph, ESC as ← and BEL as •, so it
  // stays visible without acting on the terminal. The three-character name is padded with nine
  // blanks to the twelve columns before the title.
  EXPECT_NE(text.standardOutput.find("     0      3  A\"B         ←]0;title• étΘ\n"),
            std::string::npos)
      << text.standardOutput;
}

// Each case spoils one file and leaves the other valid, so the message can come only from the file
// that the case names. Both output forms must refuse alike.
TEST(QwkinfoTest, RefusesAMissingOrShortFile) {
  struct Case {
    const char* name;
    bool writeStatus;
    // Used only when writeStatus is true. Zero gives a file that exists but is empty, which is
    // reported by its size and not as "not found".
    std::size_t statusSize;
    bool writeBoards;
    const char* message;  // expected in the one line on standard error
  };
  // The sizes in the messages follow from kStatusSize, 6253 bytes: one byte less gives the 6252 of
  // the third case. For a missing board file the message adds where STATUS.DAT places it, since
  // that field decides where the program looked.
  const Case cases[] = {
      {"missing STATUS.DAT", false, 0, true, "C:\\BBS\\STATUS.DAT: not found"},
      {"empty STATUS.DAT", true, 0, true, "0 bytes, shorter than one system record (6253 bytes)"},
      {"STATUS.DAT one byte short", true, kStatusSize - 1, true,
       "6252 bytes, shorter than one system record"},
      {"missing MBOARDS.DAT", true, kStatusSize, false,
       "C:\\BBS\\MBOARDS.DAT: not found (DOS error 2) (STATUS.DAT places MBOARDS.DAT in "
       "\"C:\\BBS\\\")"},
  };
  for (const Case& c : cases) {
    BoardSite site;
    if (c.writeStatus) {
      Bytes status = MakeStatus("2.6F");
      // Cutting a valid record from its end leaves the remaining bytes correct, so length is the
      // only thing wrong with it.
      status.resize(c.statusSize);
      site.WriteStatus(status);
    }
    if (c.writeBoards) site.WriteBoards({MakeBoard("General", "", 0, "")});
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"--json"}}) {
      // With --json a refusal must also leave standard output empty, so that a reader of the JSON
      // never gets half a document.
      const ProcessResult result = RunQwkinfo(site, args);
      EXPECT_EQ(result.exitCode, 1) << c.name;
      EXPECT_EQ(result.standardOutput, "") << c.name;
      // rfind with position 0 can match only at the start, which makes this a test for the prefix.
      EXPECT_EQ(result.standardError.rfind("qwkinfo: ", 0), 0u) << c.name;
      EXPECT_NE(result.standardError.find(c.message), std::string::npos)
          << c.name << ": " << result.standardError;
      // One newline in all means the message is a single finished line.
      EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1)
          << c.name;
    }
  }
}

// A report that did not reach its reader is a failure, whatever form it has:
// a full disk and a closed descriptor give one line and 74, never a silent 0.
TEST(QwkinfoTest, AReportThatCannotBeWrittenEndsWith74) {
  BoardSite site;
  WriteSample(site);
  struct Case {
    const char* name;
    const char* redirection;
    const char* reason;
  };
  // /dev/full can be opened, but writes to it fail for lack of space. ">&-" starts the program
  // with no standard output at all, so the failure has another cause and another reason text.
  const Case outputs[] = {
      {"a full disk", ">/dev/full", "No space left on device"},
      {"a closed descriptor", ">&-", "Bad file descriptor"},
  };
  // The plain report, the check, and the JSON form of each, so that every one of these ways of
  // writing has to notice the failure.
  const std::vector<std::string> forms[] = {{}, {"--json"}, {"--check"}, {"--check", "--json"}};
  for (const Case& c : outputs) {
    for (const std::vector<std::string>& args : forms) {
      std::string shown = c.name;
      for (const std::string& arg : args) shown += " " + arg;
      SCOPED_TRACE(shown);
      PtyOptions options = QwkinfoOptions(site);
      // The redirections are shell syntax, so a shell has to set up standard output before qwkinfo
      // starts. The site's environment and working directory from QwkinfoOptions stay in force.
      options.program = "/bin/sh";
      options.args = ShellExec("", QWKINFO_BINARY, args, c.redirection);
      const ProcessResult result = RunWithoutTerminal(options);
      EXPECT_EQ(result.exitCode, 74);
      EXPECT_EQ(result.standardError, std::string("qwkinfo: write error: ") + c.reason + "\n");
    }
  }
}

// An empty name, as from a variable that was never set, is refused rather
// than taken for the current directory.
TEST(QwkinfoTest, AnEmptyDirectoryNameIsRefused) {
  BoardSite site;
  WriteSample(site);
  // This passes one argument that is empty, which differs from passing none: without a directory
  // argument the program takes the current directory.
  const ProcessResult result = RunQwkinfo(site, {""});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError, "qwkinfo: the directory name is empty\n");
}

// Host names may hold bytes a terminal acts on: a C1 control (U+009B opens a
// control sequence as ESC [ does), C0 ones and bytes that are not UTF-8.
// Every place a host path is shown escapes them the same way, in the report,
// its JSON and the lines on standard error.
TEST(QwkinfoTest, HostPathsShowControlsAndStrayBytesEscaped) {
  // Builds a sample board below a directory with a hostile name and looks at each place the name
  // can surface: the text report, the JSON, the drive notice, the error for a missing directory,
  // and an error from qwkconv.
  TempDir dir;
  // The literal is split after \x9B because a hex escape takes in every hex digit that follows,
  // and \x9B2 would be read as one value. C2 9B is valid UTF-8 for U+009B, 1B is ESC, and FF
  // cannot occur in UTF-8.
  const std::string hostile =
      "\xC2\x9B"
      "2J\x1B\xFF";
  // Each offending byte is shown by itself, so the two bytes of U+009B become \xC2\x9B, while the
  // printable "2J" between the escapes stays as it is.
  const std::string shownHostile = "\\xC2\\x9B2J\\x1B\\xFF";
  const std::string root = dir / hostile;
  ASSERT_TRUE(MakeHostDirectory(root));
  std::string error;
  ASSERT_TRUE(WriteSampleBoard(root + "/BBS", error)) << error;
  // Only the parent is resolved on disk. The hostile part is appended in its escaped form, because
  // this string is compared with output and never opened.
  const std::string shownRoot =
      std::filesystem::canonical(dir.Path()).string() + "/" + shownHostile;
  // Looks for single bytes, so it would also match a 9B that ends an ordinary UTF-8 letter. The
  // sample's titles have none; the nearest are ╚, which ends in 9A, and ╝, which ends in 9D.
  const auto raw = [](const std::string& text) {
    return text.find('\x1B') != std::string::npos || text.find('\x9B') != std::string::npos ||
           text.find('\xFF') != std::string::npos;
  };

  // No QWKCONV_DRIVES is set in these options, so the drive has to be worked out from STATUS.DAT.
  // That brings out the notice on standard error, one more place where the path is shown.
  PtyOptions options;
  options.program = QWKINFO_BINARY;
  options.workingDirectory = root + "/BBS";
  const ProcessResult text = RunWithoutTerminal(options);
  EXPECT_EQ(text.exitCode, 0) << text.standardError;
  EXPECT_NE(
      text.standardOutput.find("Drives          C: " + shownRoot + " (found from STATUS.DAT)"),
      std::string::npos)
      << text.standardOutput;
  EXPECT_NE(text.standardOutput.find("(" + shownRoot + "/BBS/STATUS.DAT)"), std::string::npos);
  EXPECT_NE(text.standardOutput.find("(" + shownRoot + "/BBS/MBOARDS.DAT)"), std::string::npos);
  // The notice does not change the exit code, which stays 0.
  EXPECT_EQ(text.standardError, "qwkinfo: drive C: is " + shownRoot +
                                    " (STATUS.DAT places the boards in C:\\BBS\\); set "
                                    "QWKCONV_DRIVES to choose\n");
  EXPECT_FALSE(raw(text.standardOutput));

  options.args = {"--json"};
  const ProcessResult asJson = RunWithoutTerminal(options);
  ASSERT_EQ(asJson.exitCode, 0);
  EXPECT_FALSE(raw(asJson.standardOutput));
  const json report = json::parse(asJson.standardOutput);
  // The parsed value contains real backslashes: the path is first put in its shown form and then
  // quoted for JSON. Parsing therefore gives the escaped name and not the bytes of the host's
  // name.
  EXPECT_EQ(report["drives"]["table"]["C"], shownRoot);
  EXPECT_EQ(report["status"]["hostFile"], shownRoot + "/BBS/STATUS.DAT");
  EXPECT_EQ(report["boards"]["hostFile"], shownRoot + "/BBS/MBOARDS.DAT");

  // This directory does not exist, so the message repeats the path as it was given, with only the
  // hostile bytes escaped.
  options.args = {dir / ("missing" + hostile)};
  const ProcessResult missing = RunWithoutTerminal(options);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.standardError,
            "qwkinfo: no such directory: " + (dir / ("missing" + shownHostile)) + "\n");

  // Below the hostile name, qwkconv cannot name its working directory.
  ASSERT_TRUE(MakeHostDirectory(dir / "C"));
  ASSERT_TRUE(MakeHostDirectory(dir / ("C/" + hostile)));
  PtyOptions conversion;
  conversion.program = QWKCONV_BINARY;
  conversion.workingDirectory = dir / ("C/" + hostile);
  // Drive C: is the directory above the hostile one, so the working directory lies on the drive
  // and its name has to be put in DOS form, which these bytes do not allow.
  conversion.env["QWKCONV_DRIVES"] = "C=" + (dir / "C");
  const ProcessResult refused = RunWithoutTerminal(conversion);
  EXPECT_EQ(refused.exitCode, 64);
  EXPECT_FALSE(raw(refused.standardError));
  EXPECT_NE(refused.standardError.find("\"" + shownHostile + "\" has no code-page-437 form"),
            std::string::npos)
      << refused.standardError;
}

// Stray bytes at the end do not stop the report. The whole records are still listed, and the exit
// code of 3 sets this outcome apart from both success and the refusals that exit with 1.
TEST(QwkinfoTest, PartialBoardRecordIsShownAndFlagged) {
  BoardSite site;
  site.WriteStatus(MakeStatus("2.6F"));
  // Two whole records, followed by three bytes that are too few for another one.
  site.WriteBoards({MakeBoard("General", "", 0, "GEN"), MakeBoard("Files", "", 1, "FILES")},
                   Bytes{1, 2, 3});
  const ProcessResult text = RunQwkinfo(site);
  EXPECT_EQ(text.exitCode, 3);
  EXPECT_NE(text.standardOutput.find("/BBS/MBOARDS.DAT), 2 boards\n"), std::string::npos);
  EXPECT_NE(text.standardOutput.find("     1      1  FILES       Files\n"
                                     "3 bytes after the last whole record make no board"),
            std::string::npos)
      << text.standardOutput;
  // The warning is repeated on standard error, so it is still seen when standard output is
  // redirected.
  EXPECT_NE(text.standardError.find("ends in 3 bytes that make no whole board record"),
            std::string::npos)
      << text.standardError;
  const ProcessResult jsonResult = RunQwkinfo(site, {"--json"});
  EXPECT_EQ(jsonResult.exitCode, 3);
  const json report = ParsedJson(jsonResult);
  ASSERT_TRUE(report.contains("boards"));
  // The JSON gives the remainder as a number of its own, and count covers the two whole records
  // only.
  EXPECT_EQ(report["boards"].value("trailingBytes", -1), 3);
  EXPECT_EQ(report["boards"].value("count", -1), 2);
}

// STATUS.DAT names the directory of the board file, and the cases cover the three outcomes: the
// named directory, the current one when the field is empty, and the fallback of a multi-node
// system.
TEST(QwkinfoTest, FindsTheBoardFileAsTheConversionDoes) {
  struct Case {
    const char* name;
    const char* boardFileDir;
    const char* fallbackDir;
    std::uint8_t multiNode;
    const char* placedIn;  // host directory under the root holding the real file
    const char* shown;
  };
  // In the third case C:\NODE1 is never created, so the search has to move on to C:\SHARED, the
  // only place with the real file. The multi-node byte is 1 in that case alone.
  const Case cases[] = {
      {"a directory of its own", "C:\\DATA\\", "", 0, "DATA", "C:\\DATA\\MBOARDS.DAT"},
      {"the current directory", "", "", 0, "BBS", "C:\\BBS\\MBOARDS.DAT"},
      {"the fallback of a multi-node system", "C:\\NODE1\\", "C:\\SHARED\\", 1, "SHARED",
       "C:\\SHARED\\MBOARDS.DAT"},
  };
  for (const Case& c : cases) {
    BoardSite site;
    Bytes status = MakeStatus("2.6F");
    PutText(status, at::kBoardFileDir, c.boardFileDir);
    PutText(status, at::kFallbackDir, c.fallbackDir);
    status[at::kMultiNode] = c.multiNode;
    PutText(status, at::kNetworkType, "NOVELL");
    site.WriteStatus(status);
    // A decoy in C:\BBS, unless that is where the file belongs.
    if (std::string(c.placedIn) != "BBS") site.WriteBoards({MakeBoard("Decoy", "", 0, "")});
    ASSERT_TRUE(MakeHostDirectory(site.Root() + "/" + c.placedIn));
    // A file of exactly one record, with a conference number and a name that the decoy lacks.
    // Reading the wrong file would therefore show up in the row checked below.
    const Bytes real = MakeBoard("The real one", "", 7, "REAL");
    ASSERT_TRUE(WriteFileBytes(site.Root() + "/" + c.placedIn + "/MBOARDS.DAT", real));
    const ProcessResult result = RunQwkinfo(site);
    EXPECT_EQ(result.exitCode, 0) << c.name << ": " << result.standardError;
    // With a single record the count reads "1 board", without the plural s.
    EXPECT_NE(
        result.standardOutput.find(std::string("MBOARDS.DAT     ") + c.shown + " (" +
                                   HostRoot(site) + "/" + c.placedIn + "/MBOARDS.DAT), 1 board\n"),
        std::string::npos)
        << c.name << ":\n"
        << result.standardOutput;
    EXPECT_NE(result.standardOutput.find("     0      7  REAL        The real one\n"),
              std::string::npos)
        << c.name;
  }
}

// Different spellings of one directory must give the very same report as a plain run, which also
// shows that the path is printed in its full upper-case form and not as typed.
TEST(QwkinfoTest, TakesTheBoardDirectoryAsADosPath) {
  BoardSite site;
  WriteSample(site);
  struct Case {
    const char* name;
    std::string startIn;  // host directory
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {"full path", site.Root(), {"C:\\BBS"}, 0},
      {"lower case with a trailing backslash", site.Root(), {"c:\\bbs\\"}, 0},
      {"relative to the current directory", site.Root(), {".\\BBS"}, 0},
      {"from another directory of the drive", site.Root() + "/BBS/QWK", {"..\\..\\BBS"}, 0},
      {"a directory that is not there", site.Root(), {"C:\\NOPE"}, 1},
      {"a drive that is not there", site.Root(), {"Q:\\BBS"}, 1},
      {"two directories", site.Root(), {"C:\\BBS", "C:\\"}, 64},
      {"an unknown option", site.Root(), {"--jsno"}, 64},
  };
  // One case starts in this directory, so it must exist before the loop. The sample names no
  // packet directory, so the new one does not alter the report expected from Before.
  ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));
  for (const Case& c : cases) {
    PtyOptions options = QwkinfoOptions(site, c.args);
    // Replaces the working directory chosen by QwkinfoOptions, because the relative cases depend
    // on where the program starts.
    options.workingDirectory = c.startIn;
    const ProcessResult result = RunWithoutTerminal(options);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.standardError;
    if (c.exitCode == 0) {
      EXPECT_EQ(result.standardOutput, Before(site)) << c.name;
    } else {
      EXPECT_EQ(result.standardOutput, "") << c.name;
      EXPECT_FALSE(result.standardError.empty()) << c.name;
    }
  }
}

// The viewer finds the drive by the conversion's own search: a copy beside
// its original is refused as qwkconv refuses it, with and without --check.
TEST(QwkinfoTest, ACopyBesideItsOriginalIsRefusedAsTheConversionRefusesIt) {
  // Both boards carry the same STATUS.DAT, which says C:\BBS\. Seen from bbs-copy, that path fits
  // the neighbour bbs, so the report would pair the copy's STATUS.DAT with the original's boards.
  // The program has to stop and ask for a drive table.
  TempDir tree;
  const std::string top = std::filesystem::canonical(tree.Path()).string();
  for (const char* dir : {"/srv2/bbs", "/srv2/bbs-copy"}) {
    std::string error;
    ASSERT_TRUE(WriteSampleBoard(top + dir, error)) << error;
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--check"}}) {
    PtyOptions options;
    options.program = QWKINFO_BINARY;
    options.args = args;
    // Starting in the copy is what sets up the conflict, since its own name does not match the BBS
    // in C:\BBS\.
    options.workingDirectory = top + "/srv2/bbs-copy";
    const ProcessResult result = RunWithoutTerminal(options);
    EXPECT_EQ(result.exitCode, 64);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError,
              "qwkinfo: STATUS.DAT places the boards in C:\\BBS\\, which is " + top +
                  "/srv2/bbs, but this directory has its own MBOARDS.DAT; set QWKCONV_DRIVES to "
                  "choose\n");
  }
}

// A DOS directory typed in the terminal's UTF-8 is taken in its code-page-437
// form, as the dialogue takes a typed answer: C:\ÄRGER names the host's Ärger.
TEST(QwkinfoTest, ADosDirectoryTypedInUtf8IsTakenInCodePage437) {
  BoardSite site;
  WriteSample(site);
  // The host name is in mixed case and in UTF-8, where Ä is the two bytes C3 84; in code page 437
  // it is the single byte 8E.
  ASSERT_TRUE(MakeHostDirectory(site.Root() + "/\xc3\x84rger"));
  // Only STATUS.DAT is copied. It still places the boards in C:\BBS\, where the sample's
  // MBOARDS.DAT remains, so the run can succeed.
  ASSERT_TRUE(WriteFileBytes(site.Root() + "/\xc3\x84rger/STATUS.DAT", site.Status()));
  // The second spelling uses ä, C3 A4, so matching has to fold the case of a letter outside ASCII,
  // from 84 to 8E in code page 437. It also ends in a backslash.
  for (const char* typed : {"C:\\\xc3\x84RGER", "c:\\\xc3\xa4rger\\"}) {
    SCOPED_TRACE(typed);
    const ProcessResult result = RunQwkinfo(site, {typed});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    // Both spellings are shown with the upper-case DOS name, while the host path keeps the case it
    // has on disk.
    EXPECT_NE(result.standardOutput.find("C:\\\xc3\x84RGER\\STATUS.DAT (" + site.Root() +
                                         "/\xc3\x84rger/STATUS.DAT)"),
              std::string::npos)
        << result.standardOutput;
  }
}

// The first look at a board copied off a DOS machine: a host directory from
// anywhere, the drive found as qwkconv finds it, and each DOS path beside the
// host path it stands for.
TEST(QwkinfoTest, TakesAHostDirectoryAndShowsTheHostPaths) {
  TempDir tree;
  const std::string bbs = tree / "srv/bbs";
  std::string error;
  ASSERT_TRUE(WriteSampleBoard(bbs, error)) << error;
  // Resolved only after the sample is written, because canonical needs the directory to exist.
  const std::string srv = std::filesystem::canonical(tree / "srv").string();
  const std::string notice = "qwkinfo: drive C: is " + srv +
                             " (STATUS.DAT places the boards in C:\\BBS\\); set QWKCONV_DRIVES "
                             "to choose\n";
  struct Case {
    const char* name;
    std::string startIn;
    std::string directory;
  };
  const Case cases[] = {
      {"an absolute host directory from the root", "/", bbs},
      {"a relative one", tree / "srv", "bbs"},
      {"the working directory", bbs, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    options.program = QWKINFO_BINARY;
    options.workingDirectory = c.startIn;
    if (!c.directory.empty()) options.args = {c.directory};
    const ProcessResult text = RunWithoutTerminal(options);
    EXPECT_EQ(text.exitCode, 0) << text.standardError;
    EXPECT_EQ(text.standardError, notice);
    // Anchored at position 0, so these lines must open the report in this order with nothing
    // before them.
    EXPECT_EQ(text.standardOutput.rfind("Drives          C: " + srv +
                                            " (found from STATUS.DAT)\n"
                                            "STATUS.DAT      C:\\BBS\\STATUS.DAT (" +
                                            srv +
                                            "/bbs/STATUS.DAT)\n"
                                            "Version tag     2.6E (not converted yet)\n",
                                        0),
              0u)
        << text.standardOutput;
    EXPECT_NE(text.standardOutput.find("MBOARDS.DAT     C:\\BBS\\MBOARDS.DAT (" + srv +
                                       "/bbs/MBOARDS.DAT), 12 boards\n"),
              std::string::npos)
        << text.standardOutput;
  }

  // Converted, with a packet directory that is not there (yet).
  Bytes status = ReadFileBytes(bbs + "/STATUS.DAT");
  // Patches the two fields in place and leaves the rest of the record alone. The board file is not
  // converted along with it, which does not matter to the fields checked here.
  PutText(status, at::kVersionTag, "2.6F");
  PutText(status, at::kQwkPacketDir, "C:\\BBS\\QWK\\");
  ASSERT_TRUE(WriteFileBytes(bbs + "/STATUS.DAT", status));
  PtyOptions options;
  options.program = QWKINFO_BINARY;
  options.workingDirectory = "/";
  options.args = {bbs};
  const ProcessResult text = RunWithoutTerminal(options);
  EXPECT_EQ(text.exitCode, 0) << text.standardError;
  EXPECT_NE(text.standardOutput.find("Version tag     2.6F\n"), std::string::npos);
  EXPECT_NE(text.standardOutput.find("QWK packet dir  C:\\BBS\\QWK\\ (does not exist)\n"),
            std::string::npos)
      << text.standardOutput;
  options.args = {"--json", bbs};
  // The text report's "(does not exist)" corresponds to a null host path in the JSON, checked
  // below.
  json report = ParsedJson(RunWithoutTerminal(options));
  ASSERT_TRUE(report.contains("drives") && report.contains("status")) << report.dump(2);
  EXPECT_EQ(report["drives"].value("found", false), true);
  EXPECT_EQ(report["drives"]["table"].value("C", ""), srv);
  EXPECT_EQ(report["status"].value("hostFile", ""), srv + "/bbs/STATUS.DAT");
  EXPECT_EQ(report["status"].value("converted", false), true);
  EXPECT_TRUE(report["status"]["qwkPacketDirHost"].is_null());
  EXPECT_EQ(report["boards"].value("hostFile", ""), srv + "/bbs/MBOARDS.DAT");

  ASSERT_TRUE(MakeHostDirectory(bbs + "/QWK"));
  // A tag with a small e still counts as not converted. The packet directory now exists, and its
  // host path is shown whatever the tag says.
  PutText(status, at::kVersionTag, "2.6e");
  ASSERT_TRUE(WriteFileBytes(bbs + "/STATUS.DAT", status));
  report = ParsedJson(RunWithoutTerminal(options));
  // The fallback is true, so a report without this key would fail here.
  EXPECT_EQ(report["status"].value("converted", true), false);
  EXPECT_EQ(report["status"].value("qwkPacketDirHost", ""), srv + "/bbs/QWK");
  // A given table is said to be given.
  options.env["QWKCONV_DRIVES"] = "C=" + srv;
  report = ParsedJson(RunWithoutTerminal(options));
  // "found" tells a table worked out from STATUS.DAT from one given in the variable, even where
  // both put C: in the same place, as here.
  EXPECT_EQ(report["drives"].value("found", true), false);
  // A host directory that is not there: one line, nothing read.
  options.args = {tree / "srv/gone"};
  const ProcessResult missing = RunWithoutTerminal(options);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.standardOutput, "");
  // One line in all, with the path as given.
  EXPECT_EQ(missing.standardError, "qwkinfo: no such directory: " + (tree / "srv/gone") + "\n");
}

// The first table is malformed and refused before any report, with 64. The second is well formed
// but lacks a drive that the board needs, which ends with 1 once STATUS.DAT has been read.
TEST(QwkinfoTest, UsesTheDriveTableOfQwkconv) {
  BoardSite site;
  WriteSample(site);
  PtyOptions options = QwkinfoOptions(site);
  options.env["QWKCONV_DRIVES"] = "C=relative";
  const ProcessResult bad = RunWithoutTerminal(options);
  EXPECT_EQ(bad.exitCode, 64);
  EXPECT_EQ(bad.standardOutput, "");
  EXPECT_EQ(bad.standardError.rfind("qwkinfo: ", 0), 0u) << bad.standardError;
  // The board seen as drive D: holds its STATUS.DAT, but the MBOARDS.DAT it
  // names lies on a drive C: that this table does not have.
  options.env["QWKCONV_DRIVES"] = "D=" + site.Root();
  const ProcessResult onD = RunWithoutTerminal(options);
  EXPECT_EQ(onD.exitCode, 1);
  EXPECT_EQ(onD.standardOutput, "");
  // A missing drive gives DOS error 3, path not found, whereas a file missing from an existing
  // directory gives error 2.
  EXPECT_NE(onD.standardError.find("C:\\BBS\\MBOARDS.DAT: path not found (DOS error 3)"),
            std::string::npos)
      << onD.standardError;
}

// The proof that qwkinfo only reads: every call it makes on a path of the
// board is traced, and no open asks for writing, creating or truncating, and
// no call changes a name, a mode or a time; the files' change times, which
// any write or metadata change through a descriptor moves, stay as they were.
struct HostStamp {
  // The change time is kept by the kernel and cannot be set back by a program the way a
  // modification time can, so restoring the old times after a write would still show.
  timespec changed{};
  timespec modified{};
  off_t size = 0;
};

// A failed stat is recorded as a test failure and yields a stamp of zeros, since info starts out
// cleared.
HostStamp StampOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return {info.st_ctim, info.st_mtim, info.st_size};
}

// timespec has no comparison of its own, so both parts are compared. The nanoseconds matter,
// because a quick run can fall within the same second.
bool SameStamp(const HostStamp& a, const HostStamp& b) {
  return a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec &&
         a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec &&
         a.size == b.size;
}

TEST(QwkinfoTest, OpensNothingForWriting) {
  const std::string strace = FindProgram("strace");
  if (strace.empty()) GTEST_SKIP() << "strace is not installed (.ci/run installs it)";
  if (RunsUnderEmulator()) GTEST_SKIP() << kHostCallsUnderEmulator;
  BoardSite site;
  // The converted sample, so that --check also looks for the packet
  // directory: first while it is missing, then once it is there.
  WriteConvertedSample(site);
  TempDir traceDir;
  const std::string traceFile = traceDir / "trace";
  const std::vector<std::string> files = {site.StatusPath(), site.BoardsPath()};
  std::vector<HostStamp> before;
  // Stamps are taken after the sample is written and before the first run, so the setup does not
  // count as a change.
  for (const std::string& file : files) before.push_back(StampOf(file));

  struct Run {
    std::vector<std::string> args;
    bool packetDirThere;
    int exitCode;
  };
  // The order is fixed: the packet directory is created for the fifth run and never removed, so
  // the runs that need it missing come first. Its absence makes --check end with 2, while the
  // plain reports end with 0 regardless.
  const Run runs[] = {
      {{}, false, 0},          {{"--json"}, false, 0},
      {{"--check"}, false, 2}, {{"--check", "--json"}, false, 2},
      {{"--check"}, true, 0},  {{"--check", "--json"}, true, 0},
  };
  for (const auto& [args, packetDirThere, exitCode] : runs) {
    if (packetDirThere) {
      // Both of the last two runs come through here, so the helper has to report success for a
      // directory that already exists.
      ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));
    }
    PtyOptions options = QwkinfoOptions(site);
    options.program = strace;
    // -f follows child processes and puts a process id at the start of each line, which the
    // parsing below relies on. -qq leaves out strace's own messages, which would not parse as
    // calls, and %file picks the calls that take a file name.
    options.args = {"-f", "-qq", "-e", "trace=%file", "-o", traceFile, QWKINFO_BINARY};
    // The program's own options go after its path, where strace passes them on instead of reading
    // them itself.
    options.args.insert(options.args.end(), args.begin(), args.end());
    // The leak checker cannot run under a tracer.
    options.env["ASAN_OPTIONS"] = "detect_leaks=0";
    const ProcessResult result = RunWithoutTerminal(options);
    ASSERT_EQ(result.exitCode, exitCode) << result.standardOutput << result.standardError;
    ASSERT_FALSE(result.standardOutput.empty());

    // strace starts the output file afresh for each run, so the counts below belong to this run
    // alone.
    std::ifstream trace(traceFile);
    std::string line;
    int opensOfStatus = 0;
    int opensOfBoards = 0;
    // A list of allowed calls, so one that nobody thought of, such as a rename or a change of
    // mode, fails by default. open and openat are on it because they may read, and their flags are
    // judged separately.
    const std::set<std::string> readingCalls = {
        "execve", "open",      "openat",     "stat",     "lstat",      "newfstatat", "statx",
        "access", "faccessat", "faccessat2", "readlink", "readlinkat", "getcwd",     "statfs"};
    // Every call on every path, not just the board's: the program has no
    // business writing anywhere.
    while (std::getline(trace, line)) {
      std::istringstream words(line);
      std::string pid, call;
      // For a line such as "1234 openat(AT_FDCWD, ..." the second word is "openat(AT_FDCWD,", and
      // cutting it at the bracket leaves "openat".
      words >> pid >> call;
      call = call.substr(0, call.find('('));
      EXPECT_EQ(readingCalls.count(call), 1u) << "a call that may change a file: " << line;
      if (call == "open" || call == "openat") {
        // O_RDONLY must be present and the writing flags absent, because a read-only open could
        // still carry O_CREAT or O_TRUNC.
        EXPECT_NE(line.find("O_RDONLY"), std::string::npos) << line;
        for (const char* flag : {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND"})
          EXPECT_EQ(line.find(flag), std::string::npos) << line;
        // The slash before the name and the quote after it limit the match to a path that ends in
        // exactly this file name.
        if (line.find("/STATUS.DAT\"") != std::string::npos) ++opensOfStatus;
        if (line.find("/MBOARDS.DAT\"") != std::string::npos) ++opensOfBoards;
      }
    }
    // The trace saw the reads it is meant to judge.
    EXPECT_EQ(opensOfStatus, 1);
    // Exactly one open for each file: none would mean that the trace missed the reads, and a
    // second would mean that a file is read twice for one report.
    EXPECT_EQ(opensOfBoards, 1);
  }
  // Compared once, after all the runs. Creating the packet directory changes the times of the
  // directory around it, not those of these two files.
  for (std::size_t i = 0; i < files.size(); ++i)
    EXPECT_TRUE(SameStamp(StampOf(files[i]), before[i])) << files[i];
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(site.Bbs()))
    entries.push_back(entry.path().filename().string());
  // The order of a directory listing is unspecified, so the names are sorted first. QWK is the
  // directory this test made; any other extra name would be something the program left behind.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"MBOARDS.DAT", "QWK", "STATUS.DAT"}));
}

// Every key of the JSON report stands in the manual's outline of it.
TEST(QwkinfoTest, TheManualsJsonOutlineListsEveryKey) {
  BoardSite site;
  WriteSample(site);
  const ProcessResult result = RunQwkinfo(site, {"--json"});
  ASSERT_EQ(result.exitCode, 0) << result.standardError;
  const nlohmann::json report = nlohmann::json::parse(result.standardOutput, nullptr, false);
  ASSERT_TRUE(report.is_object()) << result.standardOutput;
  std::set<std::string> keys;
  // An explicit stack replaces recursion. The pointers refer into report, which is const and
  // outlives the walk, so they stay valid.
  std::vector<const nlohmann::json*> open = {&report};
  while (!open.empty()) {
    const nlohmann::json* value = open.back();
    open.pop_back();
    if (value->is_object()) {
      for (auto it = value->begin(); it != value->end(); ++it) {
        // The drive table's keys are the drive letters, not names.
        if (it.key().size() > 1) keys.insert(it.key());
        // The value is visited even when its key was left out of the set, so nothing nested below
        // it is missed.
        open.push_back(&it.value());
      }
    } else if (value->is_array()) {
      for (const nlohmann::json& item : *value) open.push_back(&item);
    }
  }
  // If the page cannot be opened, the text stays empty and every key below is reported as absent.
  std::ifstream page(std::string(QWKCONV_SOURCE_DIR) + "/man/qwkinfo.1");
  std::stringstream text;
  text << page.rdbuf();
  // Guards the loop below, which would pass without checking anything if the walk had found no
  // keys.
  EXPECT_GE(keys.size(), 20u);
  for (const std::string& key : keys) {
    // The quotes are part of the search, so "record" is not satisfied by an outline that lists
    // only "records".
    EXPECT_NE(text.str().find("\"" + key + "\""), std::string::npos) << key;
  }
}

}  // namespace
}  // namespace qwk::test

// qwkinfo --check on the converted sample and on boards that differ from it
// in one field each: the finding's line, its JSON form and the exit code.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "tests/harness/packet_ids.h"
#include "tests/tools/tools_fixture.h"
#include "tools/sample_board.h"

namespace qwk::test {
namespace {

using nlohmann::json;

// The converted sample as records of bytes, changed by the test through the
// record layouts.
struct Board {
  // Initialized before the constructor body runs, so a new Board starts from the converted sample,
  // and a change made in one test case cannot carry over into the next.
  Bytes status = AsBytes(MakeConvertedSampleStatus());
  // The index is the record number in MBOARDS.DAT: boards[5] is what the findings call record 5.
  // Resizing the vector changes how many records the file holds.
  std::vector<Bytes> boards;
  // Bytes after the last whole record. Empty unless a test fills it, as the partial-record case
  // does with three bytes.
  Bytes tail;

  // Appends in the order the sample gives its boards, so that index and record number agree.
  Board() {
    for (const BoardRec& board : MakeConvertedSampleBoards()) boards.push_back(AsBytes(board));
  }
  // MBOARDS.DAT as it lies on disk.
  Bytes BoardFile() const {
    // Joins the records in index order with nothing between them and puts the tail last, for tests
    // that write the file themselves or compare it byte by byte with what qwkconv wrote.
    Bytes file;
    for (const Bytes& record : boards) file.insert(file.end(), record.begin(), record.end());
    file.insert(file.end(), tail.begin(), tail.end());
    return file;
  }
  // Returns void because ASSERT_TRUE needs that. A failed assertion leaves this method only; the
  // calling test goes on.
  void WriteTo(const BoardSite& site) const {
    site.WriteStatus(status);
    site.WriteBoards(boards, tail);
    ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));
  }
};

// Puts `to` in place of each occurrence of `from`, working on its own copy of the text. `from`
// must not be empty: an empty string is found at every position, and with a non-empty `to` the
// loop would never end.
std::string Replaced(std::string text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    // Steps over the inserted text, so a replacement that itself contains `from` is not replaced
    // again.
    at += to.size();
  }
  return text;
}

// No byte of a record reaches the output as a control character.
void ExpectNoControlBytes(const std::string& output, const char* name) {
  // The cast matters where char is signed: the UTF-8 bytes of a glyph such as "←" (E2 86 90) would
  // be negative there and count as below 0x20. Line feeds are let through because they end the
  // output's lines.
  EXPECT_TRUE(
      std::none_of(output.begin(), output.end(),
                   [](char ch) { return static_cast<unsigned char>(ch) < 0x20 && ch != '\n'; }))
      << name << ":\n"
      << output;
}

// Parses standard output and hands back an array in any case. Output that is not an array is
// recorded as a failure and becomes an empty array, so callers can ask for its size without a
// check of their own. EXPECT is used since ASSERT cannot return from a function with a value.
json ParsedArray(const ProcessResult& result, const char* name) {
  // With exceptions off, text that does not parse yields a discarded value, for which is_array()
  // is false, so bad JSON and JSON of another kind fail the same way.
  json parsed = json::parse(result.standardOutput, nullptr, /*allow_exceptions=*/false);
  EXPECT_TRUE(parsed.is_array()) << name << ": not a JSON array:\n" << result.standardOutput;
  return parsed.is_array() ? parsed : json::array();
}

// The baseline for the tests below that change one thing: an unchanged Board gives no finding, so
// whatever they see comes from their change. In text form the verdict stands alone; in JSON form
// there is no verdict, just an empty array.
TEST(BoardCheckTest, TheConvertedSampleIsReady) {
  BoardSite site;
  Board().WriteTo(site);
  const ProcessResult text = RunQwkinfo(site, {"--check"});
  EXPECT_EQ(text.exitCode, 0) << text.standardError;
  EXPECT_EQ(text.standardOutput, "ready for QWK\n");
  EXPECT_EQ(text.standardError, "");
  // The options stand here in the opposite order to the other tests, so both orders are covered.
  const ProcessResult asJson = RunQwkinfo(site, {"--json", "--check"});
  EXPECT_EQ(asJson.exitCode, 0);
  EXPECT_EQ(ParsedArray(asJson, "clean"), json::array());
}

// The check and the report judge the version tag alike: in any letter case,
// as the conversion reads it.
TEST(BoardCheckTest, AConvertedTagInLowerCaseIsConverted) {
  BoardSite site;
  Board board;
  // Differs from the converted tag 2.6F in the case of its letter alone.
  PutText(board.status, at::kVersionTag, "2.6f");
  board.WriteTo(site);
  const ProcessResult check = RunQwkinfo(site, {"--check"});
  EXPECT_EQ(check.exitCode, 0) << check.standardError;
  EXPECT_EQ(check.standardOutput, "ready for QWK\n");
  const ProcessResult report = RunQwkinfo(site, {});
  EXPECT_EQ(report.exitCode, 0) << report.standardError;
  // The report shows the tag as it is stored, in lower case. The line feed in the searched text
  // makes sure that no remark follows the tag on its line.
  EXPECT_NE(report.standardOutput.find("Version tag     2.6f\n"), std::string::npos)
      << report.standardOutput;
}

// Runs the check on a fresh board per case, with one change applied, and expects exactly one
// finding, first as a line of text and then as JSON. A case thus also proves that its change sets
// off no second finding.
TEST(BoardCheckTest, EachFindingOnABoardWithOneFieldChanged) {
  struct Case {
    const char* name;
    // Applied to the board in memory before it is written to the host.
    std::function<void(Board&)> change;
    std::string line;  // {BBS} stands for the board's host directory
    // 2 for an error, 1 for a warning. The loop below also derives the expected severity and
    // verdict from it, so a new case needs no further field.
    int exitCode;
  };
  const std::string eStatus = "error: C:\\BBS\\STATUS.DAT: ";
  const std::string wStatus = "warning: C:\\BBS\\STATUS.DAT: ";
  const std::string eBoard5 = "error: C:\\BBS\\MBOARDS.DAT, record 5: ";
  // Starts with "; " because the text form joins what is wrong and its hint that way. The JSON
  // comparison below puts the same separator back between the two fields.
  const std::string idHint = "; run qwkconv and give an ID of up to 8 letters and digits";
  const std::string boardHint =
      "; run qwkconv and answer Y to \"Update QWK message board fields (Y/N) ? \"";
  const Case cases[] = {
      {"not converted", [](Board& b) { PutText(b.status, at::kVersionTag, "2.6E"); },
       eStatus + "not converted yet: version tag \"2.6E\", not 2.6F; run qwkconv", 2},
      {"no packet ID", [](Board& b) { PutText(b.status, at::kQwkPacketId, ""); },
       eStatus + "no QWK packet ID: QWK packets are named after it; run qwkconv and give the "
                 "board's packet ID",
       2},
      {"a dot in the packet ID", [](Board& b) { PutText(b.status, at::kQwkPacketId, "MY.BBS"); },
       eStatus +
           "the QWK packet ID \"MY.BBS\" cannot name a packet file: it holds \".\", which no "
           "DOS file name may hold" +
           idHint,
       2},
      {"a blank in the packet ID", [](Board& b) { PutText(b.status, at::kQwkPacketId, "MY BBS"); },
       eStatus +
           "the QWK packet ID \"MY BBS\" cannot name a packet file: it holds a blank, which "
           "no DOS file name may hold" +
           idHint,
       2},
      {"an escape in the packet ID, shown as its glyph",
       [](Board& b) { PutText(b.status, at::kQwkPacketId, "A\x1b[2J"); },
       eStatus +
           "the QWK packet ID \"A←[2J\" cannot name a packet file: it holds \"←\", which no "
           "DOS file name may hold" +
           idHint,
       2},
      {"a device for a packet ID", [](Board& b) { PutText(b.status, at::kQwkPacketId, "con"); },
       eStatus +
           "the QWK packet ID \"con\" cannot name a packet file: DOS takes CON for a device, "
           "not a file" +
           idHint,
       2},
      {"a length byte past the packet ID's field",
       [](Board& b) { PutText(b.status, at::kQwkPacketId, "MILLBROOK"); },
       eStatus +
           "the QWK packet ID \"MILLBROOK\" cannot name a packet file: it is 9 characters "
           "long, and a DOS file name has at most 8" +
           idHint,
       2},
      {"no packet directory", [](Board& b) { PutText(b.status, at::kQwkPacketDir, ""); },
       eStatus + "no QWK packet directory; run qwkconv and name the directory for the board's QWK "
                 "packets",
       2},
      {"a length byte past the packet directory's field",
       [](Board& b) {
         // "C:\BBS\QWK\" is 11 characters, the 33 X's make 44 and the closing backslash 45, five
         // more than the 40 the field holds.
         PutText(b.status, at::kQwkPacketDir, "C:\\BBS\\QWK\\" + std::string(33, 'X') + "\\");
       },
       eStatus + "the QWK packet directory is 45 characters long, more than the 40 its field "
                 "holds; run qwkconv and give a shorter path",
       2},
      {"a packet directory on an unmapped drive",
       [](Board& b) { PutText(b.status, at::kQwkPacketDir, "D:\\QWK\\"); },
       eStatus + "the QWK packet directory \"D:\\QWK\\\" is on drive D:, which the drive table "
                 "does not map; map D: in QWKCONV_DRIVES, or run qwkconv and give a directory on "
                 "a mapped drive",
       2},
      {"a packet directory missing on the host",
       [](Board& b) { PutText(b.status, at::kQwkPacketDir, "C:\\BBS\\MAIL\\"); },
       eStatus + "the QWK packet directory \"C:\\BBS\\MAIL\\\" does not exist ({BBS}/MAIL); run "
                 "qwkconv, which creates it, or create it",
       2},
      {"a packet directory whose name would drive the terminal",
       [](Board& b) { PutText(b.status, at::kQwkPacketDir, "C:\\BBS\\\x1b[2J\\"); },
       eStatus + "the QWK packet directory \"C:\\BBS\\←[2J\\\" does not exist ({BBS}/←[2J); run "
                 "qwkconv, which creates it, or create it",
       2},
      {"a packet directory that is a file",
       [](Board& b) { PutText(b.status, at::kQwkPacketDir, "C:\\BBS\\STATUS.DAT\\"); },
       eStatus + "the QWK packet directory \"C:\\BBS\\STATUS.DAT\\\" is no directory that can be "
                 "entered ({BBS}/STATUS.DAT); run qwkconv, which creates it, or create it",
       2},
      {"a board without a QWK name", [](Board& b) { PutText(b.boards[5], at::kQwkName, ""); },
       eBoard5 + "1 board has no QWK name" + boardHint, 2},
      {"a board with conference 0", [](Board& b) { PutWord(b.boards[5], at::kQwkConference, 0); },
       eBoard5 + "1 board has no conference number yet: conference 0 is board 0's" + boardHint +
           ", which numbers them",
       2},
      {"a board with another board's conference",
       [](Board& b) { PutWord(b.boards[5], at::kQwkConference, 7); },
       eBoard5 + "1 board has a conference number other than its record number; qwkinfo shows "
                 "the numbers, and qwkconv's board pass numbers a board anew once its QWK name "
                 "is empty",
       2},
      {"a partial record",
       [](Board& b) {
         // Three bytes after the whole records: far fewer than the 505 of a record, so they must
         // be reported and not taken for another board.
         b.tail = {1, 2, 3};
       },
       "error: C:\\BBS\\MBOARDS.DAT: ends in 3 bytes that make no whole board record of 505 "
       "bytes: the copy may be cut short; copy MBOARDS.DAT again from the board's own machine",
       2},
      {"two boards with one name", [](Board& b) { PutText(b.boards[7], at::kQwkName, "GENERAL"); },
       "warning: C:\\BBS\\MBOARDS.DAT, records 0, 7: 2 boards share the QWK name \"GENERAL\"; run "
       "qwkconv and give each of them a name of its own",
       1},
      {"a default name on a board with a title",
       [](Board& b) { PutText(b.boards[5], at::kQwkName, "QWK005"); },
       "warning: C:\\BBS\\MBOARDS.DAT, record 5: 1 board keeps its default QWK name (QWK and the "
       "record number) though it has a title; run qwkconv and type a name at the board's \"QWK "
       "Board "
       "Name\" question",
       1},
      {"no messages in total", [](Board& b) { PutWord(b.status, at::kQwkMaxTotal, 0); },
       wStatus + "the QWK message limit in total is 0; run qwkconv and give the most messages a "
                 "packet may carry",
       1},
      {"no messages per section", [](Board& b) { PutWord(b.status, at::kQwkMaxPerSection, 0); },
       wStatus + "the QWK message limit per section is 0; run qwkconv and give the most messages "
                 "a packet may carry from one board",
       1},
      {"more per section than in total", [](Board& b) { PutWord(b.status, at::kQwkMaxTotal, 500); },
       wStatus + "the QWK message limit per section (2000) is above the total (500), so it never "
                 "applies; run qwkconv and give a limit per section no higher than the total",
       1},
  };
  // Site and board are made anew in each round, so neither files nor changed fields are left over
  // from the case before.
  for (const Case& c : cases) {
    BoardSite site;
    Board board;
    c.change(board);
    board.WriteTo(site);
    // The host directory is known only once the site exists, so the table carries a placeholder.
    // "({BBS}/MAIL)" becomes the site's directory followed by /MAIL.
    const std::string line = Replaced(c.line, "{BBS}", site.Bbs());
    const bool error = c.exitCode == 2;
    // One error makes the board not ready; a warning leaves it ready with a remark. The counts are
    // fixed at 1 because each case yields one finding.
    const std::string verdict =
        error ? "not ready for QWK: 1 error" : "ready for QWK, but look at the 1 warning above";

    const ProcessResult text = RunQwkinfo(site, {"--check"});
    EXPECT_EQ(text.exitCode, c.exitCode) << c.name << ": " << text.standardError;
    // Compares the whole output rather than searching it, so an extra finding or a wrong order
    // fails too.
    EXPECT_EQ(text.standardOutput, line + "\n" + verdict + "\n") << c.name;
    EXPECT_EQ(text.standardError, "") << c.name;
    // Matters for the cases that store an escape byte: it has to come out as the glyph "←" and not
    // reach a terminal as the start of a control sequence.
    ExpectNoControlBytes(text.standardOutput, c.name);

    const ProcessResult asJson = RunQwkinfo(site, {"--check", "--json"});
    EXPECT_EQ(asJson.exitCode, c.exitCode) << c.name;
    ExpectNoControlBytes(asJson.standardOutput, c.name);
    const json findings = ParsedArray(asJson, c.name);
    // Guards the index on the next line, since reading past the end of a constant JSON array is
    // undefined. A failure here ends the test, and the cases after it do not run.
    ASSERT_EQ(findings.size(), 1u) << c.name << ":\n" << asJson.standardOutput;
    const json& finding = findings[0];
    // The four keys are severity, where, what and hint; a key added to the JSON form shows here.
    EXPECT_EQ(finding.size(), 4u) << c.name;
    // value() gives the empty string for a missing key, so a missing field shows as a mismatch
    // instead of an exception.
    EXPECT_EQ(finding.value("severity", ""), error ? "error" : "warning") << c.name;
    // The same finding as the line: severity, where, what and hint.
    EXPECT_EQ(finding.value("severity", "") + ": " + finding.value("where", "") + ": " +
                  finding.value("what", "") + "; " + finding.value("hint", ""),
              line)
        << c.name;
  }
}

// The sample as make_sample_board leaves it, before any conversion: every
// finding of an unconverted board, errors first.
TEST(BoardCheckTest, TheUnconvertedSampleListsWhatIsMissing) {
  BoardSite site;
  WriteSample(site);
  const ProcessResult text = RunQwkinfo(site, {"--check"});
  EXPECT_EQ(text.exitCode, 2) << text.standardError;
  // Pins the order and the grouping: four errors, then two warnings, with the 12 unnamed boards
  // folded into one finding for records 0-11. The boards get no separate finding about their
  // conference numbers.
  EXPECT_EQ(text.standardOutput,
            "error: C:\\BBS\\STATUS.DAT: not converted yet: version tag \"2.6E\", not 2.6F; run "
            "qwkconv\n"
            "error: C:\\BBS\\STATUS.DAT: no QWK packet ID: QWK packets are named after it; run "
            "qwkconv and give the board's packet ID\n"
            "error: C:\\BBS\\STATUS.DAT: no QWK packet directory; run qwkconv and name the "
            "directory for the board's QWK packets\n"
            "error: C:\\BBS\\MBOARDS.DAT, records 0-11: 12 boards have no QWK name; run qwkconv "
            "and answer Y to \"Update QWK message board fields (Y/N) ? \"\n"
            "warning: C:\\BBS\\STATUS.DAT: the QWK message limit in total is 0; run qwkconv and "
            "give the most messages a packet may carry\n"
            "warning: C:\\BBS\\STATUS.DAT: the QWK message limit per section is 0; run qwkconv "
            "and give the most messages a packet may carry from one board\n"
            "not ready for QWK: 4 errors and 2 warnings\n");
  // The JSON form keeps the order of the text, so index 3 is the last of the four errors and index
  // 4 the first warning.
  const json findings = ParsedArray(RunQwkinfo(site, {"--check", "--json"}), "unconverted");
  ASSERT_EQ(findings.size(), 6u);
  EXPECT_EQ(findings[3].value("where", ""), "C:\\BBS\\MBOARDS.DAT, records 0-11");
  EXPECT_EQ(findings[4].value("severity", ""), "warning");
}

// The converted sample with `count` copies of its first board, each numbered
// by its record and named B and its number.
Board NumberedBoards(std::size_t count) {
  // Only the board records are replaced; the status stays that of the converted sample, so the
  // result is ready for QWK as long as every record number fits a conference number.
  Board board;
  // A copy, not a reference: assign() may not be given an element of the vector it is about to
  // overwrite.
  const Bytes model = board.boards[0];
  board.boards.assign(count, model);
  for (std::size_t record = 0; record < count; ++record) {
    // The conference field is 16 bits wide. Records 0 to 65535 keep their number, while record
    // 65536 wraps to 0.
    PutWord(board.boards[record], at::kQwkConference, static_cast<std::uint16_t>(record));
    // The record number makes each name different, so no warning about shared names joins the
    // finding a test is after.
    std::string name = "B";
    name += std::to_string(record);
    PutText(board.boards[record], at::kQwkName, name);
  }
  return board;
}

// Takes the QWK names from chosen boards and checks how the finding lists them: neighbours are
// joined into a run, and the list stops after ten runs with a count of the rest.
TEST(BoardCheckTest, BoardListsAreRunsAndShort) {
  struct Case {
    const char* name;
    std::vector<std::size_t> unnamed;
    const char* where;
  };
  std::vector<std::size_t> scattered;
  // Gives the odd records 1 to 29, which is 15 boards with no two adjacent, hence 15 runs. Ten are
  // listed, up to record 19, and 21, 23, 25, 27 and 29 are the "5 more".
  for (std::size_t record = 1; record < 30; record += 2) scattered.push_back(record);
  const Case cases[] = {
      {"runs and single records", {1, 2, 3, 5, 8, 9}, "records 1-3, 5, 8-9"},
      {"cut after ten runs", scattered, "records 1, 3, 5, 7, 9, 11, 13, 15, 17, 19 and 5 more"},
  };
  for (const Case& c : cases) {
    BoardSite site;
    // Thirty boards, records 0 to 29, so the highest number used above still has a record.
    Board board = NumberedBoards(30);
    for (std::size_t record : c.unnamed) PutText(board.boards[record], at::kQwkName, "");
    board.WriteTo(site);
    const json findings = ParsedArray(RunQwkinfo(site, {"--check", "--json"}), c.name);
    ASSERT_EQ(findings.size(), 1u) << c.name;
    EXPECT_EQ(findings[0].value("where", ""), std::string("C:\\BBS\\MBOARDS.DAT, ") + c.where)
        << c.name;
    // Counts boards, not runs or listed numbers: 6 for the first case with its three runs, and 15
    // for the second although the list is cut.
    EXPECT_EQ(findings[0].value("what", ""),
              std::to_string(c.unnamed.size()) + " boards have no QWK name")
        << c.name;
  }
}

// A file one board too long is still ready for QWK, with exit code 1, since the boards up to 65535
// can all have a conference.
TEST(BoardCheckTest, BoardsPastTheLastConferenceAreAWarning) {
  BoardSite site;
  // Conference numbers 0 to 65535 serve 65536 boards; this is one more, and its record number is
  // 65536.
  Board board = NumberedBoards(65537);
  // Board 65536 is not visited by the pass: it counts in the warning only,
  // whatever it holds.
  PutText(board.boards[65536], at::kQwkName, "");
  board.WriteTo(site);
  const ProcessResult text = RunQwkinfo(site, {"--check"});
  EXPECT_EQ(text.exitCode, 1) << text.standardError;
  // An unnamed board within the range would be an error and exit code 2. That neither appears
  // shows that the last record's empty name was not judged.
  EXPECT_EQ(text.standardOutput,
            "warning: C:\\BBS\\MBOARDS.DAT, record 65536: holds 65537 board records: those after "
            "board 65535 have no conference; a QWK conference number ends at 65535: keep at most "
            "65,536 boards in the file\n"
            "ready for QWK, but look at the 1 warning above\n");
}

// A board copied off a DOS machine into <tmp>/srv/bbs, checked by its host
// directory from the root with no drive table given: the table is found from
// the board as for the report, and the packet directory is looked for there.
TEST(BoardCheckTest, ChecksAHostDirectoryWithTheDrivesFoundFromTheBoard) {
  TempDir tree;
  const std::string bbs = tree / "srv/bbs";
  ASSERT_TRUE(MakeHostDirectory(bbs));
  const Board board;
  // The files are written directly and not through WriteTo, which would also make the QWK
  // directory; the first run below needs it to be missing.
  ASSERT_TRUE(WriteFileBytes(bbs + "/STATUS.DAT", board.status));
  ASSERT_TRUE(WriteFileBytes(bbs + "/MBOARDS.DAT", board.BoardFile()));
  // canonical() needs an existing path, so it comes after the directory is made. It resolves
  // symbolic links, and the expected messages contain the resolved path, which can differ from the
  // temporary directory's own name.
  const std::string srv = std::filesystem::canonical(tree / "srv").string();
  // No drive table is put into the environment here, and the working directory is the root, so the
  // argument alone leads to the board.
  PtyOptions options;
  options.program = QWKINFO_BINARY;
  options.workingDirectory = "/";
  options.args = {"--check", bbs};

  const ProcessResult missing = RunWithoutTerminal(options);
  EXPECT_EQ(missing.exitCode, 2) << missing.standardError;
  EXPECT_EQ(
      missing.standardOutput,
      "error: C:\\BBS\\STATUS.DAT: the QWK packet directory \"C:\\BBS\\QWK\\\" does not exist (" +
          srv + "/bbs/QWK); run qwkconv, which creates it, or create it\n" +
          "not ready for QWK: 1 error\n");
  // The status calls the board's directory C:\BBS and it lies in srv/bbs, so drive C must be srv.
  // Standard error has to say so because nobody gave a table.
  EXPECT_NE(missing.standardError.find("drive C: is " + srv), std::string::npos)
      << missing.standardError;

  // Made between two runs with the same options, so the directory is the one thing that turns exit
  // code 2 into 0.
  ASSERT_TRUE(MakeHostDirectory(bbs + "/QWK"));
  const ProcessResult ready = RunWithoutTerminal(options);
  EXPECT_EQ(ready.exitCode, 0) << ready.standardError;
  EXPECT_EQ(ready.standardOutput, "ready for QWK\n");
}

// The check judges IDs as the dialogue does (the same table of cases).
TEST(BoardCheckTest, PacketIdsAreJudgedAsTheDialogueJudgesThem) {
  for (const PacketIdCase& c : kPacketIdCases) {
    SCOPED_TRACE(c.name);
    BoardSite site;
    Board board;
    PutText(board.status, at::kQwkPacketId, c.stored);
    board.WriteTo(site);
    const ProcessResult result = RunQwkinfo(site, {"--check"});
    // The rest of the board is the converted sample, so a valid ID has to give 0, not merely
    // something other than 2.
    EXPECT_EQ(result.exitCode, c.valid ? 0 : 2) << result.standardOutput;
    // Ties the exit code to its reason: the message about the ID appears exactly when the ID is
    // invalid.
    EXPECT_EQ(result.standardOutput.find("cannot name a packet file") != std::string::npos,
              !c.valid)
        << result.standardOutput;
  }
}

// A board that cannot be read is not ready: an error finding and 2 under
// --check, the viewer's 1 without it, the reason on standard error in both.
TEST(BoardCheckTest, AMissingOrUnreadableFileIsNotReady) {
  struct Case {
    const char* name;
    // Works on the files already on the host, unlike the changes to a Board in memory in the test
    // above.
    std::function<void(const BoardSite&)> change;
    const char* where;
    const char* what;
  };
  const Case cases[] = {
      {"MBOARDS.DAT missing",
       [](const BoardSite& site) { ASSERT_EQ(std::remove(site.BoardsPath().c_str()), 0); },
       "C:\\BBS\\MBOARDS.DAT", "not found"},
      {"STATUS.DAT missing",
       [](const BoardSite& site) {
         // An assertion in a lambda leaves the lambda only. It still marks the test as failed if
         // the file could not be removed.
         ASSERT_EQ(std::remove((site.Bbs() + "/STATUS.DAT").c_str()), 0);
       },
       "C:\\BBS\\STATUS.DAT", "not found"},
      {"STATUS.DAT short", [](const BoardSite& site) { site.WriteStatus(Bytes(3000, 0)); },
       "C:\\BBS\\STATUS.DAT", "3000 bytes, shorter than one system record (6253 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardSite site;
    // A whole board goes to disk first and is damaged afterwards; the other way round, WriteTo
    // would put the missing file back.
    Board().WriteTo(site);
    c.change(site);
    const ProcessResult viewer = RunQwkinfo(site, {});
    EXPECT_EQ(viewer.exitCode, 1);
    EXPECT_EQ(viewer.standardOutput, "");
    const ProcessResult text = RunQwkinfo(site, {"--check"});
    EXPECT_EQ(text.exitCode, 2);
    // rfind() from position 0 matches at the very start or not at all, so this is a test for a
    // prefix. The hint that may follow on the line is left open.
    EXPECT_EQ(text.standardOutput.rfind(std::string("error: ") + c.where + ": " + c.what, 0), 0u)
        << text.standardOutput;
    // The line feeds on both sides make the verdict a line of its own, and "1 error" shows that
    // one unreadable file does not bring on further findings.
    EXPECT_NE(text.standardOutput.find("\nnot ready for QWK: 1 error\n"), std::string::npos)
        << text.standardOutput;
    EXPECT_NE(text.standardError.find(std::string(c.where) + ": " + c.what), std::string::npos)
        << text.standardError;
    const ProcessResult asJson = RunQwkinfo(site, {"--check", "--json"});
    EXPECT_EQ(asJson.exitCode, 2);
    const json parsed = ParsedArray(asJson, c.name);
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0]["severity"], "error");
    EXPECT_EQ(parsed[0]["where"], c.where);
  }
  // A directory that does not exist is not ready either.
  BoardSite site;
  // The board in the usual place is whole, so the failure below can come only from the directory
  // named on the command line.
  Board().WriteTo(site);
  const ProcessResult missing = RunQwkinfo(site, {"--check", "C:\\NOPE"});
  EXPECT_EQ(missing.exitCode, 2) << missing.standardError;
  EXPECT_EQ(missing.standardOutput.rfind("error: C:\\NOPE: no such directory; ", 0), 0u)
      << missing.standardOutput;
  EXPECT_EQ(RunQwkinfo(site, {"C:\\NOPE"}).exitCode, 1);
}

// The converted sample of the code is what qwkconv leaves when the operator
// answers its questions so: the same bytes, and ready for QWK.
TEST(BoardCheckTest, QwkconvLeavesTheConvertedSample) {
  BoardSite site;
  WriteSample(site);
  // A fatal failure inside the helper would leave only the helper; the macro ends this test as
  // well, so a failed conversion is not followed by misleading differences in the bytes.
  ASSERT_NO_FATAL_FAILURE(ConvertSample(
      site, "", {"", "sysop", "", "", "retro computing", "", "", "", "", "", "", "events"}));

  const Board converted;
  EXPECT_EQ(site.Status(), converted.status);
  const Bytes boards = converted.BoardFile();
  const Bytes written = site.Boards();
  // The loop below indexes both files by the length of the expected one, so a shorter result has
  // to stop the test here.
  ASSERT_EQ(written.size(), boards.size());
  // Compares byte by byte so that a failure names its place: with records of 505 bytes, offset
  // 2530 is record 5, byte 5.
  for (std::size_t i = 0; i < boards.size(); ++i)
    EXPECT_EQ(written[i], boards[i]) << "record " << i / kBoardSize << " byte " << i % kBoardSize;
  const ProcessResult check = RunQwkinfo(site, {"--check"});
  EXPECT_EQ(check.exitCode, 0) << check.standardOutput;
  EXPECT_EQ(check.standardOutput, "ready for QWK\n");
}

}  // namespace
}  // namespace qwk::test

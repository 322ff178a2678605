// The conversion run end to end: qwkconv in a pseudo-terminal, typed at, its
// screen, exit code and files read.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "tests/harness/board_site.h"

namespace qwk::test {
namespace {

// The tests that hold the dialogue write the site's files first, start the program through
// Operator with that site's options, then answer the prompts in the order they are asked. Finish
// gives the exit code, after which the screen and the files are compared whole with text and bytes
// worked out beforehand. Tables of cases that convert a file get a new BoardSite for each case, so
// one run's conversion never becomes the next run's input. Cases that must end before the dialogue
// share one site and run without a terminal. The introduction is cut from the screen here, so that
// the other tests state just what follows it.
std::string AfterIntroduction(const std::string& screen) {
  const std::string intro = Introduction();
  EXPECT_EQ(screen.substr(0, intro.size()), intro);
  return screen.size() > intro.size() ? screen.substr(intro.size()) : "";
}

TEST(ConversionRunTest, DecliningAbortsInLightRedAndTouchesNothing) {
  BoardSite site;
  // Kept in a variable because the last check compares the file with these same bytes after the
  // run.
  const Bytes status = MakeStatus("2.6E");
  site.WriteStatus(status);
  Operator op(site.Options());
  ASSERT_TRUE(op.Started());
  op.Press("(Y/N) ? ", "n");
  EXPECT_EQ(op.Finish(), 1);
  EXPECT_EQ(op.Screen(), Introduction() + "N\n\n[> Aborted.\n");
  const std::string raw = op.Session().Output();
  // The attributes are searched for in the raw output, as the screen text compared above holds no
  // escape sequences. Here 91 is the bright red foreground and 25 turns blinking off; 93 below is
  // bright yellow.
  const auto red = raw.find("\x1b[91;25m");
  ASSERT_NE(red, std::string::npos);
  EXPECT_LT(red, raw.find("[> Aborted."));
  // A missing yellow sequence gives npos, the largest value, so the comparison fails then as well.
  EXPECT_LT(raw.find("\x1b[93;25m"), raw.find("Do you wish"));
  EXPECT_EQ(site.Status(), status);
}

// The output split into what the operator reads and the final bytes of the
// escape sequences between ('m' an attribute, 'J' and 'H' the clear screen).
struct SplitOutput {
  std::string text;
  std::string finals;
};

// Walks the bytes once and sends each to one side: "\x1b[93;25mHi" gives the text "Hi" and the
// finals "m". The parameters in between are dropped, so two outputs that differ only in colour
// give equal texts.
SplitOutput SplitSequences(const std::string& raw) {
  SplitOutput split;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // An escape byte without a bracket after it is kept as text, so a comparison of texts still
    // shows it.
    if (raw[i] == '\x1b' && i + 1 < raw.size() && raw[i + 1] == '[') {
      // Steps over the escape and the bracket. The bracket is 0x5B, inside the range of final
      // bytes, so the scan would otherwise stop on it at once.
      i += 2;
      while (i < raw.size() && (raw[i] < 0x40 || raw[i] > 0x7E)) ++i;
      // Output that stops in the middle of a sequence has no final byte to record.
      if (i < raw.size()) split.finals += raw[i];
      continue;
    }
    split.text += raw[i];
  }
  return split;
}

// A whole run, the board pass included, on a colour terminal, with NO_COLOR,
// on a dumb terminal and with no TERM at all: the same text and the same
// files each time, without colour where none is asked for and without any
// escape sequence where the terminal takes none.
TEST(ConversionRunTest, NoColourAndDumbTerminalsGetTheSameTextWithoutSequences) {
  // The environment of one run and what its output may hold: env is laid over the site's own
  // variables and unset names those to take away. With clears false no escape byte may appear at
  // all; with colours false only attributes are ruled out.
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::vector<std::string> unset;
    bool clears;
    bool colours;
  };
  // The colour terminal has to stay first, since its text and files become the measure for the
  // rest. An empty NO_COLOR counts as not set and keeps the colours, while an empty TERM counts as
  // a dumb terminal.
  const Case cases[] = {
      {"colour terminal", {}, {}, true, true},
      {"NO_COLOR", {{"NO_COLOR", "1"}}, {}, true, false},
      {"NO_COLOR empty", {{"NO_COLOR", ""}}, {}, true, true},
      {"TERM=dumb", {{"TERM", "dumb"}}, {}, false, false},
      {"TERM empty", {{"TERM", ""}}, {}, false, false},
      {"no TERM", {}, {"TERM"}, false, false},
      {"TERM=dumb and NO_COLOR", {{"TERM", "dumb"}, {"NO_COLOR", "yes"}}, {}, false, false},
  };
  std::string colourText;
  Bytes colourStatus;
  Bytes colourBoards;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardSite site;
    site.WriteStatus(MakeStatus("2.6E"));
    site.WriteBoards({MakeBoard("General", "", 0, ""), MakeBoard("Files", "", 0, "")});
    PtyOptions options = site.Options();
    for (const auto& [name, value] : c.env) options.env[name] = value;
    options.unsetEnv = c.unset;
    Operator op(options);
    ASSERT_TRUE(op.Started());
    op.Press("(Y/N) ? ", "Y");
    AcceptSettings(op);
    op.Press(kUpdateBoardsPrompt, "Y");
    // An empty answer keeps the name offered for the first board; the second gets a typed one, so
    // both ways of naming are compared across the terminals.
    op.Answer(kBoardNamePrompt, "");
    op.Answer(kBoardNamePrompt, "FILES");
    ASSERT_EQ(op.Finish(), 0) << op.Screen();
    const std::string raw = op.Session().Output();
    const SplitOutput split = SplitSequences(raw);
    // The two comparisons work in both directions: a sequence that is missing where it is due
    // fails as surely as one that should not be there.
    EXPECT_EQ(raw.find("\x1b[2J\x1b[H") != std::string::npos, c.clears);
    EXPECT_EQ(raw.find("\x1b[93;25m") != std::string::npos, c.colours);
    // No attribute of any kind without colour, the reset on the way out
    // included; nothing but text on a terminal that takes no sequences.
    if (!c.colours) {
      EXPECT_EQ(split.finals.find('m'), std::string::npos) << split.finals;
    }
    if (!c.clears) {
      EXPECT_EQ(raw.find('\x1b'), std::string::npos) << raw;
    }
    // Still empty only in the first case, which fills all three references. The check for the
    // closing line keeps a run that stopped early from becoming the measure.
    if (colourText.empty()) {
      colourText = split.text;
      colourStatus = site.Status();
      colourBoards = site.Boards();
      EXPECT_NE(colourText.find("Conversion completed."), std::string::npos) << colourText;
    } else {
      EXPECT_EQ(split.text, colourText);
      EXPECT_EQ(site.Status(), colourStatus);
      EXPECT_EQ(site.Boards(), colourBoards);
    }
  }
}

// No STATUS.DAT is written, so the run ends soon after the accepted key. None of the refused keys
// may leave a trace: the screen goes from the question straight to one "Y", although a small "y"
// was typed.
TEST(ConversionRunTest, YesNoQuestionIgnoresOtherKeysAndEchoesUpperCase) {
  BoardSite site;
  Operator op(site.Options());
  op.Press("(Y/N) ? ", "x");
  op.Session().Type("\r");
  op.Session().Type("q7 ");
  op.Session().Type("\x1b");
  // The pause keeps the lone Escape apart from the arrow key's bytes, which begin with an Escape
  // too; the second pause does the same between the arrow key and the "y".
  std::this_thread::sleep_for(150ms);
  op.Session().Type("\x1b[A");  // an arrow key: a zero and a scan code, neither Y nor N
  std::this_thread::sleep_for(150ms);
  op.Session().Type("y");
  ASSERT_TRUE(op.WaitFor("File \"STATUS.DAT\" not found."));
  EXPECT_EQ(op.Finish(), 2);
  EXPECT_EQ(AfterIntroduction(op.Screen()),
            "Y\n\n\n[> Reading STATUS.DAT configuration.\nFile \"STATUS.DAT\" not found.\n");
}

// The line stays as the operator knows it; the exit code tells a script that
// nothing was converted: 2, DOS's file not found.
TEST(ConversionRunTest, UnreadableStatusFileIsReportedAsNotFound) {
  // With present false no file is written and size is not used.
  struct Case {
    const char* name;
    bool present;
    std::size_t size;
  };
  const Case cases[] = {
      {"missing", false, 0},
      {"empty", true, 0},
      {"one byte short", true, kStatusSize - 1},
  };
  for (const Case& c : cases) {
    BoardSite site;
    if (c.present) {
      Bytes status = MakeStatus("2.6E");
      // A full record is cut down to the size of the case. One byte less than kStatusSize is the
      // longest file that must still be refused.
      status.resize(c.size);
      site.WriteStatus(status);
    }
    Operator op(site.Options());
    op.Press("(Y/N) ? ", "Y");
    EXPECT_EQ(op.Finish(), 2) << c.name;
    EXPECT_EQ(AfterIntroduction(op.Screen()),
              "Y\n\n\n[> Reading STATUS.DAT configuration.\nFile \"STATUS.DAT\" not found.\n")
        << c.name;
    // The refused file must keep its length, neither filled up to a whole record nor emptied.
    if (c.present) {
      EXPECT_EQ(site.Status().size(), c.size) << c.name;
    }
  }
}

TEST(ConversionRunTest, KeepingEverySettingChangesOnlyTheVersionTag) {
  BoardSite site;
  Bytes status = MakeStatus("2.6F");
  // Bytes after the record, as a file longer than one record would have. The comparison at the end
  // takes in the whole file, so the save may neither cut them off nor change them.
  Bytes tail(47, 0xA5);
  Bytes file = status;
  file.insert(file.end(), tail.begin(), tail.end());
  ASSERT_TRUE(WriteFileBytes(site.StatusPath(), file));
  Operator op(site.Options());
  op.Press("(Y/N) ? ", "Y");
  AcceptSettings(op);
  op.Press(kUpdateBoardsPrompt, "N");
  EXPECT_EQ(op.Finish(), 0);
  EXPECT_EQ(AfterIntroduction(op.Screen()), "Y\n\n\n" + KeptSettingsScreen());
  Bytes expected = file;
  PutText(expected, at::kVersionTag, "2.6F");
  EXPECT_EQ(ReadFileBytes(site.StatusPath()), expected);
}

TEST(ConversionRunTest, AnyOtherVersionTagIsConvertedAndStamped) {
  // A tag with a leading blank and an empty tag are among those that must convert like the rest.
  for (const char* version : {" 2.6D", "2.6F", "1.0", ""}) {
    BoardSite site;
    Bytes status = MakeStatus(version);
    site.WriteStatus(status);
    Operator op(site.Options());
    op.Press("(Y/N) ? ", "y");
    // Not an old version: the stored settings are offered, not reset.
    ASSERT_TRUE(op.WaitFor("Board City, State [Springfield, IL]: ")) << version;
    op.Session().Type("\r");
    // The prompts are written out with the values in brackets, so a run that offered anything but
    // the stored settings would not be answered.
    op.Answer("BBS QWK Packet Filename ID (8 chars) [SPRING]: ", "");
    op.Answer(kPacketDirPrompt, "");
    op.Answer("Maximum QWK messages total [500]: ", "");
    op.Answer("Maximum QWK messages per section [100]: ", "");
    op.Press(kUpdateBoardsPrompt, "n");
    EXPECT_EQ(op.Finish(), 0) << version;
    EXPECT_EQ(GetText(site.Status(), at::kVersionTag), "2.6F") << version;
  }
}

TEST(ConversionRunTest, FailedSaveIsNotReportedAsSuccess) {
  // The exit code tells the causes apart: 5 when the file may not be written, 2 when it is gone.
  // boardPass has a default, so the first two rows leave it out and answer N to the board
  // question.
  struct Case {
    const char* name;
    bool remove;  // else made read-only
    int exitCode;
    bool boardPass = false;
  };
  const Case cases[] = {{"read-only file", false, 5},
                        {"file removed", true, 2},
                        {"file removed, boards converted before the save", true, 2, true}};
  for (const Case& c : cases) {
    BoardSite site;
    const Bytes status = MakeStatus("2.6F");
    site.WriteStatus(status);
    const std::vector<Bytes> boards = {MakeBoard("Main", "", 0, "", 1),
                                       MakeBoard("Files", "", 0, "", 2)};
    site.WriteBoards(boards);
    Operator op(site.Options());
    op.Press("(Y/N) ? ", "Y");
    // Waiting for the first settings question proves that the load is over. Taken away any sooner,
    // the file could be missed by the load instead, which ends with another message.
    ASSERT_TRUE(op.WaitFor(kCityPrompt));
    // The record has been loaded: now take the file away from the save.
    if (c.remove) {
      ASSERT_EQ(::unlink(site.StatusPath().c_str()), 0);
    } else {
      ASSERT_EQ(::chmod(site.StatusPath().c_str(), 0444), 0);
    }
    op.Session().Type("\r");
    op.Answer(kPacketIdPrompt, "");
    op.Answer(kPacketDirPrompt, "");
    KeepLimits(op);
    op.Press(kUpdateBoardsPrompt, c.boardPass ? "Y" : "N");
    if (c.boardPass) {
      op.Answer("QWK Board Name (10 chars) [QWK000]: ", "");
      op.Answer("QWK Board Name (10 chars) [QWK001]: ", "files");
    }
    EXPECT_EQ(op.Finish(), c.exitCode) << c.name;
    // The boards written before the save stay written.
    std::vector<Bytes> expected = boards;
    // Only the second board's conference number is set, to 1; the first board gets its name alone.
    if (c.boardPass) {
      PutText(expected[0], at::kQwkName, "QWK000");
      PutWord(expected[1], at::kQwkConference, 1);
      // The offered name goes in first and the typed one over it. FILES is one character shorter
      // than QWK001, so whatever PutText leaves of the longer name is expected in the file too.
      PutText(expected[1], at::kQwkName, "QWK001");
      PutText(expected[1], at::kQwkName, "FILES");
    }
    // The board file is its records one after another, with nothing in between.
    Bytes boardFile;
    for (const Bytes& board : expected)
      boardFile.insert(boardFile.end(), board.begin(), board.end());
    EXPECT_EQ(site.Boards(), boardFile) << c.name;
    const std::string screen = op.Screen();
    EXPECT_NE(screen.find("[> Writing STATUS.DAT configuration.\nError saving STATUS.DAT\n"),
              std::string::npos)
        << c.name << screen;
    EXPECT_EQ(screen.find("Conversion completed."), std::string::npos) << c.name;
    if (c.remove) {
      EXPECT_FALSE(FileExistsOnHost(site.StatusPath())) << "the save must not create the file";
    } else {
      EXPECT_EQ(site.Status(), status) << c.name;
    }
  }
}

TEST(ConversionRunTest, CtrlCAtAQuestionEndsWith255AndRestoresTheTerminal) {
  BoardSite site;
  const Bytes status = MakeStatus("2.6E");
  site.WriteStatus(status);
  Operator op(site.Options());
  // Taken from a fresh terminal, since the program is already running on the session's own and may
  // have changed its modes.
  const std::string before = FreshTerminalModes();
  op.Press("(Y/N) ? ", "Y");
  // This answer has been accepted when the break comes, yet must not reach the file, as the last
  // comparison shows.
  op.Answer(kCityPrompt, "Somewhere");
  ASSERT_TRUE(op.WaitFor("BBS QWK Packet Filename ID"));
  op.Session().Type("\x03");
  EXPECT_EQ(op.Finish(), 255);
  EXPECT_NE(op.Screen().find("^C\n"), std::string::npos);
  EXPECT_EQ(op.Session().TerminalModes(), before);
  EXPECT_EQ(site.Status(), status);
}

TEST(ConversionRunTest, TermAndHangupEndTheRunWithoutWriting) {
  // The harness reports 128 plus the signal number for a process that a signal killed, 143 for
  // SIGTERM. An exit code of 255 therefore shows that the program caught the signal and ended by
  // itself.
  for (const int sig : {SIGTERM, SIGHUP}) {
    BoardSite site;
    const Bytes status = MakeStatus("2.6E");
    site.WriteStatus(status);
    Operator op(site.Options());
    op.Press("(Y/N) ? ", "Y");
    ASSERT_TRUE(op.WaitFor(kCityPrompt));
    op.Session().Signal(sig);
    EXPECT_EQ(op.Finish(), 255) << sig;
    EXPECT_EQ(site.Status(), status) << sig;
  }
}

TEST(ConversionRunTest, WithoutATerminalTheFirstWriteFailsWith105) {
  BoardSite site;
  site.WriteStatus(MakeStatus("2.6E"));
  const ProcessResult result = RunWithoutTerminal(site.Options());
  EXPECT_EQ(result.exitCode, 105);
  EXPECT_EQ(result.standardError,
            "qwkconv: no terminal: it asks its questions on /dev/tty\n"
            "qwkconv: the console failed: file not open for output (error 105); nothing was "
            "written\n");
  EXPECT_EQ(result.standardOutput.rfind("Runtime error 105 at ", 0), 0u) << result.standardOutput;
  EXPECT_EQ(result.standardOutput.substr(result.standardOutput.size() - 3), ".\r\n");
  // The address in the report is not fixed, so the start, the end and the length are checked
  // instead: 21 characters up to the address, 9 for the address, then the full stop and the line
  // end, 33 in all.
  EXPECT_EQ(result.standardOutput.size(),
            std::string("Runtime error 105 at 0000:0000.\r\n").size());
}

TEST(ConversionRunTest, BadDriveTableEndsBeforeTheDialogue) {
  struct Case {
    const char* name;
    std::string table;
  };
  // One site serves all the cases, because each run must end before it opens a file.
  BoardSite site;
  const Case cases[] = {
      {"no equals sign", "C/tmp"},
      {"relative directory", "C=relative/dir"},
      {"letter twice", "C=/;c=/tmp"},
      {"not a letter", "1=/"},
      {"missing directory", "C=/no/such/directory/here"},
      {"working directory on no drive", "D=/proc"},
  };
  for (const Case& c : cases) {
    PtyOptions options = site.Options();
    options.env["QWKCONV_DRIVES"] = c.table;
    const ProcessResult result = RunWithoutTerminal(options);
    EXPECT_EQ(result.exitCode, 64) << c.name;
    EXPECT_TRUE(result.standardOutput.empty()) << c.name;
    // Counting line ends holds the complaint to a single line without fixing its wording.
    EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1)
        << c.name << ": " << result.standardError;
    // The same table again, now with a terminal at hand: the exit code must not change and the
    // question must not appear.
    PtySession session;
    ASSERT_TRUE(session.Start(options));
    EXPECT_EQ(session.Wait(), 64) << c.name;
    EXPECT_EQ(session.Screen().find("Do you wish"), std::string::npos) << c.name;
  }
}

TEST(ConversionRunTest, HelpAndVersionNeedNoTerminalNorDrives) {
  BoardSite site;
  for (const char* arg : {"--help", "-h", "--version", "-V"}) {
    PtyOptions options = site.Options();
    options.args = {arg};
    // A table like this ends a normal run with 64, so exit code 0 shows that these options are
    // answered without regard to it.
    options.env["QWKCONV_DRIVES"] = "bad table";
    const ProcessResult result = RunWithoutTerminal(options);
    EXPECT_EQ(result.exitCode, 0) << arg;
    EXPECT_NE(result.standardOutput.find("qwkconv"), std::string::npos) << arg;
    // No dialogue: the screen was never cleared nor coloured.
    EXPECT_EQ(result.standardOutput.find('\x1b'), std::string::npos) << arg;
  }
}

// The network check of a multi-node installation.
TEST(NetworkCheckRunTest, UnknownNetworkTypeIsRefusedAndNothingWritten) {
  // NONET is refused as well, in either case and with blanks around it, as is an empty type.
  for (const char* type : {"LANTASTIC", "", "NONET", "  nonet "}) {
    BoardSite site;
    Bytes status = MakeStatus("2.6E");
    // This byte brings the check into play; with 0 here even LANTASTIC is let through, as the next
    // test shows.
    status[at::kMultiNode] = 1;
    PutText(status, at::kNetworkType, type);
    site.WriteStatus(status);
    const Bytes boards = MakeBoard("General", "", 0, "");
    site.WriteBoards({boards});
    Operator op(site.Options());
    op.Press("(Y/N) ? ", "Y");
    EXPECT_EQ(op.Finish(), 50) << type;  // DOS: network request not supported
    EXPECT_EQ(AfterIntroduction(op.Screen()),
              "Y\n\n\n[> Reading STATUS.DAT configuration.\nUnable to initialize network.\n")
        << type;
    EXPECT_EQ(site.Status(), status) << type;
    EXPECT_EQ(site.Boards(), boards) << type;
  }
}

TEST(NetworkCheckRunTest, NetworkTypeIsSavedTrimmedAndUpperCased) {
  struct Case {
    const char* name;
    std::uint8_t multiNode;
    const char* stored;
    const char* saved;
  };
  // The known types pass with the multi-node byte at 1 and at 7. The last row uses a type refused
  // above and shows that a single node still has its text tidied, though not checked.
  const Case cases[] = {
      {"multi-node, known type", 1, "  novell ", "NOVELL"},
      {"multi-node, other known type", 7, "msnetmachname", "MSNETMACHNAME"},
      {"single node, any text", 0, " lantastic  ", "LANTASTIC"},
  };
  for (const Case& c : cases) {
    BoardSite site;
    Bytes status = MakeStatus("2.6F");
    status[at::kMultiNode] = c.multiNode;
    PutText(status, at::kNetworkType, c.stored);
    site.WriteStatus(status);
    Operator op(site.Options());
    op.Press("(Y/N) ? ", "Y");
    AcceptSettings(op);
    op.Press(kUpdateBoardsPrompt, "N");
    EXPECT_EQ(op.Finish(), 0) << c.name;
    // Starts from the stored record, so every byte outside the two fields must come back
    // unchanged.
    Bytes expected = status;
    // The trimmed text is put over the longer stored one, so any bytes PutText leaves behind it
    // are expected in the file as well.
    PutText(expected, at::kNetworkType, c.saved);
    PutText(expected, at::kVersionTag, "2.6F");
    EXPECT_EQ(site.Status(), expected) << c.name;
  }
}

}  // namespace
}  // namespace qwk::test

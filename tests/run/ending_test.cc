// Every failing end explained on standard error in the host's terms, once the
// terminal is handed back: what failed, on which host file, what the DOS code
// means, and what was and was not written. The exit codes stay as they were.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "tests/harness/board_site.h"

namespace qwk::test {
namespace {

// Leads the program into one failing end after another and compares everything it wrote to
// standard error with a single expected line. Each table entry prepares the site, drives the
// dialogue up to the failure and states the exit code and the line. The order is fixed: the site
// is prepared before the program starts, and the errors are read only after Finish, when the run
// is over. A second test holds the two ends that are not failures to an empty standard error.
struct FailingEnd {
  const char* name;
  std::function<void(BoardSite&)> prepare;
  std::function<void(Operator&)> drive;
  int exitCode;
  std::string line;  // {BBS} stands for the board's host directory
};

// The 2.6E tag set here is the one the expected lines repeat as "still 2.6E", and count is the
// total they name, as in "of 12".
void WriteBoards(BoardSite& site, int count) {
  site.WriteStatus(MakeStatus("2.6E"));
  std::vector<Bytes> boards;
  for (int i = 0; i < count; ++i) boards.push_back(MakeBoard("Board", "", 0, ""));
  site.WriteBoards(boards);
}

// Stops right after the Y that starts the board pass. That is the whole dialogue for the entries
// where MBOARDS.DAT cannot be opened, since no board is asked about there.
void ToTheBoardPass(Operator& op) {
  op.Press("(Y/N) ? ", "Y");
  AcceptSettings(op);
  op.Press(kUpdateBoardsPrompt, "Y");
}

// Enough by itself for the entries that end while STATUS.DAT is read or its network type is
// checked.
void Confirm(Operator& op) {
  op.Press("(Y/N) ? ", "Y");
}

std::string Replaced(std::string text, const std::string& bbs) {
  const std::string mark = "{BBS}";
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    text.replace(at, mark.size(), bbs);
    // The search goes on behind the inserted path, so a path holding the mark itself could not
    // keep the loop running. With the mark at 22 and a path of 6 characters it resumes at 28.
    at += bbs.size();
  }
  return text;
}

// Has to stand above the table, which builds its lines from it: both are set up at run time, in
// the order they are defined.
const std::string kNotWritten = "STATUS.DAT was not written (still 2.6E); no board was changed";

// Where a file exists, its line gives the name found on the host; where it is missing, the
// mixed-case spelling Mboards.Dat or Status.Dat appears instead.
const FailingEnd kFailingEnds[] = {
    {"MBOARDS.DAT read-only",
     [](BoardSite& site) {
       WriteBoards(site, 2);
       // Only the board file is locked. STATUS.DAT stays as it was, so the run gets through the
       // settings before it fails.
       ASSERT_EQ(::chmod(site.BoardsPath().c_str(), 0444), 0);
     },
     ToTheBoardPass, 5,
     "qwkconv: MBOARDS.DAT ({BBS}/MBOARDS.DAT) cannot be opened for writing: access denied "
     "(DOS error 5); " +
         kNotWritten},
    {"MBOARDS.DAT missing", [](BoardSite& site) { site.WriteStatus(MakeStatus("2.6E")); },
     ToTheBoardPass, 2,
     "qwkconv: MBOARDS.DAT ({BBS}/Mboards.Dat) cannot be opened for writing: not found (DOS "
     "error 2); " +
         kNotWritten},
    {"MBOARDS.DAT a directory",
     [](BoardSite& site) {
       site.WriteStatus(MakeStatus("2.6E"));
       // A directory under the file's name gives access denied, 5, and not the 2 of a missing
       // file.
       ASSERT_TRUE(MakeHostDirectory(site.BoardsPath()));
     },
     ToTheBoardPass, 5,
     "qwkconv: MBOARDS.DAT ({BBS}/MBOARDS.DAT) is a directory and cannot be opened for writing: "
     "access denied (DOS error 5); " +
         kNotWritten},
    {"STATUS.DAT missing", [](BoardSite&) {}, Confirm, 2,
     "qwkconv: STATUS.DAT ({BBS}/Status.Dat) cannot be read: not found (DOS error 2); nothing "
     "was written"},
    {"STATUS.DAT short", [](BoardSite& site) { site.WriteStatus(Bytes(3000, 0)); }, Confirm, 2,
     "qwkconv: STATUS.DAT ({BBS}/STATUS.DAT) is 3000 bytes, shorter than one system record of "
     "6253; nothing was written"},
    {"STATUS.DAT a directory",
     [](BoardSite& site) { ASSERT_TRUE(MakeHostDirectory(site.StatusPath())); }, Confirm, 2,
     "qwkconv: STATUS.DAT ({BBS}/STATUS.DAT) is a directory; nothing was written"},
    {"STATUS.DAT a FIFO",
     [](BoardSite& site) { ASSERT_EQ(::mkfifo(site.StatusPath().c_str(), 0644), 0); }, Confirm, 2,
     "qwkconv: STATUS.DAT ({BBS}/STATUS.DAT) is a FIFO, not a file; nothing was written"},
    {"network refused",
     [](BoardSite& site) {
       Bytes status = MakeStatus("2.6E");
       status[at::kMultiNode] = 1;
       // Stored in small letters with a blank at the end, while the expected line quotes it
       // trimmed and in capitals.
       PutText(status, at::kNetworkType, "lantastic ");
       site.WriteStatus(status);
     },
     Confirm, 50,
     "qwkconv: STATUS.DAT ({BBS}/STATUS.DAT) names the network type \"LANTASTIC\" for a "
     "multi-node system, which qwkconv does not know: network request not supported (DOS error "
     "50); nothing was written"},
    {"failed save",
     [](BoardSite& site) { ASSERT_EQ(::symlink("/dev/full", site.StatusPath().c_str()), 0); },
     [](Operator& op) {
       // STATUS.DAT leads to /dev/full here, which reads as endless zero bytes and refuses every
       // write as a full disk would. The load therefore gets a whole record and the questions are
       // asked as usual; the save is the first thing to fail.
       Confirm(op);
       AcceptSettings(op);
       op.Press(kUpdateBoardsPrompt, "N");
     },
     101,
     "qwkconv: STATUS.DAT ({BBS}/STATUS.DAT) could not be saved: disk write error (error 101); "
     "the settings answered were not stored"},
    {"failed save after the board pass",
     [](BoardSite& site) {
       WriteBoards(site, 2);
       // WriteBoards has just made a regular STATUS.DAT, and symlink fails on a name that exists,
       // so the file has to go first.
       ASSERT_EQ(::unlink(site.StatusPath().c_str()), 0);
       ASSERT_EQ(::symlink("/dev/full", site.StatusPath().c_str()), 0);
     },
     [](Operator& op) {
       ToTheBoardPass(op);
       // Two answers for two boards: both are written by the time the save fails, hence "boards
       // 0-1 of 2 written".
       op.Answer(kBoardNamePrompt, "");
       op.Answer(kBoardNamePrompt, "");
     },
     101,
     "qwkconv: STATUS.DAT ({BBS}/STATUS.DAT) could not be saved: disk write error (error 101); "
     "the settings answered were not stored; boards 0-1 of 2 written"},
    {"Ctrl-C at a question", [](BoardSite& site) { WriteBoards(site, 1); },
     [](Operator& op) {
       Confirm(op);
       // The break comes behind a half-typed answer, so it has to work in the middle of a line
       // too.
       op.Press(kCityPrompt, "Spring\x03");
     },
     255, "qwkconv: interrupted at a question; STATUS.DAT was not written; no board was changed"},
    {"SIGHUP before anything was read", [](BoardSite& site) { WriteBoards(site, 1); },
     [](Operator& op) {
       // The signal must find the run at its first question. STATUS.DAT is read only after the Y,
       // which is why the line says "before anything was read".
       ASSERT_TRUE(op.WaitFor("(Y/N) ? "));
       op.Session().Signal(SIGHUP);
     },
     255, "qwkconv: the terminal went away before anything was read; nothing was written"},
    {"SIGTERM in the board pass", [](BoardSite& site) { WriteBoards(site, 12); },
     [](Operator& op) {
       ToTheBoardPass(op);
       // Six answers settle boards 0 to 5. Waiting for the heading of board 6 makes sure the sixth
       // has been dealt with before the signal, so the count in the line is the same on each run.
       for (int board = 0; board < 6; ++board) op.Answer(kBoardNamePrompt, "");
       ASSERT_TRUE(op.WaitFor("Board #6\n"));
       op.Session().Signal(SIGTERM);
     },
     255,
     "qwkconv: interrupted: boards 0-5 of 12 written; STATUS.DAT was not written (still 2.6E), "
     "so the next run sets up every board afresh"},
};

TEST(EndingTest, EveryFailingEndSaysWhatFailedWhereAndWhatWasWritten) {
  for (const FailingEnd& end : kFailingEnds) {
    SCOPED_TRACE(end.name);
    BoardSite site;
    ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));
    // A failed ASSERT inside prepare or drive leaves only that function, not this test; the trace
    // above names the entry it belongs to.
    end.prepare(site);
    Operator op(site.Options());
    end.drive(op);
    EXPECT_EQ(op.Finish(), end.exitCode) << op.Screen();
    // Compared whole, so a second line or a stray warning fails the test as much as a wrong word.
    EXPECT_EQ(site.Errors(), Replaced(end.line, site.Bbs()) + "\n");
  }
}

// The ends that need no words: a completed conversion and the operator's N.
TEST(EndingTest, CompletionAndTheOperatorsNoAddNothing) {
  for (const char* answer : {"N", "Y"}) {
    SCOPED_TRACE(answer);
    BoardSite site;
    site.WriteStatus(MakeStatus("2.6F"));
    ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/QWK"));
    Operator op(site.Options());
    op.Press("(Y/N) ? ", answer);
    // After N the run is over and asks nothing more, so the settings are answered only in the Y
    // run.
    if (*answer == 'Y') {
      AcceptSettings(op);
      op.Press(kUpdateBoardsPrompt, "N");
    }
    // Declining has an exit code of its own, 1, even though nothing is explained on standard
    // error.
    EXPECT_EQ(op.Finish(), *answer == 'Y' ? 0 : 1);
    EXPECT_EQ(site.Errors(), "");
  }
}

}  // namespace
}  // namespace qwk::test

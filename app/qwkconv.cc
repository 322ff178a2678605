// qwkconv: start-up in the order the modules need it, then the conversion run.

#include <string>
#include <string_view>

#include "console/console.h"
#include "env/dos_env.h"
#include "platform/arguments.h"
#include "platform/process.h"
#include "run/conversion.h"
#include "store/board_rules.h"
#include "util/text.h"
#include "util/version_text.h"

namespace {

// Answers a help or version request, or sets up the process and hands over to the conversion.
// Arguments come first, so --help works without a usable drive table or terminal. Next the drives
// are settled: InitBoardDrives fills the shared qwk::DriveFound, from which the notice on standard
// error is then built. Arguments and drives can end the program from main; a console that fails to
// start only adds a line to standard error, and control still reaches RunConversion. The help text
// is a template whose words in braces are filled in for the host when it is asked for.
constexpr std::string_view kHelpText =
    "Usage: qwkconv [-h | --help | -V | --version]\n"
    "\n"
    "Upgrades the data files of a ZELBOR 2.6D or 2.6E board to version 2.6F by\n"
    "adding the settings that QWK off-line mail needs. Run it in the board's\n"
    "directory: it reads STATUS.DAT there, asks its questions on the terminal\n"
    "(city and state, packet ID, packet directory, two message limits), writes\n"
    "the answers into STATUS.DAT and, if you agree, gives every board in\n"
    "MBOARDS.DAT (in the directory that STATUS.DAT names) a QWK conference\n"
    "number and a QWK name. Every other byte of both files is kept.\n"
    "\n"
    "Before you start: stop every node of the board, so no node writes the\n"
    "files while they change, and keep a copy of the board's directory:\n"
    "    {backup}\n"
    "Y/N questions take one key, without Enter. The packet directory is a DOS\n"
    "path (C:\\BBS\\QWK, or QWK below the board); Enter keeps what the brackets\n"
    "show. Accented board titles show as they are on a terminal whose locale is\n"
    "UTF-8; in any other locale each such character shows as '?'.\n"
    "\n"
    "Interrupted (Ctrl-C, or the terminal went away) before \"[> Writing\n"
    "STATUS.DAT configuration.\", STATUS.DAT is not written: the boards already\n"
    "passed keep their new QWK names, and the next run asks every question\n"
    "again; for 2.6D or 2.6E data it sets up every board afresh. One line on\n"
    "standard error says what was and was not written at every end but\n"
    "\"Conversion completed.\" and your N.\n"
    "\n"
    "Drives: the board's DOS paths (C:\\BBS\\...) stand for host directories.\n"
    "Without QWKCONV_DRIVES, qwkconv finds the drive from the board itself:\n"
    "STATUS.DAT says where the boards are (C:\\BBS\\), and the drive is the\n"
    "directory above yours where that path leads back to your directory, else\n"
    "to MBOARDS.DAT, else to a directory at all. So a board that lived in\n"
    "C:\\BBS and was copied into {board} needs nothing more than\n"
    "    {run}\n"
    "The first screen names the drive and the host files it will change, before\n"
    "you agree, and one line on standard error says which drive it took and\n"
    "why. Where nothing is found, drive C: is your directory itself. A copy\n"
    "that holds its own MBOARDS.DAT beside the board STATUS.DAT names is\n"
    "refused (64), since which board is meant cannot be told. Names in any\n"
    "language are fine: the host's UTF-8 names are seen as DOS's code page 437\n"
    "(Malaga with its accent is C:\\MALAGA); a name outside that code page\n"
    "cannot be named from DOS.\n"
    "\n"
    "QWKCONV_DRIVES sets the drives yourself, used exactly as given: entries\n"
    "LETTER=HOSTDIR separated by ';', host directories absolute, the working\n"
    "directory on one of them. You need it for a second drive (a fallback\n"
    "directory on D:), or when STATUS.DAT names a directory that is not here:\n"
    "    {given}\n"
    "\n"
    "Exit codes:\n"
    "    0    \"Conversion completed.\"\n"
    "    1    you answered N to \"Do you wish to continue\"\n"
    "    2    \"File \"STATUS.DAT\" not found.\" (DOS: file not found)\n"
    "    50   \"Unable to initialize network.\" (DOS: network request not supported)\n"
    "    64   an unknown argument, a bad drive table, a copy beside its original,\n"
    "         or a working directory that cannot be named from DOS: one line on\n"
    "         standard error, nothing opened\n"
    "    74   --help or --version could not write their text\n"
    "    105  no terminal: qwkconv asks its questions on {terminal}\n"
    "    255  {break}: STATUS.DAT is\n"
    "         not written, unless the break came after \"[> Writing STATUS.DAT\n"
    "         configuration.\", when the save goes on and it is written whole\n"
    "    n    an operation failed with error n, reported on standard output as\n"
    "         \"Runtime error nnn at ssss:oooo.\" (002: MBOARDS.DAT not found)\n"
    "    After \"Error saving STATUS.DAT\" the exit code is the DOS error of the\n"
    "    failed save (2 file gone, 5 access denied, 101 disk full, ...).\n"
    "\n"
    "qwkinfo shows the settings and boards before and after. See {manual}.\n";

// The words of the help that are the host's own.
constexpr qwk::HostWord kHelpWords[] = {
    {"backup", "cp -a /srv/bbs /srv/bbs.before-qwk",
     "xcopy /e /i /h /k D:\\Boards\\BBS D:\\Boards\\BBS.before-qwk"},
    {"given", "cd /srv/bbs && QWKCONV_DRIVES='C=/srv;D=/mnt/shared' qwkconv",
     "set QWKCONV_DRIVES=C=D:\\Boards;D=\\\\server\\share\n    {run}"},
    {"break", "Ctrl-C, the terminal went away (SIGHUP), or SIGTERM",
     "Ctrl-C or Ctrl-Break, or the console was closed"},
    {"manual", "qwkconv(1)", "README.md"},
};

// The inner call fills the words listed in kHelpWords, and the outer one, given no table, fills
// only words HostText knows by itself. The order matters: {given} has to be expanded first, or the
// {run} inside its Windows form would reach the reader unreplaced. {board}, {run} and {terminal}
// are not in kHelpWords, so a new word in the help needs either an entry there or support in
// HostText.
std::string HelpText() {
  // Twice: the Windows form of {given} holds {run}.
  return qwk::HostText(qwk::HostText(kHelpText, kHelpWords));
}

std::string Version() {
  return qwk::VersionText("qwkconv");
}

}  // namespace

// Falling off the end of main returns 0, so a normal return from RunConversion is the success
// exit. Other results, such as the 1 after an N, have to end the process from inside the run.
int main(int argc, char** argv) {
  // The test asks whether an exit code is present, not whether it is nonzero: --help yields a code
  // of 0 and still ends here. HelpText and Version are passed uncalled, so an ordinary run does
  // not build either text at this point.
  if (const auto end = qwk::ReadArguments({"qwkconv", HelpText, Version}, argc, argv)) {
    return *end;
  }
  std::string error;
  // Has to succeed before anything below runs, because the board's DOS paths mean nothing until
  // their drives stand for host directories. The error text comes back bare; the program's name
  // and the line end are added here.
  if (!qwk::InitBoardDrives(qwk::DriveFound, error)) {
    qwk::WriteStandardError("qwkconv: " + error + "\n");
    return qwk::kExitUsage;
  }
  // Success above does not imply a found drive: with found false, start-up goes on without a
  // notice.
  if (qwk::DriveFound.found) {
    qwk::WriteStandardError("qwkconv: " + qwk::FoundDriveNotice(qwk::DriveFound) + "\n");
  }
  // Comes after the drives, so path handling up to this point cannot use UpperChar and must rely
  // on the fixed case rules.
  qwk::BuildUpperTable();
  if (!qwk::ConsoleStart()) {
    // The run goes on and ends at its first console write with the report, as
    // a DOS program without a console does; this line says why.
    const std::string_view failure = qwk::ConsoleStartFailure();
    // An empty reason selects the general no-terminal line; otherwise the reason itself is shown.
    // The view is turned into a string because a literal and a string_view cannot be joined with
    // +.
    qwk::WriteStandardError(
        failure.empty()
            ? qwk::HostText("qwkconv: no terminal: it asks its questions on {terminal}\n")
            : "qwkconv: " + std::string(failure) + "\n");
  }
  // Also reached when the console did not start, since that branch does not return.
  qwk::RecordDosVersion();
  qwk::RunConversion();
}

#include "run/conversion.h"

#include "base/large_buffer.h"
#include "console/console.h"
#include "env/network.h"
#include "platform/dos_errors.h"
#include "platform/drives.h"
#include "platform/host_names.h"
#include "run/boards.h"
#include "run/dialogue.h"
#include "run/ending.h"
#include "run/settings.h"
#include "store/record_file.h"
#include "util/text.h"

namespace qwk {

QWK_LARGE_BUFFER StatusRec Status;
FoundDrive DriveFound;
bool OldVersion = false;

namespace {

constexpr std::uint8_t kDialogueColour = 14;  // yellow
constexpr std::uint8_t kAbortColour = 12;     // light red

// The two ends that stop the run before a setting is asked: the line on the
// screen says what happened, the exit code tells a script it was no success.
constexpr int kStatusNotFoundExit = kFileNotFound;
constexpr int kNetworkExit = kNetworkRequestNotSupported;

Text NetworkStatusLine;

constexpr std::size_t kScreenWidth = 80;

// A table found rather than given is shown before the operator agrees: the
// drive's host directory and the host files the run will change, so that a
// run in a copy of a board cannot rewrite another board unseen. Host names go
// out as code-page-437 text, as the board's own data does.
void ShowFoundDrive() {
  if (!DriveFound.found) return;
  const std::string drive = std::string("Drive ") + DriveLetter(DriveFound.drive) + ": is ";
  SayLineWith(drive, Text(DosTextOfHost(DriveFound.hostRoot)).View(),
              " (found from STATUS.DAT; set QWKCONV_DRIVES to choose).");
  const std::string status = DriveFound.statusHost.empty()
                                 ? "STATUS.DAT is not in " + DosTextOfHost(DriveFound.hostRoot)
                                 : "STATUS.DAT " + DosTextOfHost(DriveFound.statusHost);
  const std::string boards = DriveFound.boardsHost.empty()
                                 ? std::string("MBOARDS.DAT is not where STATUS.DAT places it")
                                 : "MBOARDS.DAT " + DosTextOfHost(DriveFound.boardsHost);
  const std::string both = status + ", " + boards;
  if (both.size() < kScreenWidth) {
    SayLineWith("", Text(both).View(), "");
  } else {
    SayLineWith("", Text(status).View(), "");
    SayLineWith("", Text(boards).View(), "");
  }
}

void ShowIntroduction() {
  LineEnd();
  CentreLine(Text(kBanner));
  LineEnd();
  CentreLine("This program sets up the new varables for ZELBOR Version 2.6f.");
  CentreLine("Only those running ZELBOR Version 2.6d/2.6e should continue.");
  LineEnd();
  SayLine("The following files will be modified:");
  SayLine("   STATUS.DAT");
  SayLine("   MBOARDS.DAT");
  LineEnd();
  CentreLine("Running this program more than once will NOT cause a loss of information.");
  LineEnd();
  LineEnd();
}

// The conversion itself, once the operator has agreed. Out of line: its
// settings and texts take some kilobytes of stack, which a run that ends at
// the first question need not touch.
[[noreturn, gnu::noinline]] void ConvertAfterConsent() {
  LineEnd();
  SayLine("[> Reading STATUS.DAT configuration.");
  Ending.stage = RunStage::kLoad;
  if (!LoadStatus(Status, &Ending.loadError)) {
    SayLine("File \"STATUS.DAT\" not found.");
    ConsoleExit(kStatusNotFoundExit);
  }
  Ending.versionTag = VersionTag(Status);
  Ending.stage = RunStage::kNetwork;
  if (!CheckNetwork(Status, NetworkStatusLine)) {
    SayLine("Unable to initialize network.");
    ConsoleExit(kNetworkExit);
  }
  // From here on every record file opens under the mode the sharing probe chose.
  OpenMode = WriteShareMode;
  OldVersion = IsOldVersion(VersionTag(Status));
  Ending.oldVersion = OldVersion;

  Ending.stage = RunStage::kSettings;
  PromptSystemSettings(Status, OldVersion);
  Ending.stage = RunStage::kBoardQuestion;

  LineEnd();
  LineEnd();
  SayLine("Multi-user systems need only update QWK message board fields once.");
  LineEnd();
  if (AskYesNo("Update QWK message board fields (Y/N) ? ") == 'Y') {
    Ending.stage = RunStage::kBoards;
    UpdateBoards(Status, OldVersion);
  }

  SetVersionTag(Status, Text(kConvertedVersion));
  LineEnd();
  SayLine("[> Writing STATUS.DAT configuration.");
  // A break, or any signal that would end or stop the run, takes effect from
  // here on once the save is over: STATUS.DAT is then either written whole
  // and synced, or its failure reported with its own error.
  ConsoleHoldBreak();
  // The screen is current while the disk syncs the record.
  ConsoleFlush();
  Ending.stage = RunStage::kSave;
  int saveError = 0;
  if (!SaveStatus(Status, &saveError)) {
    // A save that did not happen is not a completed conversion: the operator
    // learns it from the exit code as well as from the line.
    SayLine("Error saving STATUS.DAT");
    ConsoleExit(saveError);
  }
  Ending.saved = true;
  ConsoleReleaseBreak();
  LineEnd();
  SayLine("Conversion completed.");
  ConsoleExit(0);
}

}  // namespace

void RunConversion() {
  ExplainFailingEnds();
  ClearScreen();
  TextColor(kDialogueColour);
  ShowFoundDrive();
  ShowIntroduction();
  const char goOn = AskYesNo("Do you wish to continue (Y/N) ? ");
  LineEnd();
  if (goOn == 'N') {
    TextColor(kAbortColour);
    SayLine("[> Aborted.");
    ConsoleExit(1);
  }
  ConvertAfterConsent();
}

}  // namespace qwk

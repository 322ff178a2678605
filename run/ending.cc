/*
 * Turns the progress kept in Ending into the text that explains a failing end on standard error.
 * ExplainFailingEnds hands the console a callback; given the exit code, it has EndingLines choose
 * one failure from the stage, the step and the saved flag, and a helper words it. The result is
 * only as good as the fields the run has set before each operation, and the board and network
 * messages also read the loaded Status. Host paths are looked up when the message is built, so
 * they describe the disk at that moment.
 */
#include "run/ending.h"

#include "console/console.h"
#include "console/terminal.h"
#include "platform/dos_errors.h"
#include "platform/drives.h"
#include "platform/host_entry.h"
#include "platform/host_names.h"
#include "platform/process.h"
#include "run/conversion.h"
#include "store/board_rec.h"
#include "store/board_rules.h"
#include "store/status_rec.h"

namespace qwk {

RunEnding Ending;

namespace {

// Tested before the stage, because a break can end the run at more than one of them.
constexpr int kBreakExit = 255;

std::string Number(std::uint64_t value) {
  return std::to_string(value);
}

// The host file a DOS path stands for, as a message shows it; the DOS path
// itself when it names no drive.
std::string HostFileOf(Text dosPath) {
  std::string host;
  const int result = ResolveHostPath(dosPath.View(), host);
  // A file that is not found still counts as resolved, so the message can name the host path where
  // it was expected.
  if (result != kNoError && result != kFileNotFound)
    return PrintableText(HostNameOfDos(dosPath.View()));
  return PrintableText(host);
}

std::string Named(std::string_view file, Text dosPath) {
  return std::string(file) + " (" + HostFileOf(dosPath) + ")";
}

// What stands at the host path instead of a file the run can use; "" for an
// ordinary file or nothing.
std::string WhatIsThere(Text dosPath) {
  std::string host;
  // A path that does not resolve, a missing file included, adds nothing to the message; the
  // caller's own error text then stands alone.
  if (ResolveHostPath(dosPath.View(), host) != kNoError) return "";
  switch (InspectHostEntry(host).type) {
    case HostEntryType::kDirectory:
      return "is a directory";
    case HostEntryType::kFifo:
      return "is a FIFO, not a file";
    case HostEntryType::kSocket:
      return "is a socket, not a file";
    case HostEntryType::kDevice:
      return "is a device, not a file";
    case HostEntryType::kMissing:
    case HostEntryType::kFile:
      break;
  }
  return "";
}

std::string StillText() {
  return Ending.versionTag.Empty()
             ? std::string()
             : " (still " + PrintableText(HostNameOfDos(Ending.versionTag.View())) + ")";
}

// Boards are numbered from 0, so 3 written of 10 reads "boards 0-2 of 10 written". Zero is
// answered first, since written - 1 would wrap in the unsigned count.
std::string BoardsWritten() {
  const std::uint32_t written = Ending.boardsWritten;
  const std::string of = " of " + Number(Ending.boardCount);
  if (written == 0) return "no board was changed";
  if (written == 1) return "board 0" + of + " written";
  return "boards 0-" + Number(written - 1) + of + " written";
}

// What the run wrote and did not write, for an end before the save.
std::string WrittenBeforeSave() {
  // These comparisons need RunStage to stay declared in the order of the run: a stage put in the
  // wrong place would make the message claim too little or too much was written.
  if (Ending.stage < RunStage::kSettings) return "nothing was written";
  if (Ending.stage < RunStage::kBoards) return "STATUS.DAT was not written; no board was changed";
  std::string text = BoardsWritten() + "; STATUS.DAT was not written" + StillText();
  // With no board written, the closing words about the next run or the new QWK names would not
  // apply, so the text is replaced before they are added.
  if (Ending.boardsWritten == 0)
    return "STATUS.DAT was not written" + StillText() + "; no board was changed";
  text += Ending.oldVersion ? ", so the next run sets up every board afresh"
                            : ", and the boards written keep their new QWK names";
  return text;
}

// Looks for the most telling cause first: a directory that cannot be listed, a file shorter than
// one record, something there that is no file. Only when none of these fits does the load's own
// error code explain the failure.
std::string LoadFailure() {
  const Text file = StatusFileName();
  std::string host;
  const int resolved = ResolveHostPath(file.View(), host);
  const HostEntryFacts facts = InspectHostEntry(host);
  std::string what;
  std::string directory;
  if (resolved == kAccessDenied && ResolveHostPath(".", directory) == kNoError) {
    // The name is looked for without regard to letter case, which needs a
    // listing of the directory: one that may be entered but not read
    // hides the file from the run.
    what = "cannot be looked up: its directory " + PrintableText(directory) +
           " cannot be listed (" + DosErrorText(resolved) + ")";
  } else if (facts.type == HostEntryType::kFile && facts.size < kStatusRecSize) {
    what = "is " + Number(facts.size) + " bytes, shorter than one system record of " +
           Number(kStatusRecSize);
  } else if (const std::string there = WhatIsThere(file); !there.empty()) {
    what = there;
  } else {
    what = "cannot be read: " + DosErrorText(Ending.loadError);
  }
  return "qwkconv: " + Named("STATUS.DAT", file) + " " + what + "; nothing was written";
}

// Relies on Status holding the loaded record, as the network type is quoted from it. The error
// text comes from a fixed code, not from the exit code.
std::string NetworkFailure() {
  return "qwkconv: " + Named("STATUS.DAT", StatusFileName()) + " names the network type \"" +
         PrintableText(HostNameOfDos(NetworkType(Status).View())) +
         "\" for a multi-node system, which qwkconv does not know: " +
         DosErrorText(kNetworkRequestNotSupported) + "; nothing was written";
}

// Each answer is a predicate that follows the file's name, so BoardFailure can join it with "and"
// to what WhatIsThere found. The board number appears only for the steps that work on one record.
std::string BoardStepText() {
  const std::string record = " board " + Number(Ending.board);
  switch (Ending.step) {
    case BoardStep::kOpen:
      return "cannot be opened for writing";
    case BoardStep::kCount:
      return "cannot tell its size";
    case BoardStep::kRead:
      return "cannot give" + record;
    case BoardStep::kStillThere:
      return "no longer holds" + record;
    case BoardStep::kWrite:
      return "cannot take" + record + " back";
    case BoardStep::kSync:
      return "cannot be synced to the disk";
    case BoardStep::kClose:
      return "cannot be closed";
    case BoardStep::kNone:
      break;
  }
  return "failed";
}

// A write that failed while a signal waited for the record: the write's
// error is what the run ends with, and the second line says the signal came.
std::string HeldSignalLine() {
  const std::string_view signal = ConsoleHeldSignal();
  // The leading line break makes this a second line when it is appended; without a held signal
  // nothing is added.
  if (signal.empty()) return "";
  return "\nqwkconv: " + std::string(signal) +
         " came as well and waited until the record was put back; the failed write's error is "
         "the exit code";
}

std::string BoardFailure(int code) {
  // Worked out again from the disk, so on a multi-node system this can be the file in the fallback
  // directory.
  const Text file = BoardFileName(Status);
  std::string what = BoardStepText();
  if (const std::string there = WhatIsThere(file); !there.empty()) what = there + " and " + what;
  return "qwkconv: " + Named("MBOARDS.DAT", file) + " " + what + ": " + DosErrorText(code) + "; " +
         WrittenBeforeSave() + HeldSignalLine();
}

std::string SaveFailure(int code) {
  const Text file = StatusFileName();
  std::string boards;
  // Both counts are zero when no board pass took place, and the message then leaves the boards
  // out.
  if (Ending.boardCount != 0 || Ending.boardsWritten != 0) boards = "; " + BoardsWritten();
  return "qwkconv: " + Named("STATUS.DAT", file) + " could not be saved: " + DosErrorText(code) +
         "; the settings answered were not stored" + boards + HeldSignalLine();
}

std::string BreakEnd() {
  const std::string how =
      PendingBreak() == BreakKind::kInterrupt ? "interrupted" : "the terminal went away";
  // Checked before the stage, because after the save the words about unwritten files would be
  // untrue.
  if (Ending.saved)
    return "qwkconv: " + how + " once STATUS.DAT was saved: the conversion is complete";
  if (Ending.stage == RunStage::kIntroduction)
    return "qwkconv: " + how + " before anything was read; nothing was written";
  // In the board pass a break need not come at a question, so this message names no place, unlike
  // the one below.
  if (Ending.stage == RunStage::kBoards) return "qwkconv: " + how + ": " + WrittenBeforeSave();
  return "qwkconv: " + how + " at a question; " + WrittenBeforeSave();
}

void WriteEndingLines(int code) {
  const std::string lines = EndingLines(code);
  if (!lines.empty()) WriteStandardError(lines);
}

}  // namespace

// The order of the tests decides the message. Stages with a file of their own come first; in the
// board pass a step must be under way, and in the save the file must not be written yet. What is
// left is put down to the removed working directory or, failing that, to the console.
std::string EndingLines(int code) {
  if (code == 0 || code == 1) return "";
  std::string line;
  if (code == kBreakExit) {
    line = BreakEnd();
  } else if (Ending.stage == RunStage::kLoad) {
    line = LoadFailure();
  } else if (Ending.stage == RunStage::kNetwork) {
    line = NetworkFailure();
  } else if (Ending.stage == RunStage::kBoards && Ending.step != BoardStep::kNone) {
    line = BoardFailure(code);
  } else if (Ending.stage == RunStage::kSave && !Ending.saved) {
    line = SaveFailure(code);
  } else if (Ending.workingDirectoryGone) {
    // Gone, it has no host name left to look up: its DOS name and its drive.
    const int current = DosCurrentDrive();
    const Drive& drive = Drives.drives[current];
    line = std::string("qwkconv: the working directory ") + DriveLetter(current) + ":\\" +
           PrintableText(HostNameOfDos(drive.currentDir)) + " (drive " + DriveLetter(current) +
           ": is " + PrintableText(drive.hostRoot) +
           ") was removed during the run: " + DosErrorText(code) +
           "; it is not made again, and nothing was written";
  } else if (Ending.saved) {
    // The exit code still reports a failure here, so the line has to say that the conversion
    // itself was completed.
    line = "qwkconv: the console failed: " + DosErrorText(code) +
           "; STATUS.DAT was saved: the conversion is complete";
  } else {
    line = "qwkconv: the console failed: " + DosErrorText(code) + "; " + WrittenBeforeSave();
  }
  return line + "\n";
}

void ExplainFailingEnds() {
  // The note has to be set before a failure for its lines to be written.
  ConsoleSetEndingNote(WriteEndingLines);
}

}  // namespace qwk

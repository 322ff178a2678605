#pragma once

// What the run has done so far, kept as it goes, for the line on standard
// error that explains a failing end in the host's terms once the terminal is
// handed back: what failed, on which host file, what the DOS code means, and
// what was and was not written. The screen says the document's words; this
// line is what tells one exit code 2 from another.

#include <cstdint>
#include <string>

#include "base/short_string.h"

namespace qwk {

enum class RunStage : std::uint8_t {
  kIntroduction,  // nothing read yet
  kLoad,          // reading STATUS.DAT
  kNetwork,       // the network check
  kSettings,      // the settings questions
  kBoardQuestion,
  kBoards,  // the board pass
  kSave,    // writing STATUS.DAT
};

// The board file operation under way in the pass, guarded: a failure of it
// ends the run.
enum class BoardStep : std::uint8_t {
  kNone,
  kOpen,
  kCount,
  kRead,
  kStillThere,  // the board is still in the file after its question
  kWrite,
  kSync,
  kClose,
};

struct RunEnding {
  RunStage stage = RunStage::kIntroduction;
  BoardStep step = BoardStep::kNone;
  int loadError = 0;  // the failed load's own code
  Text versionTag;    // as loaded
  bool oldVersion = false;
  std::uint32_t board = 0;            // the record of the step under way
  std::uint32_t boardCount = 0;       // records the pass visits
  std::uint32_t boardsWritten = 0;    // boards 0 to boardsWritten - 1 are written back
  bool saved = false;                 // STATUS.DAT was written whole
  bool workingDirectoryGone = false;  // removed while the run was under way
};

extern RunEnding Ending;

// The one or two lines for a failing end with the exit code, "" for an end
// that needs none (0, the operator's N).
std::string EndingLines(int code);

// Sets EndingLines up as the console's ending note.
void ExplainFailingEnds();

}  // namespace qwk

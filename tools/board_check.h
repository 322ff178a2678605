#pragma once

// qwkinfo --check: judges whether QWK mail can work on a board as read by
// ReadBoardInfo, and says what to do where it cannot. It only asks the DOS
// layer questions (does a drive exist, does a directory): nothing is written.

#include <string>
#include <vector>

#include "tools/board_info.h"

namespace qwk {

enum class Severity {
  kError,    // QWK mail cannot work as the board stands
  kWarning,  // it works, but likely not as the operator meant
};

// One finding; the texts are UTF-8, the record's bytes as their glyphs.
struct Finding {
  Severity severity = Severity::kError;
  std::string what;   // what is wrong, in the operator's words
  std::string where;  // the DOS path of the file, and the records concerned
  std::string hint;   // what to do about it
};

// Every finding of the board, errors first, each group in the order of the
// files and their fields. Packet directory questions go to the DOS layer
// with the current drive table.
std::vector<Finding> CheckBoard(const BoardInfo& info);

// One line a finding, "error: WHERE: WHAT; HINT", then the verdict line.
std::string CheckText(const std::vector<Finding>& findings);
// A JSON array of {"severity", "what", "where", "hint"}.
std::string CheckJson(const std::vector<Finding>& findings);
// 0 no finding, 1 warnings only, 2 at least one error.
int CheckExitCode(const std::vector<Finding>& findings);

}  // namespace qwk

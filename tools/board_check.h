#pragma once

// qwkinfo --check: judges whether QWK mail can work on a board as read by
// ReadBoardInfo, and says what to do where it cannot. It only asks the DOS
// layer questions (does a drive exist, does a directory): nothing is written.

#include <cstdint>
#include <map>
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

// The boards as the board pass leaves them, sorted into what is wrong, one
// board at a time: only the first 65,536 boards have a conference to judge,
// so the tally never grows past what they can name, however long the file.
struct BoardTally {
  std::vector<std::uint32_t> noName;
  std::vector<std::uint32_t> noConference;  // conference 0 on a board other than board 0
  std::vector<std::uint32_t> misnumbered;
  std::vector<std::uint32_t> defaultName;
  std::map<std::string, std::vector<std::uint32_t>> byName;
};
void TallyBoard(BoardTally& tally, std::uint32_t record, const BoardRec& board);

// Every finding of the board, errors first, each group in the order of the
// files and their fields. Packet directory questions go to the DOS layer
// with the current drive table.
std::vector<Finding> CheckBoard(const BoardInfo& info, const BoardTally& boards);

// One line a finding, "error: WHERE: WHAT; HINT", then the verdict line.
std::string CheckText(const std::vector<Finding>& findings);
// A JSON array of {"severity", "what", "where", "hint"}.
std::string CheckJson(const std::vector<Finding>& findings);
// 0 no finding, 1 warnings only, 2 at least one error.
int CheckExitCode(const std::vector<Finding>& findings);

}  // namespace qwk

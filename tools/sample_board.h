#pragma once

// A sample board as a 2.6E installation in C:\BBS leaves it: a STATUS.DAT
// from before QWK and a dozen message boards with what real boards carry
// (colour code pairs in titles, code-page-437 letters and line characters,
// empty, blank and long AltNames). Every byte the records do not name is
// filler from a fixed sequence, so the sample is the same on every machine
// and a changed byte outside the QWK fields stands out.

#include <string>
#include <string_view>
#include <vector>

#include "store/board_rec.h"
#include "store/status_rec.h"

namespace qwk {

inline constexpr std::string_view kSampleStatusFile = "STATUS.DAT";
inline constexpr std::string_view kSampleBoardsFile = "MBOARDS.DAT";

StatusRec MakeSampleStatus();
std::vector<BoardRec> MakeSampleBoards();

// The same board after a conversion that took the offered limits (2000 and
// 2000), city "Millbrook, VT", packet ID MILLBRK and packet directory
// C:\BBS\QWK\, and gave every board its record number as conference and a
// QWK name of its own: the operator typed SYSOP, RETRO COMP and EVENTS where
// the offered name was only QWK and the number. Every other byte is as the
// board pass leaves it.
StatusRec MakeConvertedSampleStatus();
std::vector<BoardRec> MakeConvertedSampleBoards();

// Writes STATUS.DAT and MBOARDS.DAT into the host directory, creating it when
// missing. Refuses a directory that holds either file already, in any letter
// case. False with a one-line `error`; `writeError` is then the host error
// (errno) of a file that could not be written, 0 for any other refusal.
bool WriteSampleBoard(const std::string& hostDirectory, std::string& error,
                      int* writeError = nullptr);

}  // namespace qwk

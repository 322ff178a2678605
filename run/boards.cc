#include "run/boards.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "console/console.h"
#include "platform/dos_errors.h"
#include "run/dialogue.h"
#include "run/ending.h"
#include "run/guard.h"
#include "store/record_file.h"
#include "util/text.h"

namespace qwk {
namespace {

// The one record buffer of the pass, reused for every board.
BoardRec Board;

// The two fields the pass sets (the conference number and the QWK name with
// its length byte), as the board had them when read. The pass changes no
// other byte of a record, so these make the record as read again, to put
// back over a write that failed halfway; a copy of the whole record a board
// cost more than the rest of its set-up.
using board_field::kQwkConference;
using board_field::kQwkConferenceSize;
using board_field::kQwkName;
using board_field::kQwkNameSize;
struct FieldsAsRead {
  std::array<std::uint8_t, kQwkConferenceSize> conference;
  std::array<std::uint8_t, kQwkNameSize> qwkName;
};
FieldsAsRead AsRead;

void KeepFieldsAsRead() {
  std::copy_n(Board.bytes.begin() + kQwkConference, kQwkConferenceSize, AsRead.conference.begin());
  std::copy_n(Board.bytes.begin() + kQwkName, kQwkNameSize, AsRead.qwkName.begin());
}

void PutBackFieldsAsRead() {
  std::copy_n(AsRead.conference.begin(), kQwkConferenceSize, Board.bytes.begin() + kQwkConference);
  std::copy_n(AsRead.qwkName.begin(), kQwkNameSize, Board.bytes.begin() + kQwkName);
}

// The board is still in the file: checked only when the operator was waited
// for at its question, since another node may have cut the file short
// meanwhile, and a write-back there would make the file longer again with
// boards nobody made. A board that is gone is a record that cannot be read
// back, as a short read is.
int StillInFile(RecordFile& file, std::uint32_t record) {
  std::uint32_t count = 0;
  const int result = RecordCount(file, count);
  if (result != 0) return result;
  return record < count ? kNoError : kShortRead;
}

// Writes the board back in place. A write cut short (a full disk) has put
// only the front of the new record over the old one, which would leave the
// board half converted: its old bytes go back first, over the same place,
// and the write's own error is what ends the pass.
int WriteBack(RecordFile& file, std::uint32_t record) {
  // No signal can end the run between the two writes. After a failure the
  // hold stays: the run ends with the write's own code.
  ConsoleHoldBreak();
  const int written = Write(file, Board.bytes);
  if (written != 0 && Seek(file, record) == 0) {
    PutBackFieldsAsRead();
    Write(file, Board.bytes);
  }
  if (written == 0) ConsoleReleaseBreak();
  return written;
}

// The board's title line: its title without code pairs as data, then " #"
// and its number ("Sysop's Corner #1"), in one write statement, the number
// and the line end made on the stack.
void ShowTitleLine(const BoardRec& board, std::uint16_t index,
                   CallSite where = CallSite::current()) {
  std::array<char, sizeof " #65535\r\n"> end{' ', '#'};
  const auto [digitsEnd, error] = std::to_chars(end.data() + 2, end.data() + end.size(), index);
  (void)error;  // five digits hold every 16-bit number
  std::copy_n("\r\n", 2, digitsEnd);
  const auto size = static_cast<std::size_t>(digitsEnd + 2 - end.data());
  Guard(ConsoleWrite("", StripCodePairs(TitleInRecord(board)).View(), {end.data(), size}), where);
}

// A guarded operation on the board file, named for the line that explains
// its failure.
void GuardStep(BoardStep step, int error, CallSite where = CallSite::current()) {
  Ending.step = step;
  Guard(error, where);
  Ending.step = BoardStep::kNone;
}

}  // namespace

Text DefaultQwkName(const BoardRec& board, std::uint16_t index) {
  const Text altName = TrimBlanks(AltNameInRecord(board));
  if (!altName.Empty()) return UpperText(altName);
  return NumberedQwkName(index);
}

bool NeedsSetUp(const BoardRec& board, std::uint16_t index, bool oldVersion) {
  // Board 0 holds conference 0 once it is set up, so a zero conference marks
  // a board never set up only for the others.
  return oldVersion || QwkNameInRecord(board).empty() || (index != 0 && QwkConference(board) == 0);
}

void SetUpBoard(BoardRec& board, std::uint16_t index, bool oldVersion) {
  if (!NeedsSetUp(board, index, oldVersion)) return;
  SetQwkConference(board, index);
  // Taken after the new number is in: an AltName whose length byte claims
  // more than the field runs on into the conference number.
  SetQwkName(board, DefaultQwkName(board, index));
}

void UpdateBoards(const StatusRec& status, bool oldVersion) {
  LineEnd();
  LineEnd();
  SayLine("Initializing QWK Message Base Fields.");
  SayLine("Note: The QWK standard limits off-line board names to 10 characters.");
  LineEnd();
  SayLineWith("[> Reading ", UpperText(BoardFileName(status)).View(), " ...");
  LineEnd();

  RecordFile file;
  GuardStep(BoardStep::kOpen, Open(file, BoardFileName(status), kBoardRecSize));
  std::uint32_t count = 0;
  GuardStep(BoardStep::kCount, RecordCount(file, count));
  const std::uint32_t visited = count < kMaxBoards ? count : kMaxBoards;
  Ending.boardCount = visited;
  for (std::uint32_t record = 0; record < visited; ++record) {
    const auto index = static_cast<std::uint16_t>(record);
    Ending.board = record;
    GuardStep(BoardStep::kRead, Seek(file, record));
    GuardStep(BoardStep::kRead, Read(file, Board.bytes));
    KeepFieldsAsRead();
    SetUpBoard(Board, index, oldVersion);
    ShowTitleLine(Board, index);
    const std::uint32_t waitsBefore = ConsoleWaits();
    // Enter alone keeps the name offered; a name typed is stored in upper case.
    InputLine = AskWithDefault("QWK Board Name (10 chars) [", QwkNameInRecord(Board));
    if (!InputLine.Empty()) {
      InputLine = UpperText(InputLine);
      SetQwkName(Board, InputLine);
    }
    LineEnd();
    if (ConsoleWaits() != waitsBefore) GuardStep(BoardStep::kStillThere, StillInFile(file, record));
    GuardStep(BoardStep::kWrite, Seek(file, record));
    GuardStep(BoardStep::kWrite, WriteBack(file, record));
    Ending.boardsWritten = record + 1;
  }
  // The boards are on the disk before STATUS.DAT can say they are converted;
  // the screen is current while the disk works.
  ConsoleFlush();
  GuardStep(BoardStep::kSync, Commit(file));
  GuardStep(BoardStep::kClose, Close(file));
  if (count > visited) {
    // Conference numbers are 16 bits: the boards behind the first 65,536 have
    // none to take, so they are left exactly as they were.
    const std::uint32_t left = count - visited;
    SayLine("[> " + std::string(NumberText(static_cast<std::int32_t>(left)).View()) +
            (left == 1 ? " board" : " boards") + " behind board #65535 left as they were.");
  }
}

}  // namespace qwk

// The MBOARDS.DAT record from any 505 bytes, as the board pass handles it in
// memory: the readers stay inside the record, a board set up gets its number
// and its default name, an answer is stored cut to 10 characters, and no
// byte but the conference number and the QWK name ever changes.
//
// Input: the record, then the board's index (two bytes, little-endian), a
// byte whose lowest bit says the data are of an old version, and the answer.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "run/boards.h"
#include "store/board_rec.h"
#include "tests/harness/record_layout.h"
#include "util/text.h"

namespace qwk::fuzz {
namespace {

constexpr std::size_t kRecordSize = test::kBoardSize;
namespace at = test::at;
namespace capacity = test::capacity;

void CheckReaders(const BoardRec& board) {
  Check(Title(board).View() == TextAt(board.bytes, at::kTitle), "the title is read as stored");
  Check(AltName(board).View() == TextAt(board.bytes, at::kAltName),
        "the other name is read as far as the record reaches");
  Check(QwkName(board).View() == TextAt(board.bytes, at::kQwkName),
        "the QWK name is read as far as the record reaches");
  Check(QwkConference(board) == WordAt(board.bytes, at::kQwkConference),
        "the conference number is little-endian");
  Check(StripCodePairs(Title(board)).View().find('\x03') == std::string_view::npos,
        "the title is shown without its code pairs");
}

void CheckDefaultName(const BoardRec& board, std::uint16_t index) {
  const std::string_view altName = Trimmed(TextAt(board.bytes, at::kAltName));
  const Text name = DefaultQwkName(board, index);
  if (altName.empty()) {
    const std::string digits = std::to_string(index);
    const std::string padded = std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
    Check(name.View() == "QWK" + padded, "a board without another name gets QWK and its number");
    return;
  }
  Check(name.Length() == altName.size(), "the default name is the other name, trimmed");
  for (std::size_t i = 0; i < altName.size(); ++i) {
    Check(name.At(i + 1) == UpperChar(static_cast<std::uint8_t>(altName[i])),
          "the default name is in upper case");
  }
}

// The pass's work on one board between its read and its write-back.
void CheckBoardInPass(const BoardRec& board, std::uint16_t index, bool oldVersion,
                      std::string_view typed) {
  const bool nameEmpty = board.bytes[at::kQwkName] == 0;
  const bool setUp = oldVersion || nameEmpty || (index != 0 && QwkConference(board) == 0);
  Check(NeedsSetUp(board, index, oldVersion) == setUp,
        "a board is set up when old, unnamed, or without a conference past board 0");

  const auto passed = std::make_unique<BoardRec>(board);
  SetUpBoard(*passed, index, oldVersion);
  if (setUp) {
    // An AltName whose length byte claims more than 209 characters runs on
    // into the conference number, so its default name is taken from the
    // record with the new number in it, as the pass takes it.
    const auto numbered = std::make_unique<BoardRec>(board);
    SetQwkConference(*numbered, index);
    const Text name = DefaultQwkName(*numbered, index);
    Check(QwkConference(*passed) == index, "a board set up gets its number as its conference");
    Check(QwkName(*passed).View() == name.View().substr(0, capacity::kQwkName),
          "a board set up gets its default name, cut to 10 characters");
  } else {
    Check(passed->bytes == board.bytes, "a board not set up is left as read");
  }
  const Text answer = UpperText(TrimBlanks(Text(typed)));
  if (!answer.Empty()) {
    SetQwkName(*passed, answer);
    Check(QwkName(*passed).View() == answer.View().substr(0, capacity::kQwkName),
          "an answer is stored cut to 10 characters");
  }
  Check(QwkName(*passed).Length() <= capacity::kQwkName || (!setUp && answer.Empty()),
        "a name the pass stores has at most 10 characters");
  Check(SameOutside(board.bytes, passed->bytes,
                    {{at::kQwkConference, 2}, {at::kQwkName, 1 + capacity::kQwkName}}),
        "the pass changes the conference number and the QWK name only");
}

}  // namespace
}  // namespace qwk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qwk;
  using namespace qwk::fuzz;
  const auto board = std::make_unique<BoardRec>();
  std::copy_n(data, std::min(size, kRecordSize), board->bytes.begin());
  const std::span<const std::uint8_t> rest =
      size > kRecordSize ? std::span<const std::uint8_t>(data + kRecordSize, size - kRecordSize)
                         : std::span<const std::uint8_t>();
  const std::uint16_t index =
      rest.size() >= 2 ? static_cast<std::uint16_t>(rest[0] | (rest[1] << 8)) : 0;
  const bool oldVersion = rest.size() >= 3 && (rest[2] & 1) != 0;
  const std::string_view typed = rest.size() > 3 ? AsText(rest.subspan(3)) : std::string_view();

  CheckReaders(*board);
  CheckDefaultName(*board, index);
  CheckBoardInPass(*board, index, oldVersion, typed.substr(0, 126));
  return 0;
}

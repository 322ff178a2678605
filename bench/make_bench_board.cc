// Makes the board the benchmark converts: a STATUS.DAT of version 2.6F whose
// QWK settings are all filled in, and an MBOARDS.DAT of the asked number of
// boards, every one set up by an earlier pass (its record number as
// conference number and a QWK name), so that Enter to every question keeps
// every byte of both files.
//
//   make_bench_board HOSTDIR BOARDS
//
// writes HOSTDIR/BBS/STATUS.DAT and HOSTDIR/BBS/MBOARDS.DAT and creates
// HOSTDIR/BBS/QWK; the run then takes QWKCONV_DRIVES=C=HOSTDIR in HOSTDIR/BBS.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "run/boards.h"
#include "store/board_rec.h"
#include "store/board_rules.h"
#include "store/record_field.h"
#include "store/status_rec.h"
#include "tools/sample_board.h"
#include "util/text.h"

namespace qwk::bench {
namespace {

constexpr std::size_t kTitleCapacity = board_field::kAltName - board_field::kTitle - 1;
constexpr std::size_t kAltNameCapacity = board_field::kQwkConference - board_field::kAltName - 1;

// What the operator answered in the earlier pass; the packet directory is
// made beside the files, so the question accepts it as it stands.
StatusRec MakeStatus() {
  StatusRec status = MakeSampleStatus();
  SetVersionTag(status, Text(kConvertedVersion));
  SetCityState(status, "Orvenhale, OH");
  SetQwkPacketId(status, "ZELBOR");
  SetQwkPacketDir(status, "C:\\BBS\\QWK\\");
  SetQwkMaxTotal(status, 500);
  SetQwkMaxPerSection(status, 100);
  return status;
}

// Titles carry code pairs, as real ones do, so the pass strips them; the
// rest is plain ASCII, so the floor program shows it without a code page.
// AltNames cycle through the sample's: plain, blank, empty and long.
BoardRec MakeBoard(const std::vector<BoardRec>& samples, std::uint32_t record) {
  BoardRec board = samples[record % samples.size()];
  const std::string title =
      "\x03"
      "1Board " +
      std::to_string(record) +
      " \x03"
      "2Talk" +
      std::string(record % 23, '.');
  WriteTextField(board.bytes, board_field::kTitle, kTitleCapacity, Text(title));
  const auto index = static_cast<std::uint16_t>(record);
  SetQwkConference(board, index);
  SetQwkName(board, DefaultQwkName(board, index));
  return board;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

int Main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_bench_board HOSTDIR BOARDS\n");
    return 2;
  }
  const std::filesystem::path bbs = std::filesystem::path(argv[1]) / "BBS";
  const unsigned long count = std::strtoul(argv[2], nullptr, 10);
  // Past the boards a pass visits the records only have to be there: the
  // memory of a run must not grow with them.
  constexpr unsigned long kMostBoards = 1ul << 20;
  if (count > kMostBoards) {
    std::fprintf(stderr, "make_bench_board: at most %lu boards\n", kMostBoards);
    return 2;
  }
  std::error_code failure;
  std::filesystem::create_directories(bbs / "QWK", failure);
  if (failure) {
    std::fprintf(stderr, "make_bench_board: %s\n", failure.message().c_str());
    return 1;
  }
  const StatusRec status = MakeStatus();
  const std::vector<BoardRec> samples = MakeSampleBoards();
  std::vector<std::uint8_t> boards;
  boards.reserve(count * kBoardRecSize);
  for (std::uint32_t record = 0; record < count; ++record) {
    const BoardRec board = MakeBoard(samples, record);
    boards.insert(boards.end(), board.bytes.begin(), board.bytes.end());
  }
  const std::vector<std::uint8_t> statusBytes(status.bytes.begin(), status.bytes.end());
  if (!WriteFile(bbs / "STATUS.DAT", statusBytes) || !WriteFile(bbs / "MBOARDS.DAT", boards)) {
    std::fprintf(stderr, "make_bench_board: cannot write into %s\n", bbs.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace qwk::bench

int main(int argc, char** argv) {
  return qwk::bench::Main(argc, argv);
}

// Writes a starting corpus for every fuzz target into a directory, one folder a
// target: the answers, paths, titles, records and key sequences the system
// meets, made from the record layouts and the console's own tables.
//
//   make_seeds DIR

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "store/board_rec.h"
#include "store/board_rules.h"
#include "store/status_rec.h"
#include "tools/sample_board.h"
#include "util/text.h"

namespace qwk::fuzz {
namespace {

namespace fs = std::filesystem;

// Files are named by the order of the Add calls, so a seed put in the middle renames the ones
// after it. A second run writes over files of the same number but leaves higher-numbered ones from
// an earlier run in place.
class Corpus {
 public:
  // Missing parent folders are made too, and a folder that already exists is no error. A failure
  // throws, and since main catches nothing it ends the program.
  Corpus(const fs::path& root, std::string_view target) : dir_(root / target) {
    fs::create_directories(dir_);
  }
  // The three digits are a minimum width, so the names go from seed-000 past seed-999 without a
  // clash. Binary mode keeps line-end bytes in a seed as they are on every host.
  void Add(std::string_view bytes) {
    char name[32];
    std::snprintf(name, sizeof name, "seed-%03zu", count_++);
    std::ofstream(dir_ / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // For targets that read a fixed-size record: the whole record comes first, so `after` starts at
  // byte N.
  template <std::size_t N>
  void Add(const std::array<std::uint8_t, N>& bytes, std::string_view after = {}) {
    std::string all(reinterpret_cast<const char*>(bytes.data()), N);
    all += after;
    Add(all);
  }

 private:
  fs::path dir_;
  std::size_t count_ = 0;
};

void NumberSeeds(const fs::path& root) {
  Corpus corpus(root, "parse_number_fuzz");
  // The answers sit on the reader's limits. 268435456 is 2^28, the value from which no further
  // digit is taken, while 2684354559 is 268435455 with one more 9, which passes that test but not
  // the 32-bit range. $FFFFFFFF fills 32 bits and $100000000 needs one more.
  for (const char* answer :
       {"",
        "500",
        "abc",
        "12abc",
        "-5",
        " 7",
        "7 ",
        "$1F",
        "-$10",
        "$FFFFFFFF",
        "$100000000",
        "-",
        "   ",
        "+42",
        "99999999999",
        "2147483647",
        "2147483648",
        "-2147483648",
        "-2147483649",
        "268435456",
        "2684354559",
        "\t5",
        "0000000000000000000000000000012",
        "1234567890123456789012345678901234567890123456789012345678901234567"}) {
    corpus.Add(answer);
  }
  // The x makes the first reading fail behind the digits: "65535x" fails at character 6, and the
  // second reading takes the five before it.
  for (const std::int32_t value : {0, 1, -1, 65535, 65536, 70000, INT32_MAX, INT32_MIN}) {
    corpus.Add(std::string(NumberText(value).View()) + "x");
  }
}

// Drive C current at \BBS\NODE1, drive D present at \QWK, and a path.
std::string PathSeed(std::string_view path) {
  // The order of the parts is the seed's format: current drive, drive mask, one directory for each
  // present drive, then the path. The path comes last and needs no end mark.
  std::string seed;
  // Drives count from A: as 0, so 2 is C:.
  seed += static_cast<char>(2);          // C: current
  // 0x0C has bits 2 and 3 set, low byte first. The length 4 must be given, or the string would end
  // at the first zero byte.
  seed += std::string("\x0C\0\0\0", 4);  // C: and D: present
  seed += "BBS\\NODE1";
  seed += '\0';
  seed += "QWK";
  seed += '\0';
  seed += path;
  return seed;
}

void PathSeeds(const fs::path& root) {
  Corpus corpus(root, "expand_path_fuzz");
  for (const char* path : {"", "qwk", "..\\qwk", "\\mail\\qwk", "d:\\qwk\\", ".\\qwk\\.",
                           "..\\..\\..\\qwk", "D:", "C:", "C:\\", "...", "C:\\A\\\\B", "1:\\X",
                           "z:relative", "QWK\\", "C:\\BBS\\NODE1\\..\\.\\QWK\\", "\\", "\\\\"}) {
    corpus.Add(PathSeed(path));
  }
  corpus.Add(PathSeed(std::string(250, 'x')));
  std::string many;
  // Each round goes up one directory and down into A, so 300 characters of input stand for no more
  // than \BBS\A.
  for (int i = 0; i < 60; ++i) many += "..\\A\\";
  corpus.Add(PathSeed(many));
}

void TitleSeeds(const fs::path& root) {
  Corpus corpus(root, "strip_code_pairs_fuzz");
  // The literals are split after \x03 because a hex escape takes in every hex digit that follows:
  // "\x031" would be the single character 1. The titles put the pair at the start, in the middle
  // and cut short at the end, and let byte 3 be the second half of a pair.
  for (const std::string_view title :
       {std::string_view("General"),
        std::string_view("\x03"
                         "1General"),
        std::string_view("Programming\x03"), std::string_view("Chat \x03\x03Room"),
        std::string_view("\x03\x03\x03"),
        std::string_view("\x03"
                         "a\x03"
                         "b\x03"
                         "c"),
        std::string_view("")}) {
    corpus.Add(title);
  }
  // An odd length leaves 127 pairs and one lead byte with nothing after it.
  corpus.Add(std::string(255, '\x03'));
}

StatusRec BaseStatus(std::string_view version) {
  StatusRec status;
  // The filler makes a reader that leaves its field pick up visible junk instead of zeros. It has
  // to come before the setters, which would otherwise be overwritten.
  for (std::size_t i = 0; i < status.bytes.size(); ++i)
    status.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  SetVersionTag(status, Text(version));
  // A zero length byte makes the directory empty; the filler behind it stays.
  status.bytes[status_field::kBoardFileDir] = 0;
  status.bytes[status_field::kFallbackDir] = 0;
  SetNetworkType(status, "NONET");
  SetCityState(status, "Springfield, IL");
  SetQwkPacketId(status, "SPRING");
  SetQwkPacketDir(status, "C:\\BBS\\QWK\\");
  SetQwkMaxTotal(status, 500);
  SetQwkMaxPerSection(status, 100);
  status.bytes[status_field::kMultiNode] = 0;
  status.bytes[status_field::kNodeNumber] = 1;
  return status;
}

// Fields the status target reads that the setters cannot write: the two
// directories, which are only read.
void PutDirectory(StatusRec& status, std::size_t offset, std::string_view text) {
  status.bytes[offset] = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    status.bytes[offset + 1 + i] = static_cast<std::uint8_t>(text[i]);
}

void StatusSeeds(const fs::path& root) {
  Corpus corpus(root, "status_rec_fuzz");
  struct Case {
    std::string_view version;
    const char* boardDir;
    const char* fallbackDir;
    std::uint8_t multiNode;
    const char* network;
  };
  const Case cases[] = {
      {kVersion26E, "C:\\BBS\\", "", 0, "NONET"},
      // The tags as a sysop's files may hold them: another letter case, a blank.
      {"2.6d", "C:\\BBS", "", 0, "  novell "},
      {kConvertedVersion, "C:\\NODE1\\", "D:\\", 1, "NOVELL"},
      {kConvertedVersion, "C:\\NOWHERE\\", "D:\\", 1, "msnetmachname"},
      {" 2.6D", "", "", 1, "LANTASTIC"},
      {kVersion26E, "C:\\NOWHERE\\", "D:\\SHARED\\", 1, "DESQVIEW"},
  };
  for (const Case& c : cases) {
    StatusRec status = BaseStatus(c.version);
    PutDirectory(status, status_field::kBoardFileDir, c.boardDir);
    PutDirectory(status, status_field::kFallbackDir, c.fallbackDir);
    status.bytes[status_field::kMultiNode] = c.multiNode;
    SetNetworkType(status, c.network);
    corpus.Add(status.bytes);
  }
  // Length bytes that claim more than their fields hold.
  StatusRec wide = BaseStatus(kVersion26E);
  for (const std::size_t offset :
       {status_field::kQwkPacketId, status_field::kNetworkType, status_field::kFallbackDir,
        status_field::kBoardFileDir, status_field::kVersionTag, status_field::kCityState,
        status_field::kQwkPacketDir}) {
    // Only the length changes, so the packet id now reads as SPRING followed by filler.
    wide.bytes[offset] = 255;
  }
  corpus.Add(wide.bytes);
}

BoardRec MakeBoard(std::string_view title, std::string_view altName, std::uint16_t conference,
                   std::string_view qwkName) {
  BoardRec board;
  for (std::size_t i = 0; i < board.bytes.size(); ++i)
    board.bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
  board.bytes[board_field::kTitle] = static_cast<std::uint8_t>(title.size());
  // Starting at byte 1 relies on the title's length byte being the first of the record. Neither
  // name is cut to its field here, so callers must pass ones that fit.
  std::copy(title.begin(), title.end(), board.bytes.begin() + 1);
  board.bytes[board_field::kAltName] = static_cast<std::uint8_t>(altName.size());
  std::copy(altName.begin(), altName.end(), board.bytes.begin() + board_field::kAltName + 1);
  SetQwkConference(board, conference);
  board.bytes[board_field::kQwkName] = 0;
  SetQwkName(board, Text(qwkName));
  return board;
}

// The index goes low byte first, 1234 as D2 04, then the version flag; the answer is whatever
// remains.
std::string BoardTail(std::uint16_t index, bool oldVersion, std::string_view answer) {
  std::string tail;
  tail += static_cast<char>(index & 0xFF);
  tail += static_cast<char>(index >> 8);
  tail += oldVersion ? '\1' : '\0';
  tail += answer;
  return tail;
}

void BoardSeeds(const fs::path& root) {
  Corpus corpus(root, "board_rec_fuzz");
  corpus.Add(MakeBoard("\x03"
                       "1General",
                       "", 44, "OLDNAME")
                 .bytes,
             BoardTail(0, true, ""));
  corpus.Add(MakeBoard("Programming\x03", "Programming Languages", 9, "").bytes,
             BoardTail(1, false, "  my board name  "));
  corpus.Add(MakeBoard("Chat \x03\x03Room", "  chat  ", 0, "X").bytes, BoardTail(2, false, "   "));
  corpus.Add(MakeBoard("Files", "Files", 1, "DOWNLOADS").bytes, BoardTail(1234, false, ""));
  BoardRec wide = MakeBoard("Wide", "", 0, "NAME");
  // Set after MakeBoard so that the lengths run past the stored names into filler.
  wide.bytes[board_field::kAltName] = 255;
  wide.bytes[board_field::kQwkName] = 200;
  corpus.Add(wide.bytes, BoardTail(65535, false, "x"));
}

void KeySeeds(const fs::path& root) {
  Corpus corpus(root, "key_decoder_fuzz");
  // The first byte holds flags, 1 for UTF-8 and 2 for a cut, and the second says after how many
  // bytes to cut.
  const std::string utf8("\x01\x00", 2);  // UTF-8, no cut
  for (const char* keys : {"y",
                           "\r",
                           "\x1b",
                           "\x1b[A",
                           "\x1b[B",
                           "\x1b[C",
                           "\x1b[D",
                           "\x1bOP",
                           "\x1bOS",
                           "\x1b[1~",
                           "\x1b[2~",
                           "\x1b[3~",
                           "\x1b[5~",
                           "\x1b[6~",
                           "\x1b[11~",
                           "\x1b[24~",
                           "\x1b[[A",
                           "\x1b[[E",
                           "\x1b[1;5C",
                           "\x1b[<0;10;20M",
                           "\x1b[200~pasted\x1b[201~",
                           "\x1bx",
                           "\x1b[1234567890123456~",
                           "abc\x7f\x1b",
                           "\x03"}) {
    corpus.Add(utf8 + keys);
  }
  std::string glyphs = utf8;
  // One seed holds the glyphs of all 256 code-page bytes in a row.
  for (int byte = 0; byte < 256; ++byte) glyphs += Cp437Glyph(static_cast<std::uint8_t>(byte));
  corpus.Add(glyphs);
  // Five bytes in, the cut falls between "ESC[1;2" and its final D. The seed also ends inside a
  // three-byte character.
  corpus.Add(std::string("\x03\x05") + "\x1b[1;2Dab\xc3\xa9\xe2\x94");  // cut after five bytes
  corpus.Add(std::string("\x00\x00", 2) + "caf\xe9");                   // not UTF-8
}

void Utf8Seeds(const fs::path& root) {
  Corpus corpus(root, "utf8_decoder_fuzz");
  // Steps of 17 give 16 glyphs, from byte 0 to byte 255.
  for (int byte = 0; byte < 256; byte += 17)
    corpus.Add(Cp437Glyph(static_cast<std::uint8_t>(byte)));
  // C0 AF and E0 80 AF are overlong forms of a slash, ED A0 80 is the surrogate U+D800 and F4 90
  // 80 80 is U+110000, one past the last code point. F0 9F 98 80 and EF BF BF are well formed.
  for (const char* bytes :
       {"\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf0\x9f\x98\x80",
        "\xe2\x94", "\xc3", "\xff", "\x80", "\xef\xbf\xbf"}) {
    corpus.Add(bytes);
  }
}

// The sample board as make_sample_board leaves it, converted, and converted
// with a few fields as the check finds them in the field.
void BoardCheckSeeds(const fs::path& root) {
  Corpus corpus(root, "board_check_fuzz");
  const auto add = [&corpus](const StatusRec& status, const std::vector<BoardRec>& boards,
                             std::string_view tail) {
    std::string all(reinterpret_cast<const char*>(status.bytes.data()), status.bytes.size());
    for (const BoardRec& board : boards)
      all.append(reinterpret_cast<const char*>(board.bytes.data()), board.bytes.size());
    all += tail;
    corpus.Add(all);
  };
  add(MakeSampleStatus(), MakeSampleBoards(), "");
  add(MakeConvertedSampleStatus(), MakeConvertedSampleBoards(), "");
  StatusRec status = MakeConvertedSampleStatus();
  // CON is a DOS device name, so it cannot name an ordinary file.
  SetQwkPacketId(status, "CON");
  SetQwkPacketDir(status, "D:\\QWK\\");
  SetQwkMaxTotal(status, 100);
  std::vector<BoardRec> boards = MakeConvertedSampleBoards();
  // Four boards keep the seed small and make indexes 2 and 3 below valid.
  boards.resize(4);
  SetQwkName(boards[2], "GENERAL");
  SetQwkConference(boards[3], 0);
  // The three extra bytes leave the board data at no whole number of records.
  add(status, boards, "\x01\x02\x03");
}

}  // namespace
}  // namespace qwk::fuzz

int main(int argc, char** argv) {
  using namespace qwk::fuzz;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 2;
  }
  // The folder need not exist, and the calls below can run in any order because each fills its own
  // folder.
  const fs::path root = argv[1];
  NumberSeeds(root);
  PathSeeds(root);
  TitleSeeds(root);
  StatusSeeds(root);
  BoardSeeds(root);
  KeySeeds(root);
  Utf8Seeds(root);
  BoardCheckSeeds(root);
  return 0;
}

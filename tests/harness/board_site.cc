// Records made from their layouts, the board site on disk, and the operator at the dialogue.

#include "tests/harness/board_site.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>

namespace qwk::test {

// The length has to fit one byte, so text can be at most 255 characters. at() throws when the
// record is too short, but it knows nothing of fields: a text longer than its field runs on into
// the next one.
void PutText(Bytes& record, std::size_t offset, std::string_view text) {
  record.at(offset) = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    record.at(offset + 1 + i) = static_cast<std::uint8_t>(text[i]);
}

// Low byte first: 500 is 0x01F4 and is stored as F4 01.
void PutWord(Bytes& record, std::size_t offset, std::uint16_t value) {
  record.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
  record.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

// The length comes from the record itself. A character position must follow the length byte even
// for an empty text, because at(offset + 1) is evaluated in any case.
std::string GetText(const Bytes& record, std::size_t offset) {
  const std::size_t length = record.at(offset);
  return std::string(reinterpret_cast<const char*>(&record.at(offset + 1)), length);
}

// Undoes PutWord: F4 01 gives 0xF4 | 0x0100 = 500.
std::uint16_t GetWord(const Bytes& record, std::size_t offset) {
  return static_cast<std::uint16_t>(record.at(offset) | (record.at(offset + 1) << 8));
}

namespace {
// The standard fixes the output of mt19937 for a seed, so the same size and seed give the same
// bytes in every run. The cast keeps the low eight bits of each draw.
Bytes Noise(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}
}  // namespace

// The noise must come first, since the fields are laid over it. KeptSettingsScreen spells out the
// city, packet ID, packet directory and both limits set here, so the two have to change together.
Bytes MakeStatus(std::string_view version, std::uint32_t seed) {
  Bytes status = Noise(kStatusSize, seed);
  PutText(status, at::kVersionTag, version);
  PutText(status, at::kBoardFileDir, "C:\\BBS\\");
  // An empty text writes just a zero length byte; the noise behind it stays.
  PutText(status, at::kFallbackDir, "");
  PutText(status, at::kNetworkType, "NONET");
  PutText(status, at::kCityState, "Springfield, IL");
  PutText(status, at::kQwkPacketId, "SPRING");
  PutText(status, at::kQwkPacketDir, "C:\\BBS\\QWK\\");
  PutWord(status, at::kQwkMaxTotal, 500);
  PutWord(status, at::kQwkMaxPerSection, 100);
  status[at::kMultiNode] = 0;
  status[at::kNodeNumber] = 1;
  return status;
}

// Boards made with the default seed share their noise, so give each its own seed where a test must
// tell their other bytes apart.
Bytes MakeBoard(std::string_view title, std::string_view altName, std::uint16_t conference,
                std::string_view qwkName, std::uint32_t seed) {
  Bytes board = Noise(kBoardSize, seed);
  PutText(board, at::kTitle, title);
  PutText(board, at::kAltName, altName);
  PutWord(board, at::kQwkConference, conference);
  PutText(board, at::kQwkName, qwkName);
  return board;
}

// root_ is copied from dir_, so dir_ must stay declared before it. The directory starts out
// without either data file.
BoardSite::BoardSite() : root_(dir_.Path()) {
  MakeHostDirectory(Bbs());
}

// A failed ASSERT leaves this function only; the calling test goes on unless it checks for the
// failure itself.
void BoardSite::WriteStatus(const Bytes& status) const {
  ASSERT_TRUE(WriteFileBytes(StatusPath(), status));
}

// Records follow each other with nothing between them, and tail can add a partial one: two boards
// and a 3-byte tail make 2 * kBoardSize + 3 bytes. With no boards and no tail the file is still
// made, empty.
void BoardSite::WriteBoards(const std::vector<Bytes>& boards, const Bytes& tail) const {
  Bytes file;
  for (const Bytes& board : boards) file.insert(file.end(), board.begin(), board.end());
  file.insert(file.end(), tail.begin(), tail.end());
  ASSERT_TRUE(WriteFileBytes(BoardsPath(), file));
}

PtyOptions BoardSite::Options() const {
  PtyOptions options;
  options.program = QWKCONV_BINARY;
  options.workingDirectory = Bbs();
  options.env["QWKCONV_DRIVES"] = "C=" + root_;
  // A directory of its own keeps this file off the drive the program sees.
  options.standardErrorFile = errors_ / "stderr";
  return options;
}

std::string BoardSite::Errors() const {
  return ReadFileText(errors_ / "stderr");
}

// Something must run for the terminal to be set up, and sleep leaves its modes alone. The
// session's destructor kills it, so the ten seconds are not waited out. Empty when the start
// fails.
std::string FreshTerminalModes() {
  PtySession session;
  PtyOptions options;
  options.program = std::string("/bin/sleep");
  options.args.emplace_back("10");
  options.workingDirectory = std::string("/");  // a move: GCC 12 misreads a short literal assign
  if (!session.Start(options)) return {};
  return session.TerminalModes();
}

std::string Introduction() {
  return "\n"
         "          QWKCONV 1.0 - QWK upgrade for ZELBOR - Orvenhale Board Works\n"
         "\n"
         "         This program sets up the new varables for ZELBOR Version 2.6f.\n"
         "          Only those running ZELBOR Version 2.6d/2.6e should continue.\n"
         "\n"
         "The following files will be modified:\n"
         "   STATUS.DAT\n"
         "   MBOARDS.DAT\n"
         "\n"
         "   Running this program more than once will NOT cause a loss of information.\n"
         "\n"
         "\n"
         "Do you wish to continue (Y/N) ? ";
}

Operator::Operator(const PtyOptions& options) {
  started_ = session_.Start(options);
}

// seen_ is an index into the rendered screen, just past the last match, so a prompt that comes
// twice has to appear twice to satisfy two waits.
bool Operator::WaitFor(std::string_view text) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    const std::string screen = session_.Screen();
    if (const auto found = screen.find(text, seen_); found != std::string::npos) {
      seen_ = found + text.size();
      return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    // This searches the whole screen and may find an older match, so its result is ignored; it
    // only lets output arrive before the next look.
    session_.WaitFor(text, 20ms);
  }
}

// An empty answer types Enter alone, which is a carriage return from a terminal. Without the
// prompt nothing is typed.
void Operator::Answer(std::string_view prompt, std::string_view answer) {
  ASSERT_TRUE(WaitFor(prompt)) << "no prompt \"" << prompt << "\" on:\n" << session_.Screen();
  session_.Type(std::string(answer) + "\r");
}

// No Enter follows, for questions that take a single key.
void Operator::Press(std::string_view prompt, std::string_view key) {
  ASSERT_TRUE(WaitFor(prompt)) << "no prompt \"" << prompt << "\" on:\n" << session_.Screen();
  session_.Type(key);
}

}  // namespace qwk::test

namespace qwk::test {

void KeepCityAndId(Operator& op) {
  op.Answer(kCityPrompt, "");
  // Enter keeps a stored ID; a board that has none (always so after the reset
  // of an old version) must be given one.
  ASSERT_TRUE(op.WaitFor(kPacketIdPrompt)) << op.Screen();
  // The wait above moved past the city question, so this "]: " can only be the one that ends the
  // packet ID question.
  ASSERT_TRUE(op.WaitFor("]: ")) << op.Screen();
  // A stored ID leaves "[SPRING]: " at the end of the screen, a missing one "[]: ".
  const bool none = op.Screen().ends_with("[]: ");
  op.Session().Type(none ? std::string(kGivenPacketId) + "\r" : std::string("\r"));
}

void KeepLimits(Operator& op) {
  op.Answer(kMaxTotalPrompt, "");
  op.Answer(kMaxPerSectionPrompt, "");
}

// The order must be that of the dialogue, because each wait looks only behind the one before.
void AcceptSettings(Operator& op) {
  KeepCityAndId(op);
  op.Answer(kPacketDirPrompt, "");
  KeepLimits(op);
}

std::string KeptSettingsScreen() {
  return "[> Reading STATUS.DAT configuration.\n"
         "\n"
         "Board City, State [Springfield, IL]: \n"
         "\n"
         "BBS QWK Packet Filename ID (8 chars) [SPRING]: \n"
         "\n"
         "QWK Packet directory [C:\\BBS\\QWK\\]: \n"
         "\n"
         "\n"
         "Maximum QWK messages total [500]: \n"
         "Maximum QWK messages per section [100]: \n"
         "\n"
         "\n"
         "Multi-user systems need only update QWK message board fields once.\n"
         "\n"
         "Update QWK message board fields (Y/N) ? N\n"
         "\n"
         "[> Writing STATUS.DAT configuration.\n"
         "\n"
         "Conversion completed.\n";
}

bool HasRuntimeErrorReport(const std::string& screen, int error) {
  // The number is padded to three digits, so error 5 is looked for as "005".
  char start[32];
  std::snprintf(start, sizeof start, "Runtime error %03d at ", error);
  const std::size_t at = screen.rfind(start);
  if (at == std::string::npos) return false;
  const std::string location = screen.substr(at + std::strlen(start));
  // SSSS:OOOO takes nine characters and the full stop with its line end two, hence 11. An exact
  // size also rules out any text after the report.
  if (location.size() != 11 || location[4] != ':' || location.substr(9) != ".\n") return false;
  // Index 4 is the colon; the others must be digits or capital A to F.
  for (const std::size_t i : {0, 1, 2, 3, 5, 6, 7, 8}) {
    if (!std::isdigit(static_cast<unsigned char>(location[i])) &&
        (location[i] < 'A' || location[i] > 'F'))
      return false;
  }
  return true;
}

}  // namespace qwk::test

// Nothing is lost: STATUS.DAT and MBOARDS.DAT of random bytes (length bytes
// sensible or not, partial records at the end) are converted end to end in
// the pseudo-terminal with random answers, and afterwards every byte is what
// a model of the dialogue says: the fields the answers set hold them, and
// every other byte is as it was.
//
// Each seed is one board and one operator. A failure names its seed;
// QWKCONV_PRESERVATION_SEED=N runs that seed alone, and
// QWKCONV_PRESERVATION_SEEDS=N runs seeds 1 to N (60 by default).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/board_site.h"

namespace qwk::test {
namespace {

constexpr std::size_t kSeedsByDefault = 60;

// Upper case of code page 437 from 0x80 to 0xA5, as the package's table has it.
constexpr std::uint8_t kUpper80ToA5[] = {
    0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49,
    0x49, 0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59, 0x99,
    0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,
};

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) {
    const auto byte = static_cast<std::uint8_t>(ch);
    if (byte >= 'a' && byte <= 'z') ch = static_cast<char>(byte - 0x20);
    if (byte >= 0x80 && byte <= 0xA5) ch = static_cast<char>(kUpper80ToA5[byte - 0x80]);
  }
  return upper;
}

// Without the blanks, every byte up to 32, at both ends.
std::string Trim(std::string_view text) {
  auto blank = [](char ch) { return static_cast<std::uint8_t>(ch) <= 0x20; };
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  return std::string(text);
}

// A text field as the package reads it: the length byte and as many
// characters as the record holds behind it.
std::string Field(const Bytes& record, std::size_t offset, std::size_t recordSize) {
  const std::size_t length = std::min<std::size_t>(record[offset], recordSize - offset - 1);
  return std::string(reinterpret_cast<const char*>(&record[offset + 1]), length);
}

// A text stored into a field: its first `capacity` characters and their
// count; the bytes behind keep what they held.
void Store(Bytes& record, std::size_t offset, std::size_t capacity, std::string_view text) {
  PutText(record, offset, text.substr(0, capacity));
}

bool IsPlain(std::string_view text) {
  for (const char ch : text) {
    if (ch < 0x20 || ch > 0x7E) return false;
  }
  return true;
}

// Characters the operator types as code-page-437 glyphs.
struct Glyph {
  char byte;
  const char* utf8;
};
constexpr Glyph kTypedGlyphs[] = {
    {'\x82', "\u00e9"}, {'\x01', "\u263a"}, {'\x0d', "\u266a"}, {'\xb1', "\u2592"},
    {'\x80', "\u00c7"}, {'\xa4', "\u00f1"}, {'\xe1', "\u00df"},
};

// The keys that type a text of code-page-437 bytes.
std::string Keys(std::string_view text) {
  std::string keys;
  for (const char ch : text) {
    if (ch >= 0x20 && ch <= 0x7E) {
      keys += ch;
      continue;
    }
    for (const Glyph& glyph : kTypedGlyphs) {
      if (glyph.byte == ch) keys += glyph.utf8;
    }
  }
  return keys;
}

class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}
  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_);
  }
  bool OneIn(std::size_t n) { return Below(n) == 0; }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Below(256)); }
  Bytes Noise(std::size_t size) {
    Bytes bytes(size);
    for (auto& byte : bytes) byte = Byte();
    return bytes;
  }
  std::string Noise(std::size_t from, std::size_t to) {
    std::string text(from + Below(to - from + 1), ' ');
    for (char& ch : text) ch = static_cast<char>(Byte());
    return text;
  }
  // A text of `from` to `to` characters out of the alphabet.
  std::string Text(std::string_view alphabet, std::size_t from, std::size_t to) {
    std::string text(from + Below(to - from + 1), ' ');
    for (char& ch : text) ch = alphabet[Below(alphabet.size())];
    return text;
  }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(N)];
  }

 private:
  std::mt19937 engine_;
};

const std::string kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Everything the operator can type: printable ASCII and a few glyphs.
std::string Typeable() {
  std::string all;
  for (char ch = 0x20; ch <= 0x7E; ++ch) all += ch;
  for (const Glyph& glyph : kTypedGlyphs) all += glyph.byte;
  return all;
}

// Blanks around a text, as an operator leaves them.
std::string Padded(Random& random, std::string text) {
  return std::string(random.Below(3), ' ') + text + std::string(random.Below(3), ' ');
}

// One thing the operator waits for, and the keys typed once it is there.
struct Step {
  std::string waitFor;
  std::string keys;
};

struct Scenario {
  std::string story;  // what was chosen, for the failure message
  Bytes statusFile;
  bool boardsPresent = true;
  Bytes boardsFile;
  std::vector<std::string> hostFiles;  // relative to drive C:'s root
  std::vector<Step> steps;
  int exitCode = 0;
  Bytes expectedStatus;
  Bytes expectedBoards;
  std::vector<std::string> hostDirectories;  // that must exist afterwards
};

// The dialogue as the operator meets it, with the files the model expects.
class Model {
 public:
  Model(std::uint32_t seed) : random_(seed) {}

  Scenario Build() {
    MakeStatus();
    MakeBoards();
    scenario_.expectedStatus = scenario_.statusFile;
    scenario_.expectedBoards = scenario_.boardsFile;
    Converse();
    return scenario_;
  }

 private:
  Bytes& Status() { return scenario_.expectedStatus; }
  void Say(std::string story) { scenario_.story += story + "; "; }
  void Wait(std::string text) { scenario_.steps.push_back({std::move(text), ""}); }
  void Type(std::string_view prompt, std::string keys) {
    scenario_.steps.push_back({std::string(prompt), std::move(keys)});
  }
  // The question's text, with the offered value when the screen shows it
  // plainly.
  static std::string Prompt(std::string_view question, std::string_view current) {
    if (!IsPlain(current)) return std::string(question);
    return std::string(question) + std::string(current) + "]: ";
  }

  void MakeStatus() {
    Bytes status = random_.Noise(kStatusSize);
    const char* versions[] = {"2.6D", "2.6d", "2.6E", "2.6e", "2.6F", " 2.6D", "", "2.6G"};
    if (random_.OneIn(6)) {
      status[at::kVersionTag] = random_.Byte();  // whatever the noise says
      Say("version tag of noise");
    } else {
      PutText(status, at::kVersionTag, random_.Pick(versions));
      Say("version \"" + Field(status, at::kVersionTag, kStatusSize) + "\"");
    }
    PutText(status, at::kBoardFileDir, random_.OneIn(3) ? "c:\\bbs\\" : "C:\\BBS\\");
    status[at::kMultiNode] = 0;
    if (random_.OneIn(4)) {
      const char* known[] = {"novell", " MSNET", "desqview  ", "PcMos386", "NTNXNET"};
      const char* unknown[] = {"LANTASTIC", "NONET", "", "  nonet"};
      status[at::kMultiNode] = static_cast<std::uint8_t>(1 + random_.Below(255));
      refused_ = random_.OneIn(4);
      PutText(status, at::kNetworkType, refused_ ? random_.Pick(unknown) : random_.Pick(known));
      Say(refused_ ? "multi-node, unknown network" : "multi-node");
    }
    // The directory stored: none, one the dialogue can take as it is, or
    // noise that an empty answer must never be given for.
    const char* directories[] = {"C:\\BBS\\QWK\\", "c:\\bbs\\pkt", "C:\\MAIL\\", "C:\\"};
    storedDirectoryUsable_ = true;
    switch (random_.Below(3)) {
      case 0:
        status[at::kQwkPacketDir] = 0;
        break;
      case 1:
        PutText(status, at::kQwkPacketDir, random_.Pick(directories));
        break;
      default:
        storedDirectoryUsable_ = false;
        break;
    }
    if (random_.OneIn(4)) {
      const Bytes tail = random_.Noise(1 + random_.Below(100));
      status.insert(status.end(), tail.begin(), tail.end());
      Say("bytes behind the record");
    }
    scenario_.statusFile = status;
  }

  void MakeBoards() {
    const std::size_t count = random_.Below(7);
    Bytes file;
    for (std::size_t i = 0; i < count; ++i) {
      Bytes board = random_.Noise(kBoardSize);
      if (random_.OneIn(3)) board[at::kQwkName] = 0;
      if (random_.OneIn(3)) board[at::kQwkName] = static_cast<std::uint8_t>(random_.Below(12));
      if (random_.OneIn(3)) PutWord(board, at::kQwkConference, 0);
      if (random_.OneIn(3)) board[at::kAltName] = static_cast<std::uint8_t>(random_.Below(20));
      if (random_.OneIn(3)) board[at::kTitle] = static_cast<std::uint8_t>(random_.Below(40));
      file.insert(file.end(), board.begin(), board.end());
    }
    if (random_.OneIn(2)) {
      const Bytes tail = random_.Noise(1 + random_.Below(kBoardSize - 1));
      file.insert(file.end(), tail.begin(), tail.end());
    }
    boards_ = count;
    Say(std::to_string(count) + " boards and " + std::to_string(file.size() - count * kBoardSize) +
        " bytes more");
    scenario_.boardsFile = file;
    scenario_.boardsPresent = !random_.OneIn(15);
    if (!scenario_.boardsPresent) Say("no MBOARDS.DAT");
  }

  void Converse() {
    if (random_.OneIn(15)) {
      Type(kContinuePrompt, random_.OneIn(2) ? "n" : "xN");
      Wait("[> Aborted.\n");
      Say("declined");
      scenario_.exitCode = 1;
      Restore();
      return;
    }
    Type(kContinuePrompt, random_.OneIn(2) ? "y" : "\rY");
    Wait("[> Reading STATUS.DAT configuration.\n");
    // The network check normalises the type whatever comes after it.
    Store(Status(), at::kNetworkType, capacity::kNetworkType,
          Upper(Trim(Field(Status(), at::kNetworkType, kStatusSize))));
    if (refused_) {
      Wait("Unable to initialize network.\n");
      scenario_.exitCode = 50;
      Restore();
      return;
    }
    const std::string version = Upper(Field(Status(), at::kVersionTag, kStatusSize));
    old_ = version == "2.6D" || version == "2.6E";
    if (old_) Say("old version");
    AskCity();
    AskPacketId();
    AskDirectory();
    AskLimit(kMaxTotalPrompt, at::kQwkMaxTotal);
    AskLimit(kMaxPerSectionPrompt, at::kQwkMaxPerSection);
    const bool pass = !random_.OneIn(4);
    Type(kUpdateBoardsPrompt,
         pass ? (random_.OneIn(2) ? "y" : "Y") : (random_.OneIn(2) ? "n" : "qN"));
    Say(pass ? "board pass" : "no board pass");
    if (pass) {
      if (!scenario_.boardsPresent) {
        Wait("Runtime error 002 at ");
        scenario_.exitCode = 2;
        Restore();
        return;
      }
      PassBoards();
    }
    Store(Status(), at::kVersionTag, capacity::kVersionTag, "2.6F");
    Wait("[> Writing STATUS.DAT configuration.\n\nConversion completed.\n");
  }

  // The run ends before the save: STATUS.DAT stays as it was.
  void Restore() { scenario_.expectedStatus = scenario_.statusFile; }

  void AskCity() {
    if (old_) Status()[at::kCityState] = 0;
    const std::string current = Field(Status(), at::kCityState, kStatusSize);
    std::string answer;
    switch (random_.Below(4)) {
      case 0:
        break;
      case 1:
        answer = "   ";
        break;
      default:
        answer = Padded(random_, random_.Text(Typeable(), 1, 40));
        break;
    }
    Type(Prompt(kCityPrompt, current), Keys(answer) + "\r");
    if (!Trim(answer).empty()) Store(Status(), at::kCityState, capacity::kCityState, Trim(answer));
  }

  static bool CannotNameAFile(std::string_view id) {
    for (const char ch : id) {
      const auto byte = static_cast<std::uint8_t>(ch);
      if (byte <= 0x20 || byte == 0x7F ||
          std::string_view(".\"*+,/:;<=>?[\\]|").find(ch) != std::string_view::npos)
        return true;
    }
    return false;
  }

  static std::string DeviceNamed(std::string_view id) {
    const std::string upper = Upper(std::string(id));
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1",
                               "LPT2", "LPT3", "CLOCK$"}) {
      if (upper == device) return device;
    }
    return "";
  }

  void AskPacketId() {
    if (old_) Status()[at::kQwkPacketId] = 0;
    const std::string current = Field(Status(), at::kQwkPacketId, kStatusSize);
    for (;;) {
      std::string answer;
      switch (random_.Below(4)) {
        case 0:
          break;
        case 1:
          answer = Padded(random_, random_.Text(kLetters + "\x82-_!", 1, 12));
          break;
        case 2:
          answer = random_.Text(kLetters, 1, 3) + random_.Text(" .*\\:?\x01", 1, 1) +
                   random_.Text(kLetters, 1, 3);
          break;
        default:
          answer = Padded(random_, random_.Text(Typeable(), 1, 10));
          break;
      }
      Type(Prompt(kPacketIdPrompt, current), Keys(answer) + "\r");
      const std::string worked = Upper(Trim(answer));
      // What would be stored is judged: the answer cut to the field, or the
      // stored ID that Enter would keep.
      const std::string kept = worked.empty() ? current : worked.substr(0, capacity::kQwkPacketId);
      if (kept.empty()) {
        Say("empty packet ID refused");
        Wait("The packet ID may not be empty.\n");
        continue;
      }
      if (kept.size() > capacity::kQwkPacketId) {
        Say("long stored packet ID refused");
        Wait("The packet ID may have 8 characters at most.\n");
        continue;
      }
      if (CannotNameAFile(kept)) {
        Say("packet ID refused");
        Wait("The packet ID may not hold spaces or any of . \" * + , / : ; < = > ? [ \\ ] |\n");
        continue;
      }
      if (const std::string device = DeviceNamed(kept); !device.empty()) {
        Say("device name refused");
        Wait("The packet ID may not be " + device + ": DOS takes it for a device, not a file.\n");
        continue;
      }
      if (!worked.empty()) Store(Status(), at::kQwkPacketId, capacity::kQwkPacketId, worked);
      return;
    }
  }

  // ExpandPath of an answer, with drive C: current at \BBS.
  static std::string Expand(std::string answer) {
    answer = Upper(Trim(answer));
    if (!answer.empty() && answer.back() != '\\' && answer.back() != ':') answer += '\\';
    std::string full;
    std::string_view rest = answer;
    if (rest.size() >= 2 && rest[1] == ':') {
      full = std::string(rest.substr(0, 2));
      rest.remove_prefix(2);
    } else {
      full = "C:";
    }
    if (rest.empty() || rest[0] != '\\') full += full[0] == 'C' ? "\\BBS\\" : "\\";
    full += rest;
    std::vector<std::string> kept;
    std::string_view parts = std::string_view(full).substr(3);
    for (;;) {
      const std::size_t end = parts.find('\\');
      const std::string part(parts.substr(0, end));
      if (part == "..") {
        if (!kept.empty()) kept.pop_back();
      } else if (part != ".") {
        kept.push_back(part);
      }
      if (end == std::string_view::npos) break;
      parts.remove_prefix(end + 1);
    }
    std::string result = full.substr(0, 2);
    for (const std::string& part : kept) result += "\\" + part;
    if (result.back() == ':') result += '\\';
    return result;
  }

  void AskDirectory() {
    if (old_) Status()[at::kQwkPacketDir] = 0;
    bool emptyAllowed = storedDirectoryUsable_ || old_;
    // What Enter stores and the brackets offer: the directory held before
    // the question, and once an attempt has failed, that directory when it
    // exists, else the current one. Only C:\ and C:\BBS exist before the
    // question.
    const std::string held = Trim(Field(Status(), at::kQwkPacketDir, kStatusSize));
    std::string offered = Field(Status(), at::kQwkPacketDir, kStatusSize);
    std::string enter = held;
    for (;;) {
      std::string answer;
      std::size_t kind = random_.Below(5);
      if (kind == 0 && !emptyAllowed) kind = 1;
      switch (kind) {
        case 0:
          break;
        case 1: {
          const char* parts[] = {"qwk", "Q2", "..", ".", "pkt", "X"};
          const std::size_t count = 1 + random_.Below(3);
          for (std::size_t i = 0; i < count; ++i)
            answer += std::string(i ? "\\" : "") + random_.Pick(parts);
          break;
        }
        case 2: {
          const char* absolute[] = {"\\mail\\qwk", "C:\\BBS\\Q9\\", "c:packets", "C:", "\\"};
          answer = random_.Pick(absolute);
          break;
        }
        case 3:
          answer =
              "C:\\BBS\\" + random_.Text(kLetters, 11, 20) + "\\" + random_.Text(kLetters, 11, 20);
          break;
        default:
          answer = "afile\\sub";
          break;
      }
      answer = Padded(random_, answer);
      Type(Prompt(kPacketDirPrompt, offered), Keys(answer) + "\r");
      const std::string expanded = Expand(Trim(answer).empty() ? enter : answer);
      if (expanded.size() > capacity::kQwkPacketDir) {
        Say("directory too long");
        Wait("Directory \"" + expanded + "\" is longer than 40 characters.\n");
        continue;
      }
      Store(Status(), at::kQwkPacketDir, capacity::kQwkPacketDir, expanded);
      if (expanded.starts_with("C:\\BBS\\AFILE\\")) {
        Say("directory through a file");
        Wait("Unable to create directory \"" + expanded + "\"\n");
        const std::string heldExpanded = held.empty() ? "" : Expand(held);
        enter = heldExpanded == "C:\\" || heldExpanded == "C:\\BBS\\" ? held : Expand("");
        offered = enter;
        emptyAllowed = true;  // it names a directory that exists now
        continue;
      }
      scenario_.hostDirectories.push_back(expanded);
      return;
    }
  }

  void AskLimit(std::string_view question, std::size_t offset) {
    if (old_) PutWord(Status(), offset, 2000);
    const std::uint16_t current = GetWord(Status(), offset);
    for (;;) {
      struct Answer {
        const char* typed;
        int value;  // -1 keeps, -2 refused
      };
      const Answer answers[] = {{"", -1},         {"   ", 0},    {"abc", 0}, {"12abc", 12},
                                {"$1F", 31},      {"70000", -2}, {"-5", -2}, {" 500", 500},
                                {"65535", 65535}, {"0", 0}};
      Answer answer = random_.Pick(answers);
      std::string typed = answer.typed;
      if (random_.OneIn(3)) {
        const std::size_t value = random_.Below(65536);
        typed = std::to_string(value);
        answer.value = static_cast<int>(value);
      }
      Type(std::string(question) + std::to_string(current) + "]: ", typed + "\r");
      if (answer.value == -2) {
        Wait("Please enter a number from 0 to 65535.\n");
        continue;
      }
      if (answer.value >= 0) PutWord(Status(), offset, static_cast<std::uint16_t>(answer.value));
      return;
    }
  }

  void PassBoards() {
    Wait("[> Reading C:\\BBS\\MBOARDS.DAT ...\n");
    Bytes& file = scenario_.expectedBoards;
    for (std::size_t i = 0; i < boards_; ++i) {
      Bytes board(file.begin() + i * kBoardSize, file.begin() + (i + 1) * kBoardSize);
      const bool setUp =
          old_ || board[at::kQwkName] == 0 || (i != 0 && GetWord(board, at::kQwkConference) == 0);
      if (setUp) {
        PutWord(board, at::kQwkConference, static_cast<std::uint16_t>(i));
        // Read after the new number is in: an AltName long enough runs into it.
        const std::string altName = Trim(Field(board, at::kAltName, kBoardSize));
        char number[32];
        std::snprintf(number, sizeof number, "QWK%03zu", i);
        Store(board, at::kQwkName, capacity::kQwkName,
              altName.empty() ? std::string(number) : Upper(altName));
      }
      const std::string current = Field(board, at::kQwkName, kBoardSize);
      std::string answer;
      if (random_.OneIn(2)) answer = Padded(random_, random_.Text(Typeable(), 1, 14));
      Type(Prompt(kBoardNamePrompt, current), Keys(answer) + "\r");
      const std::string worked = Upper(Trim(answer));
      if (!worked.empty()) Store(board, at::kQwkName, capacity::kQwkName, worked);
      std::copy(board.begin(), board.end(), file.begin() + i * kBoardSize);
    }
  }

  Random random_;
  Scenario scenario_;
  bool refused_ = false;
  bool old_ = false;
  bool storedDirectoryUsable_ = true;
  std::size_t boards_ = 0;
};

// Where two files first differ, or "" when they are the same.
std::string Difference(const Bytes& expected, const Bytes& actual) {
  if (expected == actual) return "";
  if (expected.size() != actual.size())
    return "size " + std::to_string(actual.size()) + ", expected " +
           std::to_string(expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] != actual[i]) {
      return "byte " + std::to_string(i) + " is " + std::to_string(actual[i]) + ", expected " +
             std::to_string(expected[i]);
    }
  }
  return "";
}

std::string HostPath(const BoardSite& site, std::string_view dosPath) {
  std::string host = site.Root();
  for (const char ch : dosPath.substr(2)) host += ch == '\\' ? '/' : ch;
  return host;
}

void RunSeed(std::uint32_t seed) {
  const Scenario scenario = Model(seed).Build();
  SCOPED_TRACE("seed " + std::to_string(seed) +
               " (QWKCONV_PRESERVATION_SEED=" + std::to_string(seed) + "): " + scenario.story);
  BoardSite site;
  site.WriteStatus(scenario.statusFile);
  if (scenario.boardsPresent) {
    ASSERT_TRUE(WriteFileBytes(site.BoardsPath(), scenario.boardsFile));
  }
  // A file where the operator may try to make a directory.
  ASSERT_TRUE(WriteFileBytes(site.Bbs() + "/AFILE", {'x'}));
  Operator op(site.Options());
  ASSERT_TRUE(op.Started());
  for (const Step& step : scenario.steps) {
    if (step.keys.empty()) {
      ASSERT_TRUE(op.WaitFor(step.waitFor)) << "no \"" << step.waitFor << "\" on:\n" << op.Screen();
    } else {
      op.Press(step.waitFor, step.keys);
    }
  }
  ASSERT_EQ(op.Finish(), scenario.exitCode) << op.Screen();
  EXPECT_EQ(Difference(scenario.expectedStatus, site.Status()), "") << "STATUS.DAT";
  if (scenario.boardsPresent) {
    EXPECT_EQ(Difference(scenario.expectedBoards, site.Boards()), "") << "MBOARDS.DAT";
  } else {
    EXPECT_FALSE(FileExistsOnHost(site.BoardsPath())) << "MBOARDS.DAT was made";
  }
  for (const std::string& directory : scenario.hostDirectories) {
    EXPECT_TRUE(std::filesystem::is_directory(HostPath(site, directory))) << directory;
  }
}

std::vector<std::uint32_t> Seeds() {
  if (const char* one = std::getenv("QWKCONV_PRESERVATION_SEED"); one != nullptr && *one != '\0')
    return {static_cast<std::uint32_t>(std::strtoul(one, nullptr, 10))};
  std::size_t count = kSeedsByDefault;
  if (const char* many = std::getenv("QWKCONV_PRESERVATION_SEEDS");
      many != nullptr && *many != '\0')
    count = std::strtoul(many, nullptr, 10);
  std::vector<std::uint32_t> seeds;
  for (std::uint32_t seed = 1; seed <= count; ++seed) seeds.push_back(seed);
  return seeds;
}

TEST(PreservationTest, EveryByteIsWhatTheAnswersMakeIt) {
  for (const std::uint32_t seed : Seeds()) {
    RunSeed(seed);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace qwk::test

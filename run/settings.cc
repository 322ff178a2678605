#include "run/settings.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "base/ascii.h"
#include "base/dos_path.h"
#include "platform/dos_errors.h"
#include "platform/drives.h"
#include "run/dialogue.h"
#include "run/ending.h"
#include "run/guard.h"
#include "store/board_rules.h"
#include "util/files.h"
#include "util/text.h"

namespace qwk {
namespace {

constexpr std::uint16_t kOldVersionMessageLimit = 2000;
constexpr std::int32_t kLargestMessageLimit = 65535;

void AskCityState(StatusRec& status) {
  LineEnd();
  InputLine = AskWithDefault("Board City, State [", CityState(status).View());
  if (!InputLine.Empty()) SetCityState(status, InputLine);
}

void AskPacketId(StatusRec& status) {
  LineEnd();
  for (;;) {
    InputLine = UpperText(
        AskWithDefault("BBS QWK Packet Filename ID (8 chars) [", QwkPacketId(status).View()));
    // Packets and replies are named after the ID, so the ID that would be
    // stored has to be a file name, and there has to be one: Enter keeps a
    // stored ID only when it is one, and cannot stand for one never given.
    const Text stored = InputLine.Empty() ? QwkPacketId(status) : PacketIdToStore(InputLine);
    const PacketIdVerdict verdict = JudgePacketId(stored);
    if (verdict.fault == PacketIdFault::kNone) break;
    if (verdict.fault == PacketIdFault::kEmpty) {
      SayLine("The packet ID may not be empty.");
    } else if (verdict.fault == PacketIdFault::kTooLong) {
      SayLine("The packet ID may have 8 characters at most.");
    } else if (verdict.fault == PacketIdFault::kDeviceName) {
      SayLine("The packet ID may not be " + std::string(verdict.device) +
              ": DOS takes it for a device, not a file.");
    } else {
      SayLine("The packet ID may not hold spaces or any of . \" * + , / : ; < = > ? [ \\ ] |");
    }
  }
  if (!InputLine.Empty()) SetQwkPacketId(status, InputLine);
}

void AskPacketDirectory(StatusRec& status) {
  // An empty answer keeps the directory held before the question; only
  // without one does it name the current directory. Once an attempt has
  // failed, Enter stores what the brackets then offer: the directory held
  // before, when it exists, else the current directory, which exists, so the
  // question can always be left. The failed path is never offered.
  const Text held = TrimBlanks(QwkPacketDir(status));
  Text offered = QwkPacketDir(status);
  Text enter = held;
  for (;;) {
    LineEnd();
    Text answer = AskWithDefault("QWK Packet directory [", offered.View());
    if (answer.Empty()) answer = enter;
    InputLine = ExpandPath(WithTrailingBackslash(UpperText(answer)));
    if (InputLine.Length() > status_field::kQwkPacketDirCapacity) {
      // Storing the first characters only would point the board at a
      // directory that was never tested or created.
      LineEnd();
      const Text tooLong =
          "\" is longer than " + NumberText(status_field::kQwkPacketDirCapacity) + " characters.";
      SayLineWith("Directory \"", InputLine.View(), tooLong.View());
      LineEnd();
      continue;
    }
    if (!InputLine.Empty()) SetQwkPacketDir(status, InputLine);
    const bool exists = DirectoryExists(InputLine);
    if (!exists) {
      // The working directory removed while the operator answered would be
      // made again, empty, as the packet directory or on its way; the run
      // ends instead, before anything is written.
      const int there = CurrentDirectoryThere();
      Ending.workingDirectoryGone = there != kNoError;
      Guard(there);
    }
    if (!exists && !CreateDirectoryPath(InputLine)) {
      LineEnd();
      SayLineWith("Unable to create directory \"", InputLine.View(), "\"");
      LineEnd();
    }
    if (DirectoryExists(InputLine)) return;
    enter = !held.Empty() && DirectoryExists(held) ? held : ExpandPath(WithTrailingBackslash(""));
    offered = enter;
  }
}

// Asks for one message limit; an answer outside the range of the word is
// refused rather than stored wrapped.
std::uint16_t AskMessageLimit(Text prompt, std::uint16_t current) {
  for (;;) {
    AskWithDefault(prompt.View(), NumberText(current).View());
    if (InputLine.Empty()) return current;
    const std::int32_t value = ParseNumber(InputLine);
    if (value >= 0 && value <= kLargestMessageLimit) return static_cast<std::uint16_t>(value);
    SayLine("Please enter a number from 0 to 65535.");
  }
}

}  // namespace

Text ExpandPath(Text path) {
  Text full;
  std::string_view rest = path.View();
  std::uint8_t drive = 0;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = AsciiUpper(static_cast<std::uint8_t>(rest[0]));
    rest.remove_prefix(2);
  } else {
    drive = static_cast<std::uint8_t>('A' + DosCurrentDrive());
  }
  full.Append(static_cast<char>(drive));
  full.Append(':');
  if (rest.empty() || rest.front() != '\\') {
    full.Append('\\');
    Text directory;
    if (drive >= 'A' && drive <= 'Z' && DosCurrentDirectory(drive - 'A', directory) &&
        !directory.Empty()) {
      full.Append(directory.View());
      full.Append('\\');
    }
  }
  full.Append(rest);

  // Components after the drive's backslash, each put in with the backslash
  // in front of it; ".." takes back the last one, never the drive's own
  // backslash.
  Text result;
  result.Append(full.View().substr(0, 2));
  std::array<std::uint8_t, 256> starts{};  // where each kept component begins in result
  std::size_t kept = 0;
  WalkDosPath(
      full.View().substr(3), PathSeparators::kBackslash,
      [&](std::string_view component) {
        starts[kept++] = result.length;
        result.Append('\\');
        for (const char ch : component) result.Append(AsciiUpper(ch));
        return true;
      },
      [&] {
        if (kept > 0) result.length = starts[--kept];
      });
  if (result.Last() == ':') result.Append('\\');
  return result;
}

void PromptSystemSettings(StatusRec& status, bool oldVersion) {
  if (oldVersion) SetCityState(status, "");
  AskCityState(status);
  if (oldVersion) SetQwkPacketId(status, "");
  AskPacketId(status);
  if (oldVersion) SetQwkPacketDir(status, "");
  AskPacketDirectory(status);
  LineEnd();
  LineEnd();
  if (oldVersion) {
    SetQwkMaxTotal(status, kOldVersionMessageLimit);
    SetQwkMaxPerSection(status, kOldVersionMessageLimit);
  }
  SetQwkMaxTotal(status, AskMessageLimit("Maximum QWK messages total [", QwkMaxTotal(status)));
  SetQwkMaxPerSection(
      status, AskMessageLimit("Maximum QWK messages per section [", QwkMaxPerSection(status)));
}

}  // namespace qwk

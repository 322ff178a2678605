#pragma once

// STATUS.DAT: one 6253-byte system record at the start of the file. Every
// byte that the conversion does not set goes back to the file as it was read.

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/short_string.h"

namespace qwk {

inline constexpr std::size_t kStatusRecSize = 6253;

struct StatusRec {
  std::array<std::uint8_t, kStatusRecSize> bytes{};
};
static_assert(sizeof(StatusRec) == kStatusRecSize);

// Field offsets and text capacities.
namespace status_field {
inline constexpr std::size_t kQwkPacketId = 109;       // ShortString, capacity 8
inline constexpr std::size_t kNetworkType = 164;       // ShortString, capacity 20
inline constexpr std::size_t kQwkMaxPerSection = 247;  // word
inline constexpr std::size_t kQwkMaxTotal = 249;       // word
inline constexpr std::size_t kFallbackDir = 762;       // ShortString, read only
inline constexpr std::size_t kBoardFileDir = 814;      // ShortString, read only
inline constexpr std::size_t kVersionTag = 1004;       // ShortString, capacity 20
inline constexpr std::size_t kCityState = 1066;        // ShortString, capacity 32
inline constexpr std::size_t kQwkPacketDir = 1099;     // ShortString, capacity 40
inline constexpr std::size_t kNodeNumber = 3628;       // byte
inline constexpr std::size_t kMultiNode = 3636;        // boolean byte
inline constexpr std::size_t kQwkPacketIdCapacity = 8;
inline constexpr std::size_t kNetworkTypeCapacity = 20;
inline constexpr std::size_t kVersionTagCapacity = 20;
inline constexpr std::size_t kCityStateCapacity = 32;
inline constexpr std::size_t kQwkPacketDirCapacity = 40;
}  // namespace status_field

Text QwkPacketId(const StatusRec& rec);
void SetQwkPacketId(StatusRec& rec, Text value);
Text NetworkType(const StatusRec& rec);
void SetNetworkType(StatusRec& rec, Text value);
std::uint16_t QwkMaxPerSection(const StatusRec& rec);
void SetQwkMaxPerSection(StatusRec& rec, std::uint16_t value);
std::uint16_t QwkMaxTotal(const StatusRec& rec);
void SetQwkMaxTotal(StatusRec& rec, std::uint16_t value);
Text FallbackDir(const StatusRec& rec);
Text BoardFileDir(const StatusRec& rec);
Text VersionTag(const StatusRec& rec);
void SetVersionTag(StatusRec& rec, Text value);
Text CityState(const StatusRec& rec);
void SetCityState(StatusRec& rec, Text value);
Text QwkPacketDir(const StatusRec& rec);
void SetQwkPacketDir(StatusRec& rec, Text value);
std::uint8_t NodeNumber(const StatusRec& rec);
bool MultiNode(const StatusRec& rec);

// "Status.Dat", relative to the current drive and directory.
Text StatusFileName();
// True when the file was opened and one whole record read into rec. The
// result code of the failed open or read is left in lastError when given.
bool LoadStatus(StatusRec& rec, int* lastError = nullptr);
// True when the file was opened, rec written as its first record and made
// durable (synced to the disk) and the file closed. The result code of the
// failed open, write, sync or close is left in lastError when given.
bool SaveStatus(const StatusRec& rec, int* lastError = nullptr);

}  // namespace qwk

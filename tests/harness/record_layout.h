#pragma once

// The layouts of the STATUS.DAT and MBOARDS.DAT records (sizes, offsets and
// capacities), written out on their own so that tests and fuzz targets check the code's readers and
// writers against the record rather than against themselves.

#include <cstddef>

namespace qwk::test {

inline constexpr std::size_t kStatusSize = 6253;
inline constexpr std::size_t kBoardSize = 505;

// Field offsets.
namespace at {
inline constexpr std::size_t kQwkPacketId = 109;
inline constexpr std::size_t kNetworkType = 164;
inline constexpr std::size_t kQwkMaxPerSection = 247;
inline constexpr std::size_t kQwkMaxTotal = 249;
inline constexpr std::size_t kFallbackDir = 762;
inline constexpr std::size_t kBoardFileDir = 814;
inline constexpr std::size_t kVersionTag = 1004;
inline constexpr std::size_t kCityState = 1066;
inline constexpr std::size_t kQwkPacketDir = 1099;
inline constexpr std::size_t kNodeNumber = 3628;
inline constexpr std::size_t kMultiNode = 3636;
inline constexpr std::size_t kTitle = 0;
inline constexpr std::size_t kAltName = 251;
inline constexpr std::size_t kQwkConference = 461;
inline constexpr std::size_t kQwkName = 493;
}  // namespace at

// How many characters each text field that the conversion writes holds; its
// length byte comes first.
namespace capacity {
inline constexpr std::size_t kQwkPacketId = 8;
inline constexpr std::size_t kNetworkType = 20;
inline constexpr std::size_t kVersionTag = 20;
inline constexpr std::size_t kCityState = 32;
inline constexpr std::size_t kQwkPacketDir = 40;
inline constexpr std::size_t kQwkName = 10;
}  // namespace capacity

}  // namespace qwk::test

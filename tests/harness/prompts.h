#pragma once

// The questions of qwkconv's dialogue as the operator sees them, up to where
// the stored value or the answer begins: what a test waits for before it
// types.

#include <string_view>

namespace qwk::test {

inline constexpr std::string_view kContinuePrompt = "Do you wish to continue (Y/N) ? ";
inline constexpr std::string_view kCityPrompt = "Board City, State [";
inline constexpr std::string_view kPacketIdPrompt = "BBS QWK Packet Filename ID (8 chars) [";
inline constexpr std::string_view kPacketDirPrompt = "QWK Packet directory [";
inline constexpr std::string_view kMaxTotalPrompt = "Maximum QWK messages total [";
inline constexpr std::string_view kMaxPerSectionPrompt = "Maximum QWK messages per section [";
inline constexpr std::string_view kUpdateBoardsPrompt = "Update QWK message board fields (Y/N) ? ";
inline constexpr std::string_view kBoardNamePrompt = "QWK Board Name (10 chars) [";

}  // namespace qwk::test

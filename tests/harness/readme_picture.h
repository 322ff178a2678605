#pragma once

// The moment of the dialogue that README shows as a picture: the board pass
// on the sample board, its first seven boards, with a name being typed.

#include <string>
#include <string_view>

namespace qwk::test {

// Where the picture is kept, from the top of the source tree.
inline constexpr std::string_view kReadmePicture = "docs/dialogue.svg";
inline constexpr std::string_view kReadmePictureTitle =
    "qwkconv's board pass on the sample board, in a terminal of 80 by 25";
inline constexpr int kReadmePictureRows = 25;
inline constexpr int kReadmePictureColumns = 80;

// Runs qwkconv on a fresh sample board in a pseudo-terminal of that size, as
// an operator answering each question when it appears, up to the moment;
// `output` is every byte it sent to the terminal by then. False with a line
// in `error` when the dialogue did not get there.
bool RunToReadmeMoment(const std::string& qwkconv, std::string& output, std::string& error);

}  // namespace qwk::test

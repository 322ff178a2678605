// Makes README's picture of the dialogue from a real run of qwkconv:
//
//   make_readme_picture QWKCONV PICTURE.svg
//
// bash tools/readme_picture.sh builds it and writes docs/dialogue.svg.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/harness/fixtures.h"
#include "tests/harness/readme_picture.h"
#include "tests/harness/screen_picture.h"
#include "tests/harness/terminal_screen.h"

int main(int argc, char** argv) {
  using namespace qwk::test;
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_readme_picture QWKCONV PICTURE.svg\n");
    return 64;
  }
  // qwkconv starts in the board's directory.
  char* qwkconv = ::realpath(argv[1], nullptr);
  if (qwkconv == nullptr) {
    std::fprintf(stderr, "make_readme_picture: no such program: %s\n", argv[1]);
    return 1;
  }
  std::string output;
  std::string error;
  const bool shown = RunToReadmeMoment(qwkconv, output, error);
  std::free(qwkconv);
  if (!shown) {
    std::fprintf(stderr, "make_readme_picture: %s\n", error.c_str());
    return 1;
  }
  const TerminalScreen screen = EmulateTerminal(output, kReadmePictureRows, kReadmePictureColumns);
  if (!WriteFileText(argv[2], ScreenPicture(screen, kReadmePictureTitle))) {
    std::fprintf(stderr, "make_readme_picture: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

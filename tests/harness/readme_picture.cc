#include "tests/harness/readme_picture.h"

#include "tests/harness/board_site.h"
#include "tools/sample_board.h"

namespace qwk::test {
namespace {

struct Step {
  std::string_view waitFor;  // what the screen shows before the keys
  std::string_view keys;
};

// The operator of the sample in README's first steps: the settings of
// Millbrook's board, then the boards' names, kept or typed where the offered
// name is only QWK and the number, and at the seventh board a name being
// typed. The screen then holds the start of the pass and its first seven
// boards.
constexpr Step kSteps[] = {
    {kContinuePrompt, "Y"},
    {kCityPrompt, "Millbrook, VT\r"},
    {kPacketIdPrompt, "MILLBRK\r"},
    {kPacketDirPrompt, "\r"},
    {kMaxTotalPrompt, "\r"},
    {kMaxPerSectionPrompt, "\r"},
    {kUpdateBoardsPrompt, "Y"},
    {"General Discussion #0\n", "\r"},
    {" Sysop's Corner ", "SYSOP\r"},
    {"Programming Languages #2\n", "\r"},
    {"Fran", "\r"},
    {"Amiga & Atari ST #4\n", "RETRO COMP\r"},
    {"nchen & Z", "\r"},
    {"Espa", "SPAN"},
};
// The echo of the last keys.
constexpr std::string_view kLastEcho = "]: SPAN";

}  // namespace

bool RunToReadmeMoment(const std::string& qwkconv, std::string& output, std::string& error) {
  TempDir dir;
  if (!WriteSampleBoard(dir / "BBS", error)) return false;
  PtyOptions options;
  options.program = qwkconv;
  options.workingDirectory = dir / "BBS";
  options.env["QWKCONV_DRIVES"] = "C=" + dir.Path();
  options.standardErrorFile = dir / "stderr";
  options.rows = kReadmePictureRows;
  options.columns = kReadmePictureColumns;
  Operator op(options);
  if (!op.Started()) {
    error = "cannot start " + qwkconv;
    return false;
  }
  // Each step waits for its text after what the step before waited for, and
  // the last for the echo of its keys: then all is on the screen, since
  // qwkconv sends what it shows before it waits for a key.
  for (const Step& step : kSteps) {
    if (!op.WaitFor(step.waitFor)) {
      error =
          "qwkconv never showed \"" + std::string(step.waitFor) + "\"; it showed:\n" + op.Screen();
      return false;
    }
    op.Session().Type(step.keys);
  }
  if (!op.WaitFor(kLastEcho)) {
    error = "qwkconv did not echo the last keys; it showed:\n" + op.Screen();
    return false;
  }
  output = op.Session().Output();
  return true;
}

}  // namespace qwk::test

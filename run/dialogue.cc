#include "run/dialogue.h"

#include <string>

#include "console/console.h"
#include "run/guard.h"
#include "util/text.h"

namespace qwk {

Text InputLine;

namespace {
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::uint8_t kScreenWidth = 80;
}  // namespace

void Say(std::string_view text, CallSite where) {
  Guard(ConsoleWrite(text), where);
}

void SayLine(std::string_view text, CallSite where) {
  std::string line(text);
  line += kLineEnd;
  Guard(ConsoleWrite(line), where);
}

void SayLineWith(std::string_view before, std::string_view data, std::string_view after,
                 CallSite where) {
  std::string line(after);
  line += kLineEnd;
  Guard(ConsoleWrite(before, data, line), where);
}

void LineEnd(CallSite where) {
  Guard(ConsoleWrite(kLineEnd), where);
}

void CentreLine(Text text, CallSite where) {
  const std::uint8_t width = text.Length() >= kScreenWidth
                                 ? 0
                                 : static_cast<std::uint8_t>((kScreenWidth - text.Length()) / 2);
  std::string line(PadRightBlanks(Text(), width).View());
  line += text.View();
  line += kLineEnd;
  Guard(ConsoleWrite(line), where);
}

char AskYesNo(Text question, CallSite where) {
  Guard(ConsoleWrite(question.View()), where);
  std::uint8_t answer = 0;
  do {
    answer = UpperChar(ReadKey());
  } while (answer != 'Y' && answer != 'N');
  const char echo[] = {static_cast<char>(answer), '\r', '\n'};
  Guard(ConsoleWrite(std::string_view(echo, sizeof echo)), where);
  return static_cast<char>(answer);
}

Text AskWithDefault(std::string_view prompt, std::string_view current, CallSite where) {
  Guard(ConsoleWrite(prompt, current, "]: "), where);
  Guard(ReadLine(InputLine), where);
  return TrimBlanks(InputLine);
}

}  // namespace qwk

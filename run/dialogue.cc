/*
 * Passes the dialogue's text and answers between the run and the console. Each write and line read
 * hands its error number to Guard with the caller's location, so a failure ends the process and
 * the code after a guarded call may count on success. A typed line lands in the shared InputLine,
 * which the next line read overwrites.
 */
#include "run/dialogue.h"

#include <algorithm>
#include <array>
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
  Guard(ConsoleWrite(text, {}, kLineEnd), where);
}

void SayLineWith(std::string_view before, std::string_view data, std::string_view after,
                 CallSite where) {
  // The data has to stay ConsoleWrite's middle part, so the line end joins the closing text.
  std::string line(after);
  line += kLineEnd;
  Guard(ConsoleWrite(before, data, line), where);
}

void LineEnd(CallSite where) {
  Guard(ConsoleWrite(kLineEnd), where);
}

void CentreLine(Text text, CallSite where) {
  // A text of 80 characters or more gets no blanks, which also keeps the difference from going
  // below zero; 59 characters get (80 - 59) / 2 = 10.
  const std::size_t width = text.Length() >= kScreenWidth ? 0 : (kScreenWidth - text.Length()) / 2;
  // The line in one piece, for one write statement: the blanks, the text and
  // the line end.
  std::array<char, kScreenWidth / 2 + Text::kCapacity + kLineEnd.size()> line;
  std::fill_n(line.begin(), width, ' ');
  std::copy(text.View().begin(), text.View().end(), line.begin() + width);
  std::copy(kLineEnd.begin(), kLineEnd.end(), line.begin() + width + text.Length());
  Guard(ConsoleWrite(std::string_view(line.data(), width + text.Length() + kLineEnd.size())),
        where);
}

char AskYesNo(Text question, CallSite where) {
  Guard(ConsoleWrite(question.View()), where);
  std::uint8_t answer = 0;
  // Other keys are dropped without an echo.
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
  return TrimBlanks(InputLine.View());
}

}  // namespace qwk

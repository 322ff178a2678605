/*
 * Checks the escape sequence that ColourSequence gives for a DOS colour number, covering the
 * sixteen plain colours, some blinking ones and values with higher bits set.
 */
#include "console/terminal.h"

#include <gtest/gtest.h>

namespace qwk {
namespace {

// DOS numbers its colours blue-green-red, ANSI red-green-blue: the mapping
// is where a swap would hide.
TEST(ColourSequence, DosColoursOnAnsiForegrounds) {
  // Blue is 1 in DOS and 34 in ANSI, red is 4 and 31. Colours 8 to 15 move to the 90s. Above 15
  // the low four bits pick the colour and the text blinks: 0x4E leaves 14, so 93, with 5 in place
  // of 25.
  const struct {
    const char* name;
    std::uint8_t colour;
    std::string_view sequence;
  } cases[] = {
      {"black", 0, "\x1b[30;25m"},
      {"blue", 1, "\x1b[34;25m"},
      {"green", 2, "\x1b[32;25m"},
      {"cyan", 3, "\x1b[36;25m"},
      {"red", 4, "\x1b[31;25m"},
      {"magenta", 5, "\x1b[35;25m"},
      {"brown", 6, "\x1b[33;25m"},
      {"light grey", 7, "\x1b[37;25m"},
      {"dark grey", 8, "\x1b[90;25m"},
      {"light blue", 9, "\x1b[94;25m"},
      {"light green", 10, "\x1b[92;25m"},
      {"light cyan", 11, "\x1b[96;25m"},
      {"light red", 12, "\x1b[91;25m"},
      {"light magenta", 13, "\x1b[95;25m"},
      {"yellow", 14, "\x1b[93;25m"},
      {"white", 15, "\x1b[97;25m"},
      {"blinking black", 16, "\x1b[30;5m"},
      {"blinking yellow", 30, "\x1b[93;5m"},
      {"blinking light red", 28, "\x1b[91;5m"},
      {"background bits ignored", 0x4E, "\x1b[93;5m"},
      {"largest", 255, "\x1b[97;5m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ColourSequence(c.colour).View(), c.sequence);
  }
}

}  // namespace
}  // namespace qwk

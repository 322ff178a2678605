#include "tests/harness/screen_picture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <iterator>

#include "platform/cp437.h"

namespace qwk::test {
namespace {

// A cell is 10 by 20 pixels; every run of text is stretched to the width of
// its cells, so a font whose glyphs are wider or narrower (or one that lacks
// the line-drawing characters and borrows them) still keeps the columns.
constexpr int kCellWidth = 10;
constexpr int kCellHeight = 20;
constexpr int kFontSize = 16;
constexpr int kBaseline = 15;  // from the top of a cell
constexpr int kMargin = 12;

// The VGA palette a DOS screen shows, in the ANSI order of the terminal's
// colour numbers (1 is red, 4 blue; 3 is the VGA brown).
constexpr std::array<std::string_view, 16> kPalette = {
    "#000000", "#AA0000", "#00AA00", "#AA5500", "#0000AA", "#AA00AA", "#00AAAA", "#AAAAAA",
    "#555555", "#FF5555", "#55FF55", "#FFFF55", "#5555FF", "#FF55FF", "#55FFFF", "#FFFFFF",
};
constexpr std::string_view kDefaultForeground = "#AAAAAA";
constexpr std::string_view kDefaultBackground = "#000000";

std::string_view Colour(std::uint8_t index, std::string_view fallback) {
  return index < kPalette.size() ? kPalette[index] : fallback;
}

bool SameLook(const ScreenCell& a, const ScreenCell& b) {
  return a.foreground == b.foreground && a.bold == b.bold && a.blink == b.blink;
}

// The characters that markup would take for its own, and how text writes
// them.
struct Entity {
  char character;
  std::string_view written;
};
constexpr Entity kEntities[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}};

void AppendEscaped(std::string& svg, std::string_view glyph) {
  for (const Entity& entity : kEntities) {
    if (glyph.size() == 1 && glyph[0] == entity.character) {
      svg += entity.written;
      return;
    }
  }
  svg += glyph;
}

void AppendNumber(std::string& svg, int number) {
  svg += std::to_string(number);
}

// Cells with a background of their own, as rectangles behind the text.
void AppendBackgrounds(std::string& svg, const TerminalScreen& screen) {
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns;) {
      const std::uint8_t background = screen.At(row, column).background;
      int end = column + 1;
      while (end < screen.columns && screen.At(row, end).background == background) ++end;
      if (background != kDefaultColour) {
        svg += "<rect x=\"";
        AppendNumber(svg, kMargin + column * kCellWidth);
        svg += "\" y=\"";
        AppendNumber(svg, kMargin + row * kCellHeight);
        svg += "\" width=\"";
        AppendNumber(svg, (end - column) * kCellWidth);
        svg += "\" height=\"";
        AppendNumber(svg, kCellHeight);
        svg += "\" fill=\"";
        svg += Colour(background, kDefaultBackground);
        svg += "\"/>\n";
      }
      column = end;
    }
  }
}

// One row: a text element of runs of cells that look alike, up to its last
// character that is not a blank.
void AppendRow(std::string& svg, const TerminalScreen& screen, int row) {
  int length = screen.columns;
  while (length > 0 && screen.At(row, length - 1).character == ' ') --length;
  if (length == 0) return;
  svg += "<text y=\"";
  AppendNumber(svg, kMargin + row * kCellHeight + kBaseline);
  svg += "\">";
  for (int column = 0; column < length;) {
    const ScreenCell& first = screen.At(row, column);
    int end = column + 1;
    while (end < length && SameLook(screen.At(row, end), first)) ++end;
    svg += "<tspan x=\"";
    AppendNumber(svg, kMargin + column * kCellWidth);
    svg += "\" textLength=\"";
    AppendNumber(svg, (end - column) * kCellWidth);
    svg += "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"";
    svg += Colour(first.foreground, kDefaultForeground);
    svg += first.bold ? "\" font-weight=\"bold\">" : "\">";
    for (int at = column; at < end; ++at)
      AppendEscaped(svg, Cp437Glyph(screen.At(row, at).character));
    svg += "</tspan>";
    column = end;
  }
  svg += "</text>\n";
}

constexpr std::string_view kRowStart = "<text y=\"";

// The unescaped text of one row's runs, from after its start tag's `y`.
bool ReadRow(std::string_view& svg, std::string& text) {
  const std::size_t end = svg.find("</text>");
  if (end == std::string_view::npos) return false;
  std::string_view row = svg.substr(0, end);
  svg.remove_prefix(end);
  while (!row.empty()) {
    const std::size_t tag = row.find('<');
    const std::string_view plain = row.substr(0, tag);
    for (std::size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] != '&') {
        text += plain[i];
        continue;
      }
      const std::size_t semicolon = plain.find(';', i);
      if (semicolon == std::string_view::npos) return false;
      const std::string_view written = plain.substr(i, semicolon + 1 - i);
      const Entity* entity =
          std::find_if(std::begin(kEntities), std::end(kEntities),
                       [written](const Entity& known) { return known.written == written; });
      if (entity == std::end(kEntities)) return false;
      text += entity->character;
      i = semicolon;
    }
    if (tag == std::string_view::npos) break;
    const std::size_t close = row.find('>', tag);
    if (close == std::string_view::npos) return false;
    row.remove_prefix(close + 1);
  }
  return true;
}

}  // namespace

std::string ScreenPicture(const TerminalScreen& screen, std::string_view title) {
  const int width = 2 * kMargin + screen.columns * kCellWidth;
  const int height = 2 * kMargin + screen.rows * kCellHeight;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  AppendNumber(svg, width);
  svg += "\" height=\"";
  AppendNumber(svg, height);
  svg += "\" viewBox=\"0 0 ";
  AppendNumber(svg, width);
  svg += ' ';
  AppendNumber(svg, height);
  svg +=
      "\" font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" "
      "font-size=\"";
  AppendNumber(svg, kFontSize);
  svg += "\" xml:space=\"preserve\">\n<title>";
  for (const char ch : title) AppendEscaped(svg, std::string_view(&ch, 1));
  svg += "</title>\n<rect width=\"100%\" height=\"100%\" rx=\"6\" fill=\"";
  svg += kDefaultBackground;
  svg += "\"/>\n";
  AppendBackgrounds(svg, screen);
  for (int row = 0; row < screen.rows; ++row) AppendRow(svg, screen, row);
  // The cursor as DOS draws it: a line at the foot of its cell.
  svg += "<rect x=\"";
  AppendNumber(svg, kMargin + screen.cursorColumn * kCellWidth);
  svg += "\" y=\"";
  AppendNumber(svg, kMargin + screen.cursorRow * kCellHeight + kBaseline + 1);
  svg += "\" width=\"";
  AppendNumber(svg, kCellWidth);
  svg += "\" height=\"3\" fill=\"";
  svg += kDefaultForeground;
  svg += "\"/>\n</svg>\n";
  return svg;
}

bool PictureText(std::string_view svg, std::vector<std::string>& rows) {
  constexpr std::string_view kHeight = "\" height=\"";
  const std::size_t head = svg.find(kHeight);
  if (head == std::string_view::npos) return false;
  int height = 0;
  const auto [afterHeight, heightError] =
      std::from_chars(svg.data() + head + kHeight.size(), svg.data() + svg.size(), height);
  if (heightError != std::errc{} || (height - 2 * kMargin) % kCellHeight != 0) return false;
  rows.assign((height - 2 * kMargin) / kCellHeight, std::string());
  svg.remove_prefix(static_cast<std::size_t>(afterHeight - svg.data()));
  for (std::size_t start = svg.find(kRowStart); start != std::string_view::npos;
       start = svg.find(kRowStart)) {
    svg.remove_prefix(start + kRowStart.size());
    int y = 0;
    auto [afterY, yError] = std::from_chars(svg.data(), svg.data() + svg.size(), y);
    const int row = (y - kMargin - kBaseline) / kCellHeight;
    if (yError != std::errc{} || row < 0 || row >= static_cast<int>(rows.size()) ||
        (y - kMargin - kBaseline) % kCellHeight != 0 || !rows[row].empty()) {
      return false;
    }
    svg.remove_prefix(static_cast<std::size_t>(afterY - svg.data()));
    const std::size_t tagEnd = svg.find('>');
    if (tagEnd == std::string_view::npos) return false;
    svg.remove_prefix(tagEnd + 1);
    if (!ReadRow(svg, rows[row])) return false;
  }
  return true;
}

}  // namespace qwk::test

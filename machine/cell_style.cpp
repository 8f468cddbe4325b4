// SPDX-License-Identifier: GPL-3.0-or-later
// Attribute bytes to curses colour pairs and video attributes.
#include "machine/cell_style.h"

namespace qz {
namespace {

constexpr int kBright = 8;
constexpr int kBlink = 0x80;
constexpr int kLightGrey = 7;

int foregroundOf(std::uint8_t attr) { return attr & 0x0F; }
int backgroundOf(std::uint8_t attr) { return (attr >> 4) & 0x07; }

// 16 colours: pair 1 + attribute without the blink bit.
CellStyle sixteenColourStyle(std::uint8_t attr) { return {.pair = 1 + (attr & 0x7F)}; }

// 8 colours: pair foreground + 8 x background; black on black has no pair of its own
// (curses keeps pair 0), and shows as a blank in grey on black.
CellStyle eightColourStyle(std::uint8_t attr) {
  int fg = foregroundOf(attr);
  int bg = backgroundOf(attr);
  CellStyle style{.pair = (fg & 7) + 8 * bg, .bold = (fg & kBright) != 0};
  if (style.pair == 0) style = {.pair = kLightGrey, .blank = true};
  return style;
}

// Monochrome: a lit background is reverse video; a bright foreground bold; blue on
// black underlined, as on the monochrome adapter.
CellStyle monochromeStyle(std::uint8_t attr) {
  int fg = foregroundOf(attr);
  int bg = backgroundOf(attr);
  CellStyle style;
  style.reverse = bg != 0;
  style.bold = (fg & kBright) != 0 && !style.reverse;
  style.underline = (fg & 7) == 1 && !style.reverse;
  style.blank = fg == bg;
  return style;
}

}  // namespace

Palette choosePalette(bool hasColours, int colours, int colourPairs) {
  if (!hasColours) return Palette::kMonochrome;
  if (colours >= 16 && colourPairs > pairCount(Palette::kSixteen)) return Palette::kSixteen;
  if (colours >= 8 && colourPairs > pairCount(Palette::kEight)) return Palette::kEight;
  return Palette::kMonochrome;
}

int cursesColour(int pcColour) {
  return (pcColour & ~5) | ((pcColour & 1) << 2) | ((pcColour & 4) >> 2);
}

CellStyle cellStyle(std::uint8_t attr, Palette palette) {
  CellStyle style;
  switch (palette) {
    case Palette::kSixteen: style = sixteenColourStyle(attr); break;
    case Palette::kEight: style = eightColourStyle(attr); break;
    case Palette::kMonochrome: style = monochromeStyle(attr); break;
  }
  style.blink = (attr & kBlink) != 0;
  return style;
}

int pairCount(Palette palette) {
  switch (palette) {
    case Palette::kSixteen: return 128;
    case Palette::kEight: return 63;
    case Palette::kMonochrome: return 0;
  }
  return 0;
}

PairColours pairColours(int pair, Palette palette) {
  if (palette == Palette::kSixteen) {
    int fg = (pair - 1) & 0x0F;
    int bg = ((pair - 1) >> 4) & 0x07;
    return {cursesColour(fg & 7) + (fg & kBright), cursesColour(bg)};
  }
  return {cursesColour(pair & 7), cursesColour((pair >> 3) & 7)};
}

}  // namespace qz

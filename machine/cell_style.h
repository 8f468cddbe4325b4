// SPDX-License-Identifier: GPL-3.0-or-later
// How a PC attribute byte shows on a curses terminal: colour pair and video attributes.
#pragma once

#include <cstdint>

namespace qz {

// What the terminal can show.
enum class Palette {
  kMonochrome,  // no colours: reverse, bold, underline
  kEight,       // 8 colours, 64 pairs, bold for bright foregrounds
  kSixteen,     // 16 foreground colours, 128 pairs
};

// The palette of a terminal with these capabilities.
Palette choosePalette(bool hasColours, int colours, int colourPairs);

// PC colour order (blue 1, red 4) to curses order (red 1, blue 4): bits 0 and 2 swap.
int cursesColour(int pcColour);

struct CellStyle {
  int pair = 0;            // colour pair number; 0 on a monochrome terminal
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool blank = false;      // foreground equals background: show a blank
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

CellStyle cellStyle(std::uint8_t attr, Palette palette);

// The pairs a palette uses: numbers 1..pairCount(palette).
int pairCount(Palette palette);
// The curses foreground and background colours of a pair number.
struct PairColours {
  int foreground;
  int background;
};
PairColours pairColours(int pair, Palette palette);

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-ins for code-page-437 glyphs on terminals without UTF-8: line-drawing (ACS)
// characters where curses has one, a look-alike ASCII character otherwise.
#pragma once

#include <cstdint>

namespace qz {

struct AsciiGlyph {
  char ch = ' ';
  bool acs = false;  // ch is the key of a curses ACS character (NCURSES_ACS(ch))
  friend bool operator==(const AsciiGlyph&, const AsciiGlyph&) = default;
};

// Double lines become single ones, shades the checkerboard, arrows the ACS arrows,
// 246 '/', 255 a blank, accented letters their base letter.
AsciiGlyph asciiGlyph(std::uint8_t code);

}  // namespace qz

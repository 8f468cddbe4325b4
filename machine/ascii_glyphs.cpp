// SPDX-License-Identifier: GPL-3.0-or-later
// The table of ASCII and ACS stand-ins for code page 437.
#include "machine/ascii_glyphs.h"

#include <string_view>

namespace qz {
namespace {

// Codes 0-31 and 127: control pictures. '\0' marks an ACS arrow or bullet handled below.
constexpr std::string_view kControlPictures = " oo*****#oo*****><|!PS_|\0\0\0\0L-^v";

// Codes 128-175: accented letters and punctuation.
constexpr std::string_view kLatin = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>";

// Codes 176-223: ACS keys of the block and box-drawing characters (ACS_CKBOARD 'a',
// ACS_VLINE 'x', ACS_RTEE 'u', ACS_URCORNER 'k', ACS_LRCORNER 'j', ACS_LLCORNER 'm',
// ACS_BTEE 'v', ACS_TTEE 'w', ACS_LTEE 't', ACS_HLINE 'q', ACS_PLUS 'n',
// ACS_ULCORNER 'l', ACS_BLOCK '0').
constexpr std::string_view kBoxes = "aaaxuuukkuxkjjjkmvwtqntt" "mlvwtqnvvwwmmllnnjl00000";

// Codes 224-254: Greek letters and mathematical signs; '\0' marks an ACS sign below.
constexpr std::string_view kGreek = "aBG\0SsutFOOd8fen=\0\0\0()/~\0..vn2#";

AsciiGlyph acsSymbol(std::uint8_t code) {
  switch (code) {
    case 24: return {'-', true};   // ACS_UARROW
    case 25: return {'.', true};   // ACS_DARROW
    case 26: return {'+', true};   // ACS_RARROW
    case 27: return {',', true};   // ACS_LARROW
    case 227: return {'{', true};  // ACS_PI
    case 241: return {'g', true};  // ACS_PLMINUS
    case 242: return {'z', true};  // ACS_GEQUAL
    case 243: return {'y', true};  // ACS_LEQUAL
    case 248: return {'f', true};  // ACS_DEGREE
    default: return {'?', false};
  }
}

AsciiGlyph fromTable(std::string_view table, int index, std::uint8_t code) {
  char ch = table[static_cast<std::size_t>(index)];
  return ch == '\0' ? acsSymbol(code) : AsciiGlyph{ch, false};
}

}  // namespace

AsciiGlyph asciiGlyph(std::uint8_t code) {
  if (code < 32) return fromTable(kControlPictures, code, code);
  if (code < 127) return {static_cast<char>(code), false};
  if (code == 127) return {'^', false};
  if (code < 176) return fromTable(kLatin, code - 128, code);
  if (code < 224) {
    char key = kBoxes[static_cast<std::size_t>(code - 176)];
    return {key, true};
  }
  if (code < 255) return fromTable(kGreek, code - 224, code);
  return {' ', false};
}

}  // namespace qz

// SPDX-License-Identifier: GPL-3.0-or-later
// Colour strings: parsing pairs into attributes and writing attributes back as pairs.
#include "console/colour.h"

#include <array>
#include <cctype>
#include <vector>

namespace qz {
namespace {

// Colour letters combine as bits: B 1, G 2, R 4, W 7, N 0 (so BG 3, RB 5, GR 6).
int colourValue(std::string_view letters) {
  // Letters are ORed together and letters outside B, G, R and W add nothing, so "BGR" gives 7 just
  // as "W" does, and "N" gives 0.
  int value = 0;
  for (char ch : letters) {
    switch (std::toupper(static_cast<unsigned char>(ch))) {
      case 'B': value |= 1; break;
      case 'G': value |= 2; break;
      case 'R': value |= 4; break;
      case 'W': value |= 7; break;
      default: break;
    }
  }
  return value;
}

// This always yields at least one piece. "W/N,,N" gives three pieces with an empty middle one, and
// a trailing comma adds an empty last piece.
std::vector<std::string_view> splitPairs(std::string_view colours) {
  std::vector<std::string_view> pairs;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = colours.find(',', start);
    pairs.push_back(colours.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return pairs;
}

bool isBlank(std::string_view text) {
  for (char ch : text)
    if (ch != ' ') return false;
  return true;
}

// The table is indexed by the three colour bits and reverses colourValue: 6 gives "GR" and 5 gives
// "RB".
constexpr std::array<const char*, 8> kLetters = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};

}  // namespace

// Text before '/' is the foreground and text after it is the background; with no slash the
// background is 0. For example, "W+/B" gives 7 + 16*1 + 8 = 31.
std::uint8_t colourPairAttribute(std::string_view pair) {
  std::size_t slash = pair.find('/');
  std::string_view fore = pair.substr(0, slash);
  std::string_view back = slash == std::string_view::npos ? std::string_view{} : pair.substr(slash + 1);
  int attr = colourValue(fore) + 16 * colourValue(back);
  if (pair.find('+') != std::string_view::npos) attr += 8;
  if (pair.find('*') != std::string_view::npos) attr += 128;
  return static_cast<std::uint8_t>(attr);
}

ColourSetting applyColourString(ColourSetting setting, std::string_view colours) {
  if (isBlank(colours)) colours = kDefaultColourString;
  std::vector<std::string_view> pairs = splitPairs(colours);
  std::array<std::uint8_t*, 5> slots = {&setting.standard, &setting.enhanced, &setting.border,
                                        &setting.background, &setting.unselected};
  std::array<bool, 5> given{};
  // Pairs past the fifth are ignored, and a blank pair leaves its slot as it was.
  for (std::size_t i = 0; i < pairs.size() && i < slots.size(); ++i) {
    if (isBlank(pairs[i])) continue;
    *slots[i] = colourPairAttribute(pairs[i]);
    given[i] = true;
  }
  // An enhanced pair without an unselected pair copies enhanced into unselected. "W/N,GR/B"
  // therefore sets both slots to GR/B.
  if (given[1] && !given[4]) setting.unselected = setting.enhanced;
  return setting;
}

// The flags go before the slash, which colourPairAttribute accepts anywhere. 31 becomes "W+/B" and
// parses back to 31.
std::string attributePair(std::uint8_t attr) {
  std::string pair = kLetters[attr & 7];
  if (attr & 8) pair += '+';
  if (attr & 128) pair += '*';
  pair += '/';
  pair += kLetters[(attr >> 4) & 7];
  return pair;
}

std::string colourString(const ColourSetting& s) {
  return attributePair(s.standard) + ',' + attributePair(s.enhanced) + ',' + attributePair(s.border) + ',' +
         attributePair(s.background) + ',' + attributePair(s.unselected);
}

}  // namespace qz

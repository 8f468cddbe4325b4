// SPDX-License-Identifier: GPL-3.0-or-later
// Colour strings ("W+/B,GR+/BG") and the five colour slots they set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qz {

// The console's colour setting: one attribute per slot.
struct ColourSetting {
  std::uint8_t standard = 0x07;
  std::uint8_t enhanced = 0x70;
  std::uint8_t border = 0x00;
  std::uint8_t background = 0x00;
  std::uint8_t unselected = 0x70;
  friend bool operator==(const ColourSetting&, const ColourSetting&) = default;
};

// The setting at start, and what an empty colour string stands for.
inline constexpr std::string_view kDefaultColourString = "W/N,N/W,N,N,N/W";

// The attribute of one pair such as "W+/B" or "N/W+" ('+' and '*' anywhere in it).
std::uint8_t colourPairAttribute(std::string_view pair);

// Applies a colour string to a setting: missing pairs keep their slots, an
// enhanced pair without an unselected pair sets unselected too.
ColourSetting applyColourString(ColourSetting setting, std::string_view colours);

// A colour string of all five slots that applyColourString turns back into the same setting.
std::string colourString(const ColourSetting& setting);

// The pair text of one attribute, e.g. 31 -> "W+/B".
std::string attributePair(std::uint8_t attr);

}  // namespace qz

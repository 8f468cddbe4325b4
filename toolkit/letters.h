// SPDX-License-Identifier: GPL-3.0-or-later
// ASCII letter tests and upper-casing for key codes and names, independent of the locale.
#pragma once

#include <string>
#include <string_view>

namespace qz {

inline bool isAsciiLetter(int ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

// A key code or character with a-z turned into A-Z; everything else as it is.
inline int upperAscii(int ch) { return (ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch; }

inline std::string upperAscii(std::string text) {
  for (char& ch : text) ch = static_cast<char>(upperAscii(static_cast<unsigned char>(ch)));
  return text;
}

// Whether a menu text or a choice is picked by the key: its first non-blank character is the
// key's character, letters in either case. Key codes outside 1-255 pick nothing.
inline bool pickedByKey(std::string_view text, int key) {
  if (key < 1 || key > 255) return false;
  const std::size_t first = text.find_first_not_of(' ');
  return first != std::string_view::npos && upperAscii(static_cast<unsigned char>(text[first])) == upperAscii(key);
}

}  // namespace qz

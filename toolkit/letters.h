// ASCII letter tests and upper-casing for key codes and names, independent of the locale.
#pragma once

#include <string>

namespace qz {

inline bool isAsciiLetter(int ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

// A key code or character with a-z turned into A-Z; everything else as it is.
inline int upperAscii(int ch) { return (ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch; }

inline std::string upperAscii(std::string text) {
  for (char& ch : text) ch = static_cast<char>(upperAscii(static_cast<unsigned char>(ch)));
  return text;
}

}  // namespace qz

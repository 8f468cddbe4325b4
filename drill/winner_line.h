// SPDX-License-Identifier: GPL-3.0-or-later
// The 67-character line of the winners board written after a won prize game.
#pragma once

#include <string>
#include <string_view>

namespace qz {

// What a winner line records besides the name.
struct WinnerFields {
  std::string category;  // the operation's word, 8 characters
  double problems = 0;   // problems of the prize game
  double minutes = 0;    // minutes of the prize game
  double aFrom = 0, aTo = 0, bFrom = 0, bTo = 0;
  std::string elapsed;   // NOWTIME, hh:mm:ss; the line keeps mm:ss
};

inline constexpr std::size_t kWinnerLineLength = 67;

// Name (15), category (8), problems (3), minutes (2), the ranges "aa-aa/bb-bb" and the
// time used, at the fixed columns of the board's header.
std::string winnerLine(std::string_view name, const WinnerFields& fields);

}  // namespace qz
